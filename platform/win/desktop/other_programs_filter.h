// Deny by default: a message numbered WM_USER or above that another program
// posted or sent reaches a window procedure only when the filter of the
// window's class lets it through; a class without one takes none. Every
// other is dropped before any window sees it: GetMessage and PeekMessage
// never return it, and a send answers 0. Messages below WM_USER are those the
// desktop lets through (desktop.h).
#pragma once

#include "platform/win/types.h"

// Answers whether the message (number and wParam) that another program posted
// or sent may reach the window, from the numbers alone: it runs while the
// message queue is locked.
using OTHERPROGRAMSFILTER = bool (*)(HWND hwnd, UINT msg, WPARAM wParam);
// The class must be registered; null removes the filter. GUI thread.
BOOL SetOtherProgramsFilter(LPCSTR className, OTHERPROGRAMSFILTER filter);

namespace platform {
// Whether a message that another program posted or sent may reach the window:
// below WM_USER what the desktop server let in, from WM_USER on what the
// window's class lets through. The dispatch asks it (GUI thread).
bool TakesFromOtherProgram(HWND hwnd, UINT msg, WPARAM wParam);
}  // namespace platform
