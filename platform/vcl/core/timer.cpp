/*
 * Turns WM_TIMER messages into OnTimer calls, using an invisible window of its own for each timer
 * that has run. Changes to the enabled flag or the interval go through Update, which stops the
 * system timer and starts it again if it should run. TimerWindowProc finds the TTimer through the
 * window's user data.
 */
#include "platform/vcl/core/timer.h"

#include "platform/vcl/core/application.h"

LRESULT CALLBACK TimerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

constexpr char kTimerClass[] = "KxTimer";
constexpr UINT_PTR kTimerId = 1;

}  // namespace

LRESULT CALLBACK TimerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_TIMER) return DefWindowProcA(hwnd, msg, wParam, lParam);
  auto* timer = reinterpret_cast<TTimer*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!timer) return 0;
  try {
    timer->Timer();
  } catch (...) {
    // An exception from OnTimer must not leave the window procedure, so it ends here and goes to
    // Application.
    Application->HandleException(timer);
  }
  return 0;
}

// The defaults are enabled and 1000 ms, so the timer starts at once, before OnTimer can be set;
// Timer skips ticks without a handler.
TTimer::TTimer(TComponent* owner) : TComponent(owner) { Update(); }

TTimer::~TTimer() {
  if (window_) DestroyWindow(window_);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(unsigned ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Update();
}

void TTimer::Update() {
  if (window_) KillTimer(window_, kTimerId);
  if (!enabled_ || interval_ == 0) return;
  if (!window_) {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = TimerWindowProc;
      wc.lpszClassName = kTimerClass;
      // If registration fails the flag stays false, and the next Update tries again.
      registered = RegisterClassA(&wc) != 0;
    }
    window_ = CreateWindowExA(0, kTimerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (!window_) return;
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  SetTimer(window_, kTimerId, interval_, nullptr);
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}
