// Keyboard focus and window activation. Both are kept here, not taken from
// Qt: a window has the focus exactly when SetFocus (or DefWindowProc's
// WM_ACTIVATE) gave it, and Qt's focus only follows so that keys arrive.
#include <QApplication>

#include "platform/win/desktop/desktop_client.h"
#include "platform/win/input/input_internal.h"
#include "platform/win/window/message_queue.h"
#include "platform/win/window/messages.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform {
namespace {

HWND gFocus = nullptr;
HWND gActive = nullptr;

// The host reports activations late. For a while after we ask it to activate
// a window, its reports about other windows are echoes of earlier requests.
constexpr DWORD kHostEchoMs = 500;
HWND gRequested = nullptr;
DWORD gRequestedAt = 0;

bool Contains(HWND outer, HWND inner) { return inner && (inner == outer || IsChild(outer, inner)); }

void KillFocusIn(HWND outer) {
  if (!Contains(outer, gFocus)) return;
  HWND old = gFocus;
  gFocus = nullptr;
  SendMessageA(old, WM_KILLFOCUS, 0, 0);
}

// Puts a window on top, with what it owns, and asks the host to activate it.
void BringForward(Window* w) {
  BringToTop(w);
  if (!w->widget->isVisible()) return;
  gRequested = w->handle;
  gRequestedAt = MessageClockMs();
  w->widget->activateWindow();
}

void Activate(HWND next) {
  if (next == gActive) return;
  HWND old = gActive;
  gActive = next;
  if (old) {
    KillFocusIn(old);
    if (FindWindowRecord(old)) SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(next));
  }
  if (gActive != next || !next) return;
  if (Window* w = FindWindowRecord(next)) BringForward(w);
  if (QWidget* box = WaitingQtBox()) box->activateWindow();
  SendMessageA(next, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(next)), reinterpret_cast<LPARAM>(old));
}

}  // namespace

void ForgetWindowFocus(HWND hwnd) {
  KillFocusIn(hwnd);
  if (gActive != hwnd) return;
  Window* w = FindWindowRecord(hwnd);
  HWND next = w && w->owner && IsWindowVisible(w->owner) ? w->owner : nullptr;
  Activate(next);
}

void HostActivated(HWND hwnd) {
  if (hwnd != gRequested && MessageClockMs() - gRequestedAt < kHostEchoMs) return;
  Window* w = FindWindowRecord(hwnd);
  if (!w || w->parent || w->destroying || (w->exStyle & WS_EX_NOACTIVATE)) return;
  if (!IsWindowEnabled(hwnd)) return ShowInputHolder(hwnd);
  Activate(hwnd);
}

void HostFocusLeftProgram() {
  // The host has answered every request made before it moved away.
  gRequestedAt = MessageClockMs() - kHostEchoMs;
}

void ShowInputHolder(HWND disabled) {
  // A box of Qt's own is the one waiting for an answer.
  if (QWidget* box = WaitingQtBox()) {
    RaiseHostWindow(box);
    box->activateWindow();
    return;
  }
  HWND holder = nullptr;
  for (HWND top : TopLevelWindows()) {
    if (OwnedBy(top, disabled) && IsWindowVisible(top) && IsWindowEnabled(top)) {
      holder = top;
      break;
    }
  }
  HWND active = GetActiveWindow();
  if (!holder && active && active != disabled && IsWindowVisible(active) && IsWindowEnabled(active)) holder = active;
  Window* h = FindWindowRecord(holder);
  if (!h) return;
  if (holder == gActive) {
    BringForward(h);
  } else {
    Activate(holder);
  }
}

}  // namespace platform

HWND SetFocus(HWND hwnd) {
  using platform::gFocus;
  if (hwnd) {
    platform::Window* w = platform::FindWindowRecord(hwnd);
    if (!w || w->destroying || !IsWindowEnabled(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    HWND root = platform::RootOf(hwnd);
    if (root != platform::gActive) platform::Activate(root);
  }
  HWND old = gFocus;
  if (old == hwnd) return old;
  gFocus = hwnd;
  if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (gFocus != hwnd || !hwnd) return old;
  if (platform::Window* w = platform::FindWindowRecord(hwnd)) w->widget->setFocus(Qt::OtherFocusReason);
  SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return platform::FindWindowRecord(platform::gFocus) ? platform::gFocus : nullptr; }

HWND SetActiveWindow(HWND hwnd) {
  HWND old = platform::gActive;
  HWND root = platform::RootOf(hwnd);
  if (hwnd && !root) return nullptr;
  platform::Activate(root);
  return old;
}

HWND GetActiveWindow() { return platform::FindWindowRecord(platform::gActive) ? platform::gActive : nullptr; }

BOOL SetForegroundWindow(HWND hwnd) {
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::Act(hwnd, platform::desktop::Action::kSetForeground, 0) != 0;
  platform::desktop::StopFollowing();
  if (!platform::FindWindowRecord(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }
