/*
 * Runs the schedule one tick at a time: keep-alives, the name-table countdown, the drop of a
 * silent link, then either the link display or a reconnection step, and last the view notices. The
 * drop comes before the test of both links, so a link closed for silence starts its reconnection
 * in the same tick. The reconnect counter is the frame's own variable, which other code may set
 * between ticks.
 */
#include "shell/frame/connection/heartbeat.h"

#include <cstdlib>

void Heartbeat::Tick(bool pageCycling) {
  ++ticks_;
  KeepAlive();
  // Zero is idle; a countdown of 1 asks on the very next tick.
  if (nameTableCountdown_ != 0 && --nameTableCountdown_ == 0 && host_.HasRequestClient()) host_.RequestNameTables();
  if (host_.HasRequestClient() && host_.HasRealtimeClient() && TradingSilence() >= silence_.dropMs)
    host_.DropRealtimeLink();
  if (host_.HasRequestClient() && host_.HasRealtimeClient()) {
    // Both links up, however they came back: the next loss gets every attempt.
    reconnect_ = kReconnectArmed;
    host_.ShowLinkState(TradingSilence() >= silence_.slowMs);
  } else {
    host_.ShowClockWithoutLink();
    StepReconnection();
    // Reconnect may have restored both links during the step, so they are tested again before a
    // loss is shown.
    if (host_.HasRequestClient() && host_.HasRealtimeClient())
      host_.ShowLinkState(false);
    else
      host_.ShowLinkLost(reconnect_ > 0 ? reconnect_ : 0);
  }
  IntervalNotices(pageCycling);
  host_.ChartTick();
  if (ticks_ % kTradingDayCheckTicks == 0) CheckTradingDay();
  host_.AlarmTimer();
}

void Heartbeat::CheckTradingDay() {
  if (!host_.CheckTradingDay()) return;
  std::srand(host_.TickCount());
  nameTableCountdown_ = static_cast<DWORD>(std::rand() % kNameTableDelayTicks + 1);
}

void Heartbeat::KeepAlive() {
  bool realtimeSent = false;
  // Unsigned subtraction gives the right elapsed time even when the tick count wraps through zero.
  if (host_.HasRealtimeClient() && host_.TickCount() - host_.RealtimeLastTraffic() >= kRealtimeKeepAliveMs) {
    host_.SendRealtimeKeepAlive();
    realtimeSent = true;
  }
  if (ticks_ % kKeepAliveTicks != 0) return;
  if (host_.HasRequestClient()) host_.SendRequestKeepAlive();
  if (host_.HasRealtimeClient() && !realtimeSent) host_.SendRealtimeKeepAlive();
}

DWORD Heartbeat::TradingSilence() {
  if (!host_.HasRealtimeClient() || !host_.MarketTrades()) return 0;
  const DWORD since = host_.TickCount() - host_.RealtimeLastFrame();
  // A frame stamped after this tick's reading is no silence.
  return static_cast<LONG>(since) < 0 ? 0 : since;
}

void Heartbeat::StepReconnection() {
  // A tick that arrives while the re-login dialog or the question runs its
  // own loop, or from inside a reconnection, must not start another one.
  if (!host_.MayReconnect()) return;
  // The first attempt is immediate and leaves 11; those follow on multiples of 5. The multiple
  // after the last one turns the counter off and asks the user, once.
  if (reconnect_ == kReconnectArmed) {
    reconnect_ = kReconnectArmed - 1;
    host_.Reconnect();
    return;
  }
  if (ticks_ % kReconnectTicks != 0) return;
  if (reconnect_ > 0) {
    --reconnect_;
    host_.Reconnect();
  } else if (reconnect_ == 0) {
    reconnect_ = kReconnectOff;
    host_.AskToReconnect();
  }
}

void Heartbeat::IntervalNotices(bool pageCycling) {
  if (static_cast<int>(ticks_ - lastSort_) >= intervals_.sort) {
    lastSort_ = ticks_;
    host_.NotifyViews(kBeatResort);
  }
  // lastPage_ stands still while cycling is off, so switching it on after a long pause turns the
  // page at once.
  if (pageCycling && static_cast<int>(ticks_ - lastPage_) >= intervals_.page) {
    lastPage_ = ticks_;
    host_.NotifyViews(kBeatPageCycle);
  }
  if (static_cast<int>(ticks_ - lastRefresh_) >= intervals_.refresh) {
    lastRefresh_ = ticks_;
    host_.NotifyViews(kBeatRefresh);
  }
}
