#include <gtest/gtest.h>

#include "marketdata/cache/tests/installation_tree.h"
#include "marketdata/instruments/trading_day.h"

namespace {

using kxtest::kDaySessionsNight;
using kxtest::kNightMarketOffset;
using kxtest::MakeMarket;
using kxtest::Session;

class TradingDayTest : public kxtest::InstallationTree {
 protected:
  // Night markets on the fixture's clock (hour offset -13: Beijing 21:00 is
  // market 00:00) whose night session ends at 23:00, 01:00 and 02:30 Beijing
  // time, each followed by the same day sessions, rolling at 20:40 Beijing.
  static MKINFO NightMarket(int nightClose) {
    std::vector<Session> sessions = {{0, nightClose}};
    sessions.insert(sessions.end(), kDaySessionsNight.begin(), kDaySessionsNight.end());
    return MakeMarket(2, "NIGHT", "ngt", kNightMarketOffset, 1, {{sessions, 1420}});
  }
  // The program's clock at a Beijing time (UTC+8) of December 2026.
  void SetBeijing(int day, int hour, int minute) {
    const int utcHour = hour - 8;
    SetClock(2026, 12, utcHour < 0 ? day - 1 : day, (utcHour + 24) % 24, minute);
  }
};

// The program started at each moment: which trading day its quotes, minutes
// and bars stand for, and the minute record a trade now lands in (0 is the
// close before the day's first minute; minutes-per-day is after its last).
TEST_F(TradingDayTest, NightSessionsOpenTheDayTheyBelongTo) {
  constexpr int k2300 = 120, k0100 = 240, k0230 = 330;  // night closes, market clock
  struct Case {
    const char* when;
    int day, hour, minute;  // Beijing time, December 2026
    int date;               // the day's market date, December 2026
    bool running;
    int record[3];          // for the markets closing at 23:00, 01:00, 02:30
  };
  const Case cases[] = {
      {"Wednesday 20:59, after the roll", 9, 20, 59, 9, true, {0, 0, 0}},
      {"21:00, the night opens", 9, 21, 0, 9, true, {1, 1, 1}},
      {"21:03", 9, 21, 3, 9, true, {4, 4, 4}},
      {"23:59", 9, 23, 59, 9, true, {120, 180, 180}},
      {"Thursday 00:00", 10, 0, 0, 9, true, {120, 181, 181}},
      {"01:00", 10, 1, 0, 9, true, {120, 240, 241}},
      {"02:30", 10, 2, 30, 9, true, {120, 240, 330}},
      {"08:59", 10, 8, 59, 9, true, {121, 241, 331}},
      {"09:00", 10, 9, 0, 9, true, {121, 241, 331}},
      {"15:00, the day is over", 10, 15, 0, 9, true, {345, 465, 555}},
      {"20:39, before the roll", 10, 20, 39, 9, true, {345, 465, 555}},
      {"20:59, the next day rolled", 10, 20, 59, 10, true, {0, 0, 0}},
      {"Friday 21:00", 11, 21, 0, 11, true, {1, 1, 1}},
      {"Saturday 21:00: no day runs", 12, 21, 0, 11, false, {345, 465, 555}},
      {"Monday 09:00: the market's Sunday", 14, 9, 0, 11, false, {345, 465, 555}},
      {"Monday 21:00, after the weekend", 14, 21, 0, 14, true, {1, 1, 1}},
  };
  const int nightCloses[] = {k2300, k0100, k0230};
  for (const Case& c : cases) {
    SetBeijing(c.day, c.hour, c.minute);
    for (int m = 0; m < 3; ++m) {
      SCOPED_TRACE(testing::Message() << c.when << ", night to minute " << nightCloses[m]);
      const TMarketData market(0, NightMarket(nightCloses[m]));
      const TradingDay day = RunningTradingDay(market, 0);
      EXPECT_EQ(day.date, MakePackTime(2026, 12, static_cast<unsigned>(c.date)));
      EXPECT_EQ(day.running, c.running);
      EXPECT_EQ(day.minuteRecord, c.record[m]);
      const WORD elapsed = market.description.classes[0].elapsedMinute;  // packed: copied out
      EXPECT_EQ(elapsed, c.record[m] == 0 ? 0 : c.record[m] - 1) << "the quote day's minute index";
    }
  }
}

// A program left running while the clock jumps (a holiday spent asleep)
// keeps its old roll date until the heartbeat rolls: meanwhile no day runs
// and the old day stays the one shown.
TEST_F(TradingDayTest, ADayLongPastIsOverAndKeepsItsDate) {
  SetBeijing(9, 21, 30);
  TMarketData market(0, NightMarket(240));
  ASSERT_TRUE(RunningTradingDay(market, 0).running);
  SetBeijing(17, 21, 30);
  market.SetMarketTime(gClock);
  const TradingDay day = RunningTradingDay(market, 0);
  EXPECT_FALSE(day.running);
  EXPECT_EQ(day.date, MakePackTime(2026, 12, 9));
  EXPECT_EQ(day.minuteRecord, 465);
}

// A day market on Beijing time that rolls in the morning before it opens:
// its day is named by its own date and a weekend runs none.
TEST_F(TradingDayTest, AMorningRollOpensTheSameDate) {
  struct Case {
    int day, hour, minute;
    int date;
    bool running;
    int record;
  };
  const Case cases[] = {
      {10, 8, 0, 9, true, 225},  // before Thursday's roll: Wednesday, over, is still the day
      {10, 8, 55, 10, true, 0},
      {10, 9, 1, 10, true, 2},
      {10, 16, 0, 10, true, 225},
      {12, 10, 0, 11, false, 225},  // Saturday
      {14, 9, 30, 14, true, 31},
  };
  for (const Case& c : cases) {
    SetBeijing(c.day, c.hour, c.minute);
    const TMarketData market(0, MakeMarket(7, "DAY", "day", 8, 1, {{{{540, 615}, {630, 690}, {810, 900}}, 530}}));
    const TradingDay day = RunningTradingDay(market, 0);
    SCOPED_TRACE(testing::Message() << c.day << " " << c.hour << ":" << c.minute);
    EXPECT_EQ(day.date, MakePackTime(2026, 12, static_cast<unsigned>(c.date)));
    EXPECT_EQ(day.running, c.running);
    EXPECT_EQ(day.minuteRecord, c.record);
  }
}

// A market that trades round the clock and rolls two minutes into its one
// session: the session belongs to the roll's own date, counted from its open.
TEST_F(TradingDayTest, ARollInsideTheSessionKeepsItsDate) {
  SetClock(2026, 12, 10, 10, 0);  // Thursday, UTC
  const TMarketData market(0, MakeMarket(6, "FX", "fx", 0, 1, {{{{0, 1439}}, 0}}));
  const TradingDay day = RunningTradingDay(market, 0);
  EXPECT_EQ(day.date, MakePackTime(2026, 12, 10));
  EXPECT_TRUE(day.running);
  EXPECT_EQ(day.minuteRecord, 601);
}

}  // namespace
