// Calls on other programs' windows: the foreign side of the Win32 window
// functions. Internal to platform/; every function takes a handle for which
// IsForeign holds and fails (0, null, false) when its program does not
// answer within the time-out, the last error then ERROR_TIMEOUT (also while
// that program is passed over for it), or ERROR_INVALID_WINDOW_HANDLE when
// no program answers there. A refusal is an answer: it leaves the last error.
#pragma once

#include <string>
#include <vector>

#include "platform/win/desktop/desktop_registry.h"
#include "platform/win/desktop/desktop_wire.h"

namespace platform::desktop {

LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// facts->exists is false for a window that is gone.
WindowFacts Describe(HWND hwnd);
HWND Relate(HWND hwnd, Relative kind, int argument);
BOOL Show(HWND hwnd, int command);
BOOL WindowRect(HWND hwnd, LPRECT rect, bool client);
// GetWindowLongPtr: the styles, id and parent travel; any other index is 0.
LONG_PTR WindowLong(HWND hwnd, int index);
LRESULT Act(HWND hwnd, Action action, int argument);
// GetWindowText of another program's window: a top-level window's title as
// its program lists it, with no WM_GETTEXT that the window's class may
// refuse (as the original system reads another process's caption); a
// child's text is asked for with WM_GETTEXT.
std::string WindowText(HWND hwnd);

struct TopLevel {
  HWND hwnd;
  std::string className;
  std::string title;
};
// The top-level windows of the program in the slot, top of its Z order first.
std::vector<TopLevel> Enumerate(int slot);

// The first top-level window of another program with the class (compared
// without regard to ASCII case) and title; null arguments match any.
HWND FindForeignWindow(const char* className, const char* title);

// The foreign window that synthetic input follows (see desktop.h).
void FollowWithInput(HWND hwnd);
void StopFollowing();
// Synthetic input at a screen point (mouse_event flags; 0 for a move only)
// and keys: true when the followed program took it.
bool RouteMouse(int x, int y, DWORD flags, DWORD data);
bool RouteKey(BYTE vk, DWORD flags);

}  // namespace platform::desktop
