// The heartbeat's schedule with a recording host and an injected tick count:
// keep-alives, reconnection, interval notices and the trading-day roll.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shell/frame/connection/heartbeat.h"
#include "shell/frame/connection/trading_day_roll.h"

namespace {

// Drives a Heartbeat and CheckTradingDay by hand, with no timer or real link, and compares the
// calls they make on their hosts with expected lists. Recorder logs those calls stamped with the
// tick, and Beat joins it to a Heartbeat over one shared reconnect counter. Several tests run to
// the tick before the one they study, clear the log, change the host's fields and run on. The
// clock stays at 100000 throughout, so silence is made by moving the last traffic or frame stamp,
// not by running more ticks. Markets plays the host's part for the trading-day roll, which needs
// no ticks.
struct Recorder : HeartbeatHost {
  DWORD now = 100000;
  bool request = true;
  bool realtime = true;
  DWORD lastTraffic = 100000;
  DWORD lastFrame = 100000;
  bool trading = false;
  std::vector<bool> shownSilent;
  bool mayReconnect = true;
  bool reconnectSucceeds = false;
  bool dayDue = false;
  int* counter = nullptr;
  std::vector<std::string> log;
  std::vector<int> shownAttempts;
  DWORD tick = 0;

  void Note(const std::string& what) { log.push_back(std::to_string(tick) + " " + what); }
  DWORD TickCount() override { return now; }
  bool HasRequestClient() override { return request; }
  bool HasRealtimeClient() override { return realtime; }
  DWORD RealtimeLastTraffic() override { return lastTraffic; }
  DWORD RealtimeLastFrame() override { return lastFrame; }
  bool MarketTrades() override { return trading; }
  void DropRealtimeLink() override {
    Note("drop");
    realtime = false;
  }
  void SendRealtimeKeepAlive() override { Note("rt-alive"); }
  void SendRequestKeepAlive() override { Note("req-alive"); }
  void RequestNameTables() override { Note("names"); }
  void ShowLinkState(bool silent) override { shownSilent.push_back(silent); }
  void ShowClockWithoutLink() override {}
  void ShowLinkLost(int attemptsLeft) override { shownAttempts.push_back(attemptsLeft); }
  bool MayReconnect() override { return mayReconnect; }
  void Reconnect() override {
    // Logs the counter as it stands inside the attempt: the first one after arming reads 11,
    // because the attempt under way is already taken off.
    Note("reconnect " + std::to_string(*counter));
    if (reconnectSucceeds) {
      request = realtime = true;
      *counter = kReconnectArmed;
    }
  }
  void AskToReconnect() override { Note("ask"); }
  void NotifyViews(int a) override { Note("notify " + std::to_string(a)); }
  void ChartTick() override {}
  bool CheckTradingDay() override { return dayDue; }
  void AlarmTimer() override {}

  // Matches the text anywhere in a line, not just at its start, so "alive" finds both rt-alive and
  // req-alive. The lines keep the order they were logged in.
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : log)
      if (line.find(prefix) != std::string::npos) out.push_back(line);
    return out;
  }
};

struct Beat {
  Recorder host;
  int counter = kReconnectArmed;
  Heartbeat beat{host, counter};
  Beat() { host.counter = &counter; }
  void RunTo(DWORD tick, bool cycling = false) {
    while (beat.Ticks() < tick) {
      // Tick raises the count itself, so the stamp is set one ahead: calls made during tick 56 are
      // logged as 56. A target already reached runs nothing.
      host.tick = beat.Ticks() + 1;
      beat.Tick(cycling);
    }
  }
};

// Only one tick runs after the silence is set. At 56 nothing but the silence rule sends: 9999 ms
// gives no call, 10000 ms gives one. At 57 both keep-alives are due anyway; after 10000 ms the
// real-time one has already gone out first and is not sent again.
TEST(HeartbeatTest, RealtimeKeepAliveAfterTenSecondsOfSilenceAndOnlyOncePerTick) {
  struct Case {
    DWORD silentMs;
    DWORD tick;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {9999, 56, {}},
      {10000, 56, {"56 rt-alive"}},
      {9999, 57, {"57 req-alive", "57 rt-alive"}},
      {10000, 57, {"57 rt-alive", "57 req-alive"}},
  };
  for (const Case& c : cases) {
    Beat b;
    b.RunTo(c.tick - 1);
    b.host.log.clear();
    b.host.lastTraffic = b.host.now - c.silentMs;
    b.RunTo(c.tick);
    EXPECT_EQ(b.host.Only("alive"), c.expected) << c.silentMs << " ms at tick " << c.tick;
  }
}

// While a class trades, a real-time link that brings no frame is shown slow
// after ten seconds and closed as lost after thirty, which the reconnection
// opens again on the same tick; outside the sessions silence is no fault.
TEST(HeartbeatTest, ASilentRealtimeLinkIsShownSlowThenDroppedWhileAClassTrades) {
  const struct Case {
    bool trading;
    DWORD silentMs;
    bool shownSilent;
    std::vector<std::string> done;
  } cases[] = {
      {true, 9999, false, {}},
      {true, 10000, true, {}},
      {true, 29999, true, {}},
      {true, 30000, false, {"11 drop", "11 reconnect 11"}},
      {false, 600000, false, {}},
      {true, 0xFFFFFF00u, false, {}},  // a frame stamped after the tick's reading
  };
  for (const Case& c : cases) {
    Beat b;
    b.RunTo(10);
    b.host.log.clear();
    b.host.shownSilent.clear();
    b.host.shownAttempts.clear();
    b.host.trading = c.trading;
    // DWORD subtraction wraps: for 0xFFFFFF00 the stamp becomes 100256, which is 256 ms ahead of
    // now. Subtracting it from now gives 4294967040 ms, which must not count as silence.
    b.host.lastFrame = b.host.now - c.silentMs;
    b.RunTo(11);
    // Drops are gathered ahead of reconnections, so a row lists them in that order. The host
    // clears its realtime flag when told to drop, so the link already counts as lost later in the
    // same tick.
    std::vector<std::string> done = b.host.Only("drop");
    for (const auto& line : b.host.Only("reconnect")) done.push_back(line);
    EXPECT_EQ(done, c.done) << c.silentMs;
    if (c.done.empty()) {
      // Comparing the whole vector also checks that the state was shown exactly once in this tick.
      EXPECT_EQ(b.host.shownSilent, std::vector<bool>{c.shownSilent}) << c.silentMs;
    } else {
      EXPECT_EQ(b.host.shownAttempts, std::vector<int>{11}) << "a link that cannot be opened again is shown lost";
    }
  }
}

// The first attempt falls on the first tick without the link, the others on ticks divisible by
// five, up to 155. Tick 160 has no attempt left, so it asks and turns the counter off, which is
// why 165 and 170 add nothing.
TEST(HeartbeatTest, ALostLinkIsRetriedTwelveTimesThenTheUserIsAsked) {
  Beat b;
  b.RunTo(100);
  b.host.realtime = false;
  b.RunTo(170);
  const std::vector<std::string> expected = {
      "101 reconnect 11", "105 reconnect 10", "110 reconnect 9", "115 reconnect 8", "120 reconnect 7",
      "125 reconnect 6",  "130 reconnect 5",  "135 reconnect 4", "140 reconnect 3", "145 reconnect 2",
      "150 reconnect 1",  "155 reconnect 0",  "160 ask"};
  std::vector<std::string> got = b.host.Only("reconnect");
  for (const auto& line : b.host.Only("ask")) got.push_back(line);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(b.counter, kReconnectOff);
  // Every tick without the link says so, with the attempts still to come.
  ASSERT_EQ(b.host.shownAttempts.size(), 70u);  // ticks 101 to 170
  // Entry i belongs to tick 101 + i: entry 4 is tick 105, where the second attempt lowers the
  // figure to 10, and entry 54 is tick 155, the last attempt.
  EXPECT_EQ(b.host.shownAttempts[0], 11);
  EXPECT_EQ(b.host.shownAttempts[4], 10);
  EXPECT_EQ(b.host.shownAttempts[54], 0);
  EXPECT_EQ(b.host.shownAttempts.back(), 0);
}

TEST(HeartbeatTest, ASuccessfulAttemptRearmsAndNothingRunsWhileOffOrWhileAsking) {
  Beat b;
  b.host.realtime = false;
  b.host.reconnectSucceeds = true;
  b.RunTo(1);
  EXPECT_EQ(b.counter, kReconnectArmed);
  EXPECT_TRUE(b.host.realtime);

  // While the host refuses, no attempt is spent: after thirty ticks the counter is still fully
  // armed.
  Beat asking;
  asking.host.realtime = false;
  asking.host.mayReconnect = false;
  asking.RunTo(30);
  EXPECT_TRUE(asking.host.Only("reconnect").empty());
  EXPECT_EQ(asking.counter, kReconnectArmed);

  Beat off;
  off.counter = kReconnectOff;
  off.host.realtime = false;
  off.RunTo(100);
  EXPECT_TRUE(off.host.Only("reconnect").empty());
  EXPECT_TRUE(off.host.Only("ask").empty());
}

// Links that come back by any road (here without the host rearming the
// counter) leave the next loss every attempt, the first at once.
TEST(HeartbeatTest, LinksBackRearmTheCounterForTheNextLoss) {
  Beat b;
  b.host.realtime = false;
  b.RunTo(12);  // attempts at ticks 1, 5 and 10 failed
  ASSERT_EQ(b.counter, kReconnectArmed - 3);
  b.host.realtime = true;
  // One tick with both links up rearms the counter. The next loss comes at tick 14, not a multiple
  // of five, so an attempt there shows that a new loss does not wait for the five-tick step.
  b.RunTo(13);
  b.host.log.clear();
  b.host.realtime = false;
  b.RunTo(14);
  EXPECT_EQ(b.host.Only("reconnect"), std::vector<std::string>{"14 reconnect 11"});
}

TEST(HeartbeatTest, IntervalNotices) {
  struct Case {
    HeartbeatIntervals intervals;
    bool cycling;
    DWORD ticks;
    size_t resorts, cycles, refreshes;
  };
  const Case cases[] = {
      {{30, 15, 30}, false, 60, 2, 0, 2},
      {{0, 15, 30}, false, 5, 5, 0, 0},
      {{30, 15, 30}, true, 45, 1, 3, 1},
  };
  // Notice 1 is a resort, 0 a cycle and 2 a refresh. In 45 cycling ticks the interval of 15 falls
  // due three times and those of 30 once; an interval of 0 notifies on every tick.
  for (const Case& c : cases) {
    Beat b;
    b.beat.SetIntervals(c.intervals);
    b.RunTo(c.ticks, c.cycling);
    EXPECT_EQ(b.host.Only("notify 1").size(), c.resorts);
    EXPECT_EQ(b.host.Only("notify 0").size(), c.cycles);
    EXPECT_EQ(b.host.Only("notify 2").size(), c.refreshes);
  }
}

TEST(HeartbeatTest, TheNameTablesComeBetweenOneAndThreeHundredTicksAfterADueCheck) {
  Beat b;
  b.host.dayDue = true;
  b.RunTo(63);
  // Cleared so that a later check cannot start the countdown again before the names are requested.
  b.host.dayDue = false;
  const DWORD countdown = b.beat.NameTableCountdown();
  ASSERT_GE(countdown, 1u);
  ASSERT_LE(countdown, 300u);
  b.RunTo(63 + countdown);
  EXPECT_EQ(b.host.Only("names"), std::vector<std::string>{std::to_string(63 + countdown) + " names"});
}

// Markets of two classes each; market time a Wednesday unless set.
struct Markets : RollHost {
  static constexpr PACKTIME kWednesday = MakePackTime(2026, 12, 9, 16, 0);
  static constexpr PACKTIME kTuesday = MakePackTime(2026, 12, 8, 9, 0);
  int markets = 4;
  bool request = true;
  std::map<int, PACKTIME> time;
  std::map<std::pair<int, int>, PACKTIME> roll;
  std::map<std::pair<int, int>, bool> over;
  std::vector<std::string> log;

  int MarketCount() override { return markets; }
  int ClassCount(int) override { return 2; }
  // A class missing from the map is added as false, so only the classes a test names are over.
  bool IsClassDayOver(int m, int c) override { return over[{m, c}]; }
  PACKTIME MarketTime(int m) override { return time.count(m) ? time[m] : kWednesday; }
  // A class without a stamp reports its market's own time and so counts as rolled today; a test
  // must set an older date to make it due.
  PACKTIME RollDate(int m, int c) override { return roll.count({m, c}) ? roll[{m, c}] : MarketTime(m); }
  void SetRollDate(int m, int c, PACKTIME date) override { roll[{m, c}] = date; }
  bool HasRequestClient() override { return request; }
  void ResetClass(int m, int c) override { log.push_back("reset " + std::to_string(m) + "." + std::to_string(c)); }
  void MarketRolled(int m) override { log.push_back("market " + std::to_string(m)); }
  void ClassRolled(int m, int c) override {
    log.push_back("rolled " + std::to_string(m) + "." + std::to_string(c));
  }
};

TEST(TradingDayRollTest, OnlyDueClassesOfWeekdaysRoll) {
  Markets only3;
  only3.over[{3, 1}] = true;
  only3.roll[{3, 1}] = Markets::kTuesday;
  only3.over[{2, 0}] = true;  // over, but already rolled today
  // False although 3.1 rolls: the return value does not report every roll, while that of 0.0 in
  // the last test does make it true.
  EXPECT_FALSE(CheckTradingDay(only3));
  EXPECT_EQ(only3.log, (std::vector<std::string>{"reset 3.1", "market 3", "rolled 3.1"}));
  EXPECT_EQ(only3.RollDate(3, 1), Markets::kWednesday);
  only3.log.clear();
  // 3.1 is still over; its new stamp alone keeps the second call from rolling it again.
  EXPECT_FALSE(CheckTradingDay(only3));
  EXPECT_TRUE(only3.log.empty());

  // A Saturday and a Sunday. The class is over and its stamp is old, so only the day of the week
  // holds it back.
  for (PACKTIME weekend : {MakePackTime(2026, 12, 12, 16, 0), MakePackTime(2026, 12, 13, 16, 0)}) {
    Markets m;
    m.time[0] = weekend;
    m.over[{0, 0}] = true;
    m.roll[{0, 0}] = Markets::kTuesday;
    EXPECT_FALSE(CheckTradingDay(m));
    EXPECT_TRUE(m.log.empty());
  }
}

// Without the request client the class rolls with the same calls and only the return value
// changes. The answer must be settled while the stamp still reads Tuesday, since a stamped class
// is no longer due.
TEST(TradingDayRollTest, TheTriggerIsTakenBeforeTheStampAndNeedsTheRequestClient) {
  for (bool request : {true, false}) {
    Markets m;
    m.request = request;
    m.over[{0, 0}] = true;
    m.roll[{0, 0}] = Markets::kTuesday;
    EXPECT_EQ(CheckTradingDay(m), request);
    EXPECT_EQ(m.log, (std::vector<std::string>{"reset 0.0", "market 0", "rolled 0.0"}));
  }
}

}  // namespace
