// TTimer: calls OnTimer every Interval milliseconds while Enabled (from the
// message loop). Interval 0 stops it.
#pragma once

#include "platform/vcl/core/component.h"

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  TNotifyEvent OnTimer;

 private:
  friend LRESULT CALLBACK TimerWindowProc(HWND, UINT, WPARAM, LPARAM);
  void Update();
  void Timer();
  bool enabled_ = true;
  unsigned interval_ = 1000;
  HWND window_ = nullptr;
};
