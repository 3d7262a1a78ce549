/*
 * Checks how a TMarketData turns the clock into trading minutes, trading days and roll dates.
 * Tests that depend on the time set the fixture's clock before building the market, because its
 * time, elapsed minute and roll date are checked straight after construction. Minutes are counted
 * on the market's own clock, so one trading day can span two Beijing dates. The last test fills
 * loaded tables by hand and resets one class.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "marketdata/cache/tests/installation_tree.h"

namespace {

using kxtest::FuturesMarkets;
using kxtest::MakeMarket;
using kxtest::MarketFile;
using kxtest::Numbered;
using kxtest::ReadBytes;
using kxtest::WriteNameTable;

class MarketTimeTest : public kxtest::InstallationTree {};

// The sessions last 690 - 555 = 135 and 900 - 810 = 90 minutes, so indexes run from 0 to 224 and
// the second session starts at 135.
TEST_F(MarketTimeTest, MinuteIndexOfADayWithALunchBreak) {
  // 9:15-11:30 and 13:30-15:00.
  const TMarketData market(0, MakeMarket(4, "IDX", "idx", 8, 1, {{{{555, 690}, {810, 900}}, 500}}));
  EXPECT_EQ(market.MinutesPerDay(0), 225);
  // EXPECT_EQ takes its arguments by reference, and a reference must not be bound to a packed
  // field that may be misaligned.
  const WORD minutesPerDay = market.description.classes[0].minutesPerDay;  // packed: copied out
  EXPECT_EQ(minutesPerDay, 225);
  EXPECT_EQ(market.longestDay, 225);
  // The break splits at its middle, (690 + 810) / 2 = 750: until 749 the clock stays on the
  // morning's last index, 134, and from 750 it waits on the afternoon's first, 135.
  const std::pair<int, int> elapsed[] = {{540, 0},   {555, 0},   {556, 1},   {690, 134}, {749, 134}, {750, 135},
                                         {810, 135}, {811, 136}, {900, 224}, {1439, 224}};
  for (const auto& [clock, index] : elapsed) EXPECT_EQ(market.ElapsedTradingMinutes(clock, 0), index) << clock;
  const std::pair<int, int> clocks[] = {{0, 555}, {134, 689}, {135, 810}, {224, 899}, {225, 899}, {5000, 899}};
  for (const auto& [index, clock] : clocks) EXPECT_EQ(market.ClockMinuteOfIndex(index, 0), clock) << index;
}

// Only index to clock and back is exact, since the clocks of a break share an index. A class
// without minutes would skip the inner loop and pass unnoticed, hence the ASSERT_GT.
TEST_F(MarketTimeTest, EveryMinuteIndexRoundTripsThroughTheClock) {
  for (const MKINFO& info : FuturesMarkets()) {
    const TMarketData market(0, info);
    for (int c = 0; c < info.classCount; ++c) {
      const int minutes = market.MinutesPerDay(c);
      ASSERT_GT(minutes, 0);
      for (int n = 0; n < minutes; ++n) {
        ASSERT_EQ(market.ElapsedTradingMinutes(market.ClockMinuteOfIndex(n, c), c), n) << info.directory << c;
      }
    }
  }
}

TEST_F(MarketTimeTest, NightSessionAcrossMidnightStaysOnOneTradingDay) {
  // Metals trade 21:00-01:00 and 9:00-15:00 Beijing time (UTC+8), a market
  // clock of 0:00-4:00 and 12:00-18:00 on one date.
  struct Case {
    int day, hour, minute;  // UTC, December 2026
    int marketDay;
    int clockMinute;
    int index;
    int clockOfIndex;
  };
  // The market clock is UTC less 13 hours: 2:00 on the 11th becomes 13:00 on the 10th, minute 780.
  // The night fills 240 indexes, so an hour into the day sessions is index 300. At a close the
  // index stays on the last minute traded: 1080 gives 464, which maps back to 1079.
  const Case cases[] = {
      {10, 13, 0, 10, 0, 0, 0},          // 21:00 Thursday
      {10, 15, 59, 10, 179, 179, 179},   // 23:59
      {10, 16, 30, 10, 210, 210, 210},   // 00:30 Friday
      {10, 17, 0, 10, 240, 239, 239},    // 01:00, the night session is over
      {11, 2, 0, 10, 780, 300, 780},     // 10:00 Friday
      {11, 7, 0, 10, 1080, 464, 1079},   // 15:00, the day is over
  };
  for (const Case& c : cases) {
    SetClock(2026, 12, c.day, c.hour, c.minute);
    const TMarketData market(0, FuturesMarkets()[0]);
    EXPECT_EQ(PackDay(market.marketTime), static_cast<unsigned>(c.marketDay)) << c.day << " " << c.hour;
    EXPECT_EQ(market.clockMinute, c.clockMinute);
    const WORD elapsedMinute = market.description.classes[0].elapsedMinute;  // packed: copied out
    EXPECT_EQ(elapsedMinute, c.index);
    EXPECT_EQ(market.ClockMinuteOfIndex(c.index, 0), c.clockOfIndex);
  }
}

TEST_F(MarketTimeTest, DayIsOverTwoMinutesAfterTheRollMinute) {
  const TMarketData market(0, MakeMarket(2, "X", "x", 8, 1, {{{{540, 900}}, 530}}));
  EXPECT_FALSE(market.IsMinuteDayOver(0, 531));
  EXPECT_TRUE(market.IsMinuteDayOver(0, 532));
  EXPECT_FALSE(market.IsMinuteDayOver(1, 1000));  // no such class
}

// Before the roll only the date steps back; the stored value keeps the clock's own 08:10.
TEST_F(MarketTimeTest, RollDateIsThePreviousDayUntilTheRoll) {
  SetClock(2026, 12, 9, 0, 50);  // 08:50 Beijing: roll minute 500 + 2 is 08:22
  EXPECT_EQ(TMarketData(0, FuturesMarkets()[2]).rollDates[0], MakePackTime(2026, 12, 9, 8, 50));
  SetClock(2026, 12, 9, 0, 10);  // 08:10
  EXPECT_EQ(TMarketData(0, FuturesMarkets()[2]).rollDates[0], MakePackTime(2026, 12, 8, 8, 10));
}

TEST_F(MarketTimeTest, DayFileWrittenBeforeTodaysRollIsStale) {
  const MKINFO info = MakeMarket(7, "X", "x", 8, 1, {{{{540, 900}}, 530}});  // roll at 08:50 Beijing
  struct Case {
    int day;                       // December 2026: the 9th is a Wednesday, the 12th a Saturday
    int writtenDay, writtenHour;   // Beijing time
    bool stale;
  };
  const Case cases[] = {
      {9, 9, 8, true},     // 08:10, before the roll
      {9, 9, 9, false},    // 09:10
      {9, 8, 9, true},     // the day before
      {12, 12, 8, false},  // Saturday: no roll
  };
  for (const Case& c : cases) {
    SetClock(2026, 12, c.day, 2, 0);  // 10:00 Beijing
    const TMarketData market(0, info);
    // The roll date carries the clock's time of day, which is masked off here. The check holds on
    // Saturday too, so that row is not fresh because of an earlier roll date.
    ASSERT_EQ(market.rollDates[0] & ~kPackTimeBits, MakePackTime(2026, 12, c.day));
    PACKTIME written = MakePackTime(2026, 12, c.writtenDay, c.writtenHour, 10);
    ShiftPackTimeHours(written, -8);  // files carry UTC times
    EXPECT_EQ(market.IsCacheFileStale(0, written), c.stale) << c.day << " " << c.writtenDay << " " << c.writtenHour;
  }
}

TEST_F(MarketTimeTest, ClassResetZeroesItsQuotesAndKeepsOpenInterestOfType2) {
  for (const BYTE type : {BYTE{2}, BYTE{7}}) {
    MKINFO info = FuturesMarkets(6)[1];
    info.type = type;
    WriteNameTable(info, {{"a", "", 0}, {"c", "", 1}, {"m", "", 1}});
    TMarketData market(1, info);
    ASSERT_EQ(market.LoadTables(true), 1);
    // Every row gets non-zero values, so row 0, in class 0, would show a reset that reaches too
    // far, and rows 1 and 2 one that misses a field.
    for (int i = 0; i < market.count; ++i) {
      market.quotes[i].last = 100;
      market.quotes[i].amount = 5000;
      market.recentPrices[i * kRecentPriceSlots] = 99;
      market.infos[i].filled = 1;
    }
    market.ResetClass(1);
    EXPECT_EQ(market.quotes[0].last, 100u);
    EXPECT_EQ(market.infos[0].filled, 1);
    for (int i : {1, 2}) {
      EXPECT_EQ(market.quotes[i].last, 0u);
      EXPECT_EQ(market.quotes[i].amount, type == 2 ? 5000.0f : 0.0f);
      EXPECT_EQ(market.recentPrices[i * kRecentPriceSlots], 0u);
      EXPECT_EQ(market.infos[i].filled, 0);
    }
    EXPECT_EQ(ReadBytes(MarketFile(info, "real")).size(), 6u * kStkRealSize);
  }
}

}  // namespace
