// The host's side of activation in tests: another program taking the
// keyboard focus and giving it back, as a window manager does.
#pragma once

#include "platform/win/winapi.h"

namespace platform::testing {

// The host moves the keyboard focus to another program's window, as the
// window manager does for Alt+Tab: keys the program thinks held are released
// there, where it cannot see. ReturnToProgram gives the focus back to hwnd's
// top-level window the same way. Both pump until the host has done it.
bool LeaveProgram();
bool ReturnToProgram(HWND hwnd);
// The host activates hwnd's top-level window, as the window manager does for
// a click on it, without waiting for it to happen.
void HostActivate(HWND hwnd);
// A key typed on the host's keyboard, delivered as the host delivers it: the
// shortcut query and the press, then the release, to the widget that has the
// host's keyboard focus, each passed up its parents until one takes it.
void HostKeyPress(int vk);
// Whether the host's active window is hwnd's top-level window.
bool HostActive(HWND hwnd);
// Whether the host keeps hwnd's top-level window above ordinary ones.
bool HostKeepsOnTop(HWND hwnd);
// The top-level window a window manager is told hwnd's top-level window is
// transient for (WM_TRANSIENT_FOR on X11), or null when it is told none.
HWND HostTransientFor(HWND hwnd);

}  // namespace platform::testing
