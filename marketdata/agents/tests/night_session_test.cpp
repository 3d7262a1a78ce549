#include <gtest/gtest.h>

#include <vector>

#include "marketdata/agents/agent_series.h"
#include "marketdata/agents/tests/agent_tree.h"

namespace {

using kxtest::kMetals;

// The metals market trades 21:00-01:00 and 09:00-15:00 Beijing time, one
// trading day on one market date (hour offset -13), rolling at 20:40.
class NightSessionTest : public kxtest::AgentTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AgentTree::SetUp());
    window_ = NewWindow();
  }
  int Acquire(int kind, DWORD period) {
    return AcquireDataAgent(B2(kMetals), kind, period, Sub(window_), kSubscriberWindow);
  }
  // The clock at a Beijing time of December 2026, and the day roll the
  // frame's heartbeat makes once a class's roll minute has passed on a
  // weekday.
  static void SetBeijing(int day, int hour, int minute) {
    const SYSTEMTIME t = kxtest::Utc(2026, 12, hour < 8 ? day - 1 : day, (hour + 16) % 24, minute);
    platform::SetClockOverride(&t);
    RefreshClock();
    TMarketData& metals = *gMarkets[kMetals];
    metals.SetMarketTime(gClock);
    const int weekday = DayOfWeek(metals.marketTime);
    if (weekday != 0 && weekday != 6 && metals.IsClassDayOver(0) &&
        CompareDate(metals.rollDates[0], metals.marketTime) != 0) {
      metals.ResetClass(0);
      metals.rollDates[0] = metals.marketTime;
      metals.SetMarketTime(gClock);
    }
  }
  static void SendTick(DWORD last, float volume) { SendDayTick(last, volume, kMetals); }

 private:
  HWND window_ = nullptr;
};

// Thursday evening's roll opens the trading day of the market's Thursday
// 10 December; its night trades, before and after midnight, fill that day's
// first minutes, its five-minute bars and its day bar.
TEST_F(NightSessionTest, NightTradesFillTheDayTheyOpen) {
  SetBeijing(10, 20, 59);
  std::vector<BARDATA> days;
  for (int day : {1, 2, 3, 4, 7, 8, 9}) days.push_back(kxtest::Bar(MakePackTime(2026, 12, day), 180, 190, 170, 185, 100));
  WriteBars(CacheFile::kDayBars, days, kMetals);
  const int minutes = Acquire(kAgentMinutes, 0);
  const int fiveMinutes = Acquire(kAgentNMinutes, 5);
  const int day = Acquire(kAgentNDays, 1);
  struct Step {
    int day, hour, minute;  // Beijing time
    DWORD last;
    float volume;
    int minuteCount;       // the minute the trade landed in is the last record
    PACKTIME lastFiveMinute;  // on the market clock; a bar in progress has its last minute's time
  };
  const PACKTIME thursday = MakePackTime(2026, 12, 10);
  const Step steps[] = {
      {10, 21, 0, 200, 50, 2, thursday | MakePackTime(0, 0, 0, 0, 1)},
      {10, 21, 3, 201, 60, 5, thursday | MakePackTime(0, 0, 0, 0, 4)},
      {10, 23, 59, 202, 70, 181, thursday | MakePackTime(0, 0, 0, 3, 0)},
      {11, 0, 30, 203, 80, 212, thursday | MakePackTime(0, 0, 0, 3, 31)},
      {11, 2, 30, 204, 90, 241, thursday | MakePackTime(0, 0, 0, 4, 0)},  // the night is over
      {11, 9, 0, 205, 100, 242, thursday | MakePackTime(0, 0, 0, 12, 1)},
      {11, 15, 10, 206, 110, 466, thursday | MakePackTime(0, 0, 0, 18, 0)},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.day << " " << s.hour << ":" << s.minute);
    SetBeijing(s.day, s.hour, s.minute);
    SendTick(s.last, s.volume);

    int count = 0;
    const TRADEREC* r = Series<TRADEREC>(minutes, count);
    ASSERT_EQ(count, s.minuteCount);
    EXPECT_EQ(r[count - 1].close, s.last);
    EXPECT_EQ(r[count - 1].volume, s.volume);
    const BARDATA* bars = Series<BARDATA>(fiveMinutes, count);
    ASSERT_GT(count, 0);
    EXPECT_EQ(bars[count - 1].time, s.lastFiveMinute);
    EXPECT_EQ(bars[count - 1].close, s.last);
    EXPECT_EQ(CompareDate(bars[0].time, thursday), 0) << "the day's first five minutes";

    bars = Series<BARDATA>(day, count);
    ASSERT_EQ(count, 8);
    EXPECT_EQ(bars[6].time, MakePackTime(2026, 12, 9));
    EXPECT_EQ(bars[7].time, thursday);
    EXPECT_EQ(bars[7].close, s.last);
  }
}

}  // namespace
