// Deny by default: a message of any number that another program posted or
// sent reaches a window procedure only when the filter of the window's class
// lets it through, and what else another program may do to a window (show
// it, bring it to the top, make it the foreground window, repaint it, hand
// it synthetic input) happens only when the class names that operation. A
// class that names nothing, as every standard and styled control, takes
// nothing. Every other message is dropped before any window sees it:
// GetMessage and PeekMessage never return it, and a send answers 0; an
// operation not named answers 0 (FALSE) and does nothing.
//
// How a class names what it takes: its filter answers true for a message
// number (and wParam) it takes, and its operations function answers the
// OTHER_PROGRAM_* bits it allows. Both are the class's list: a new message or
// operation is one more case there.
#pragma once

#include "platform/win/types.h"

// Answers whether the message (number and wParam) that another program posted
// or sent may reach the window, from the numbers alone: it runs while the
// message queue is locked.
using OTHERPROGRAMSFILTER = bool (*)(HWND hwnd, UINT msg, WPARAM wParam);
// The class must be registered; null removes the filter. GUI thread.
BOOL SetOtherProgramsFilter(LPCSTR className, OTHERPROGRAMSFILTER filter);

// The operations of another program on a window, as bits of what its class
// allows.
#define OTHER_PROGRAM_SHOW 0x0001u            // ShowWindow
#define OTHER_PROGRAM_BRING_TO_TOP 0x0002u    // BringWindowToTop
#define OTHER_PROGRAM_SET_FOREGROUND 0x0004u  // SetForegroundWindow
#define OTHER_PROGRAM_REPAINT 0x0008u         // InvalidateRect, UpdateWindow
// keybd_event and mouse_event that follow the window to this program: a click
// lands, and a key goes to the focus, only when the class of the top-level
// window it reaches names this.
#define OTHER_PROGRAM_INPUT 0x0010u
#define OTHER_PROGRAM_ALL_OPERATIONS 0x001Fu
// Answers the OTHER_PROGRAM_* bits the window allows (GUI thread).
using OTHERPROGRAMSOPERATIONS = DWORD (*)(HWND hwnd);
// The class must be registered; null allows none again. GUI thread.
BOOL SetOtherProgramsOperations(LPCSTR className, OTHERPROGRAMSOPERATIONS operations);

namespace platform {
// Whether a message that another program posted or sent may reach the
// window: what the window's class lets through. The dispatch asks it.
bool TakesFromOtherProgram(HWND hwnd, UINT msg, WPARAM wParam);
// Whether the window's class allows another program the operation (one bit
// or several, all of them). GUI thread.
bool TakesOperationFromOtherProgram(HWND hwnd, DWORD operation);
}  // namespace platform
