// Windows of other programs. Every program built on platform/ registers in a
// per-user desktop directory (under $XDG_RUNTIME_DIR, else /tmp/kestrix-<uid>)
// once it makes its first window, with one socket through which its windows
// answer. An HWND carries the number of the program's desktop slot, so a
// handle of another program's window is never taken for one of ours, and the
// Win32 calls below (and FindWindowA, IsWindow, SendMessageA, PostMessageA,
// GetWindowTextA, GetWindowRect, GetParent, GetWindow, GetDlgItem,
// GetWindowLongA styles, GetClassNameA, ShowWindow, BringWindowToTop,
// SetForegroundWindow, InvalidateRect/UpdateWindow) reach such windows too.
//
// Between programs only values travel: WM_COPYDATA (SendMessage only),
// WM_GETTEXT and WM_SETTEXT are carried with their data; every other message
// must be WM_USER or above, or a plain-valued system message (keys, mouse,
// WM_COMMAND, WM_CLOSE, WM_NULL ...): others are refused. What arrives reaches
// a window only when its class names it (other_programs_filter.h). A call
// waits at most 5 s for the other program, connecting, handing over and
// waiting for the answer together; a program that let a call wait that long
// is passed over for 10 s (so a window search, and the exit, wait on it once);
// a program that has ended answers nothing and its windows are no longer
// windows. Programs that have nothing to do with platform/ (the host's task
// bar, a screen saver) are never found.
//
// Synthetic input follows the windows: after ShowWindow, BringWindowToTop or
// SetForegroundWindow on another program's window, SetCursorPos/mouse_event
// at a point inside one of that program's windows, and keybd_event, go to
// that program as its own input, until a synthetic click lands elsewhere or
// one of our windows is brought forward.
#pragma once

#include <functional>

#include "platform/win/window/messages.h"
#include "platform/win/types.h"

// Largest WM_COPYDATA block that travels between programs.
constexpr DWORD kMaxCopyDataBytes = 1u << 20;

using WNDENUMPROC = BOOL(CALLBACK*)(HWND, LPARAM);
// This program's top-level windows (top of the Z order first), then those of
// every other registered program; stops when the callback answers FALSE.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);
// The window's thread (the GUI thread of its program) and process ids; 0 for
// no window.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);
// TRUE keeps user (not synthetic) input from every program: desktop_registry.h.
BOOL BlockInput(BOOL block);
// True while a window procedure (GUI thread) handles a message that another
// program sent or posted, not in the calls it makes in turn. Such a message
// carries values only: an lParam that is an address here never came from it.
BOOL InMessageFromOtherProgram();
// The process of the program whose message that is (as GetWindowThreadProcessId
// gives it for that program's windows); 0 when InMessageFromOtherProgram is
// false. A process that cannot be told matches no window.
DWORD OtherProgramOfMessage();

namespace platform {
// Tests watch the program's BlockInput calls (GUI thread); an empty function
// stops watching.
void SetBlockInputObserver(std::function<void(BOOL block)> observer);
}  // namespace platform
