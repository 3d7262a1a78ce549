/*
 * Checks how minute records and cached bar files become a K-line series. The fixture sets the
 * grains clock and makes a subscriber window; a test then writes its bar files, minute records,
 * quote or settings, acquires an agent and reads the series back. Bars from the files come first
 * in a series, counted by historyCount, and today's bars follow them. The first test calls the
 * minute builder directly, without an agent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "marketdata/agents/agent_series.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/agents/tests/agent_tree.h"

namespace {

using kxtest::Bar;
using kxtest::kGrains;

class KLineBuildTest : public kxtest::AgentTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AgentTree::SetUp());
    window_ = NewWindow();
    SetGrainsTime(9, 30);  // minute 31 of the day
  }
  // Subscribes the fixture's window. Files, quotes and settings that the series should reflect
  // have to be written before this call.
  int Acquire(int kind, DWORD period) {
    return AcquireDataAgent(B2(), kind, period, Sub(window_), kSubscriberWindow);
  }
  // Yesterday's five-minute bars 09:05 ... 09:30.
  void WriteYesterdayFiveMinutes() {
    std::vector<BARDATA> bars;
    // Six bars of volume 7, so three of them merge into one 15-minute bar of volume 21.
    for (unsigned m = 5; m <= 30; m += 5) bars.push_back(Bar(MakePackTime(2026, 12, 9, 9, m), 90, 95, 85, 92, 7));
    WriteBars(CacheFile::kFiveMinuteBars, bars);
  }

 private:
  HWND window_ = nullptr;
};

TEST_F(KLineBuildTest, TodaysOneMinuteBarsComeFromTheMinuteRecords) {
  // The second field is a running total for the day: 4, 10, 25 give the first minute 10, opening
  // included, and the second 25 - 10 = 15.
  const TRADEREC records[] = {
      {100, 4, 0, 400, 100, 101, 99},
      {102, 10, 0, 1000, 100, 104, 98},
      {103, 25, 0, 2500, 102, 103, 101},
  };
  BARDATA bars[kTodayBarCapacity];
  const int n = BuildTodayMinuteBars(kGrains, 0, records, 3, bars, kTodayBarCapacity);
  // The number of bars follows the market's clock, not the number of records: three records still
  // give 09:01 to 09:31.
  ASSERT_EQ(n, 31);
  // The opening record merges into the first minute.
  EXPECT_EQ(bars[0].open, 100u);
  // The high and low span both merged records: max(101, 104) and min(99, 98).
  EXPECT_EQ(bars[0].high, 104u);
  EXPECT_EQ(bars[0].low, 98u);
  EXPECT_EQ(bars[0].close, 102u);
  EXPECT_EQ(bars[0].time, MakePackTime(2026, 12, 10, 9, 1));
  EXPECT_EQ(bars[1].close, 103u);
  EXPECT_EQ(bars[30].time, MakePackTime(2026, 12, 10, 9, 31));
  // Minutes without a record repeat the last close with no volume.
  EXPECT_EQ(bars[30].open, 103u);
  EXPECT_EQ(bars[30].low, 103u);
  const float volumes[] = {10, 15, 0};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bars[i].volume, volumes[i]) << i;
}

TEST_F(KLineBuildTest, IntradayAgentHoldsHistoryThenTodaysBars) {
  WriteYesterdayFiveMinutes();
  WriteMinutes(32);
  const int agent = Acquire(kAgentNMinutes, 15);
  int count = 0;
  const BARDATA* bars = Series<BARDATA>(agent, count);
  // Yesterday's 30 minutes give two bars, today's 31 give three (15 + 15 + 1).
  ASSERT_EQ(count, 5);
  EXPECT_EQ(DataAgentAt(agent)->historyCount, 2);
  EXPECT_EQ(bars[1].volume, 21);
  // Today: 31 one-minute bars in groups of 15, the first with the opening.
  const float volumes[] = {160, 150, 10};
  // Each of the 32 records adds 10: sixteen fall into the first bar, fifteen into the second and
  // one into the last, 320 in all.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bars[2 + i].volume, volumes[i]) << i;
  EXPECT_EQ(bars[4].time, MakePackTime(2026, 12, 10, 9, 31));
  // Times must rise strictly, also across the join between history and today.
  for (int i = 1; i < count; ++i) EXPECT_GT(bars[i].time, bars[i - 1].time);
}

TEST_F(KLineBuildTest, TodayMinOnlyLeavesShortPeriodsWithoutHistory) {
  WriteYesterdayFiveMinutes();
  std::vector<BARDATA> hours = {Bar(MakePackTime(2026, 12, 9, 10, 0), 90, 95, 85, 92, 7)};
  WriteBars(CacheFile::kHourBars, hours);
  WriteMinutes(32);
  char path[MAX_PATH];
  // Has to precede Acquire, because an agent takes the setting when it is made.
  EXPECT_TRUE(WritePrivateProfileStringA("UI", "TodayMinOnly", "1", UserFilePath("defui.ini", path, sizeof path)));
  struct Case {
    DWORD n;
    int history, count;
  };
  // At period 5 yesterday is left out and 31 minutes make seven bars, the last holding one minute.
  // At 60 the hour bar stays and today adds one unfinished bar.
  const Case cases[] = {{5, 0, 7}, {60, 1, 2}};
  for (const Case& c : cases) {
    const int agent = Acquire(kAgentNMinutes, c.n);
    int count = 0;
    Series<BARDATA>(agent, count);
    EXPECT_EQ(DataAgentAt(agent)->historyCount, c.history) << c.n;
    EXPECT_EQ(count, c.count) << c.n;
  }
}

// "分钟线只显示当日数据" holds for windows made after it changed: an open
// five-minute chart keeps yesterday's bars through every later reload (a data
// arrival, the roll, a reconnect), a chart opened afterwards shows today's
// only; switched off again, the reverse.
TEST_F(KLineBuildTest, TodayMinOnlyReachesNewWindowsNotOpenCharts) {
  WriteYesterdayFiveMinutes();
  WriteMinutes(32);
  char path[MAX_PATH];
  UserFilePath("defui.ini", path, sizeof path);
  const auto yesterdays = [](int agent) {
    int count = 0, n = 0;
    const BARDATA* bars = Series<BARDATA>(agent, count);
    // Clearing the time bits compares the date alone.
    for (int i = 0; i < count; ++i) n += (bars[i].time & ~kPackTimeBits) == MakePackTime(2026, 12, 9);
    return n;
  };
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "ticked" : "cleared");
    EXPECT_TRUE(WritePrivateProfileStringA("UI", "TodayMinOnly", on ? "0" : "1", path));
    const HWND open = NewWindow();
    const int before = AcquireDataAgent(B2(), kAgentNMinutes, 5, Sub(open), kSubscriberWindow);
    const int shown = yesterdays(before);
    EXPECT_EQ(shown > 0, on) << "the open chart as the setting was when it opened";
    EXPECT_TRUE(WritePrivateProfileStringA("UI", "TodayMinOnly", on ? "1" : "0", path));
    // The file has already changed here, so an agent that took the setting again on reload would
    // gain or lose yesterday's bars.
    ReloadDataAgent(before);
    ReloadDataAgent(before);
    EXPECT_EQ(yesterdays(before), shown) << "the open chart keeps its bars through reloads";
    const HWND fresh = NewWindow();
    const int after = AcquireDataAgent(B2(), kAgentNMinutes, 5, Sub(fresh), kSubscriberWindow);
    EXPECT_EQ(yesterdays(after) > 0, !on) << "a new window takes the setting";
    // Making the second agent must not disturb the first, although instrument and period are the
    // same.
    EXPECT_EQ(yesterdays(before), shown);
    ReleaseDataAgent(after, Sub(fresh), kSubscriberWindow);
    ReleaseDataAgent(before, Sub(open), kSubscriberWindow);
  }
}

TEST_F(KLineBuildTest, VolumesAreInLotsAndTheSeriesOnlyMovesForward) {
  // With divisor 10 the file volumes 100, 200 and 400 become 10, 20 and 40, and the quote's 50
  // becomes 5.
  gMarkets[kGrains]->names[kxtest::kB2].volumeDivisor = 10;
  // Dec 2 comes after Dec 3: it is dropped, and so is the second Dec 3.
  WriteBars(CacheFile::kDayBars, {Bar(MakePackTime(2026, 12, 1), 1, 1, 1, 1, 100),
                                  Bar(MakePackTime(2026, 12, 3), 1, 1, 1, 1, 200),
                                  Bar(MakePackTime(2026, 12, 2), 1, 1, 1, 1, 300),
                                  Bar(MakePackTime(2026, 12, 3), 1, 1, 1, 1, 300),
                                  Bar(MakePackTime(2026, 12, 4), 1, 1, 1, 1, 400)});
  WriteMinutes(32);
  Quote().last = 200;
  Quote().volume = 50;
  const int agent = Acquire(kAgentNDays, 1);
  int count = 0;
  const BARDATA* bars = Series<BARDATA>(agent, count);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(DataAgentAt(agent)->historyCount, 3);
  const PACKTIME dates[] = {MakePackTime(2026, 12, 1), MakePackTime(2026, 12, 3), MakePackTime(2026, 12, 4),
                            MakePackTime(2026, 12, 10)};
  const float volumes[] = {10, 20, 40, 5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(bars[i].time, dates[i]) << i;
    EXPECT_EQ(bars[i].volume, volumes[i]) << i;
  }
}

}  // namespace
