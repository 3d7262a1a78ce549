// FrameLinks: the frame's side of the heartbeat. It gives the scheduler the
// real clients, markets and views, and guards reconnection against running
// inside itself or under the re-login dialog or the reconnect question.
#pragma once

#include "shell/frame/connection/heartbeat.h"
#include "shell/frame/connection/trading_day_roll.h"

class TMFrame;

// Each connect of a reconnection waits at most this long for an answer, so
// a server that accepts and stays silent cannot hold the heartbeat.
constexpr DWORD kReconnectTimeoutMs = 5000;

class FrameLinks : public HeartbeatHost, public RollHost {
 public:
  FrameLinks(TMFrame& frame, int& reconnectCounter);

  Heartbeat& Beat() { return beat_; }
  // Set while the re-login dialog or the reconnect question is up.
  void SetAsking(bool on) { asking_ = on; }
  bool Asking() const { return asking_; }
  void SetReconnecting(bool on) { reconnecting_ = on; }
  // The links came back: the quotes held are the last known ones, shown
  // stopped until the new real-time link brings its first frame.
  void KeepQuotesUntilFresh();

  // HeartbeatHost
  DWORD TickCount() override;
  bool HasRequestClient() override;
  bool HasRealtimeClient() override;
  DWORD RealtimeLastTraffic() override;
  DWORD RealtimeLastFrame() override;
  bool MarketTrades() override;
  void DropRealtimeLink() override;
  void SendRealtimeKeepAlive() override;
  void SendRequestKeepAlive() override;
  void RequestNameTables() override;
  void ShowLinkState(bool silent) override;
  void ShowClockWithoutLink() override;
  void ShowLinkLost(int attemptsLeft) override;
  bool MayReconnect() override;
  void Reconnect() override;
  void AskToReconnect() override;
  void NotifyViews(int a) override;
  void ChartTick() override;
  bool CheckTradingDay() override;
  void AlarmTimer() override;

  // RollHost
  int MarketCount() override;
  int ClassCount(int market) override;
  bool IsClassDayOver(int market, int cls) override;
  PACKTIME MarketTime(int market) override;
  PACKTIME RollDate(int market, int cls) override;
  void SetRollDate(int market, int cls, PACKTIME date) override;
  void ResetClass(int market, int cls) override;
  void MarketRolled(int market) override;
  void ClassRolled(int market, int cls) override;

 private:
  TMFrame& frame_;
  Heartbeat beat_;
  bool asking_ = false;
  bool reconnecting_ = false;
  bool linkWasUp_ = false;  // both links were up once in this run
  bool quotesKept_ = false;  // the quotes shown are from before the last reconnection
};

// Bit 0: the request client exists; bit 1: the real-time client exists.
int GetClientMask();
