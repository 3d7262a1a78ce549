// Heartbeat: the one-second tick of the main frame as a scheduler. It keeps
// both server links alive, retries a lost link a fixed number of times before
// the user is asked, sends the periodic view notices and runs the trading-day
// check. Everything it touches goes through HeartbeatHost, so the schedule is
// tested with a recorder and an injected tick count.
#pragma once

#include "platform/win/winapi.h"

// The real-time link is kept alive after this much silence.
constexpr DWORD kRealtimeKeepAliveMs = 10000;
// Both links get a keep-alive on every tick that is a multiple of this.
constexpr DWORD kKeepAliveTicks = 57;
// Reconnection attempts after the first fall on multiples of this.
constexpr DWORD kReconnectTicks = 5;
constexpr DWORD kTradingDayCheckTicks = 63;
// The name tables are asked for again 1 to this many ticks after a roll.
constexpr int kNameTableDelayTicks = 300;
// A real-time link that brings no frame for `slowMs` while some class trades
// is marked slow and its prices stale; after `dropMs` it is closed as a lost
// link, which the reconnection then opens again.
struct RealtimeSilence {
  DWORD slowMs = 10000;
  DWORD dropMs = 30000;
};
// The reconnect counter: armed, and off.
constexpr int kReconnectArmed = 12;
constexpr int kReconnectOff = -1;

// Heartbeat notice values (view notice code 8, value a).
constexpr int kBeatPageCycle = 0;
constexpr int kBeatResort = 1;
constexpr int kBeatRefresh = 2;
constexpr int kBeatChartTick = 3;
constexpr int kHeartbeatNotice = 8;

class HeartbeatHost {
 public:
  virtual ~HeartbeatHost() = default;
  virtual DWORD TickCount() = 0;
  virtual bool HasRequestClient() = 0;
  virtual bool HasRealtimeClient() = 0;
  virtual DWORD RealtimeLastTraffic() = 0;
  // The tick of the real-time link's last frame, or of its opening.
  virtual DWORD RealtimeLastFrame() = 0;
  // Whether some class of a loaded market is inside one of its sessions.
  virtual bool MarketTrades() = 0;
  // Closes the real-time link as a lost one.
  virtual void DropRealtimeLink() = 0;
  virtual void SendRealtimeKeepAlive() = 0;
  virtual void SendRequestKeepAlive() = 0;
  // Markets 0 and 1, in that order.
  virtual void RequestNameTables() = 0;
  // Both clients up: the network indicator shows the link; `silent` while
  // it has brought nothing for RealtimeSilence::slowMs of trading.
  virtual void ShowLinkState(bool silent) = 0;
  // A client missing: the status clock keeps the feed's last time, marked
  // stale; before the feed ever set it, it follows the system clock.
  virtual void ShowClockWithoutLink() = 0;
  // A client missing: the status bar says so, with the automatic
  // reconnections still to come (0 once they are spent or off).
  virtual void ShowLinkLost(int attemptsLeft) = 0;
  // False while something that must not be re-entered is up: the re-login
  // dialog, the reconnect question, a reconnection already running.
  virtual bool MayReconnect() = 0;
  virtual void Reconnect() = 0;
  // Posts the reconnect question (WM_CONNECTION_LOST 1, 0) to the frame.
  virtual void AskToReconnect() = 0;
  // Code 8 with value a to every view (TMFrame::NotifyViews).
  virtual void NotifyViews(int a) = 0;
  // Code 8, a = 3, to the intraday and K-line views.
  virtual void ChartTick() = 0;
  // True when class 0 of market 0 is due for its name tables again.
  virtual bool CheckTradingDay() = 0;
  virtual void AlarmTimer() = 0;
};

struct HeartbeatIntervals {
  int sort = 30;
  int page = 15;
  int refresh = 30;
};

class Heartbeat {
 public:
  // `reconnectCounter` is the frame's: kReconnectArmed, attempts left, 0, or kReconnectOff.
  Heartbeat(HeartbeatHost& host, int& reconnectCounter) : host_(host), reconnect_(reconnectCounter) {}

  void SetIntervals(const HeartbeatIntervals& intervals) { intervals_ = intervals; }
  const HeartbeatIntervals& Intervals() const { return intervals_; }
  void SetSilence(const RealtimeSilence& silence) { silence_ = silence; }
  const RealtimeSilence& Silence() const { return silence_; }
  // One tick; `pageCycling` while quote cycling is on.
  void Tick(bool pageCycling);
  // The trading-day check of the tick, run also as soon as the feed's clock
  // moves: a roll that clock makes due comes before the new day's quotes.
  void CheckTradingDay();
  DWORD Ticks() const { return ticks_; }
  DWORD NameTableCountdown() const { return nameTableCountdown_; }

 private:
  void KeepAlive();
  // How long the real-time link has been silent while a class trades; 0
  // outside the sessions.
  DWORD TradingSilence();
  void StepReconnection();
  void IntervalNotices(bool pageCycling);

  HeartbeatHost& host_;
  int& reconnect_;
  HeartbeatIntervals intervals_;
  RealtimeSilence silence_;
  DWORD ticks_ = 0;
  DWORD lastSort_ = 0;
  DWORD lastPage_ = 0;
  DWORD lastRefresh_ = 0;
  DWORD nameTableCountdown_ = 0;
};
