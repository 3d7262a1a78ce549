#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <vector>

#include "tools/testserver/byte_fields.h"
#include "tools/testserver/data_answers.h"
#include "tools/testserver/price_walk.h"
#include "tools/testserver/realtime_feed.h"
#include "tools/testserver/tests/moments.h"
#include "tools/testserver/tests/plain_link.h"
#include "tools/testserver/today_clock.h"
#include "tools/testserver/universe.h"

namespace {

using testserver::Day;
using testserver::Read;

using testserver_test::Beijing;
using testserver_test::Utc;

TEST(LiveTodayTest, TradingDaysCountWeekdays) {
  const Day friday{2026, 12, 11}, monday{2026, 12, 14};
  EXPECT_EQ(testserver::TradingDayNumber(monday), testserver::TradingDayNumber(friday) + 1);
  EXPECT_EQ(testserver::TradingDayNumber({2026, 12, 12}), testserver::TradingDayNumber(friday));
  EXPECT_EQ(testserver::DayOfNumber(testserver::TradingDayNumber(monday)), monday);
  EXPECT_EQ(testserver::DayOfNumber(testserver::TradingDayNumber({1969, 12, 31})), (Day{1969, 12, 31}));
}

// The metals class trades 09:00-10:15, 10:30-11:30, 13:30-15:00 and
// 21:00-24:00 Beijing time, 405 minutes a day, and rolls at 08:30.
TEST(LiveTodayTest, TheRunningDayFollowsTheClassClock) {
  const testserver::Universe universe(7);
  const testserver::Market& shfe = universe.markets()[0];
  ASSERT_EQ(shfe.directory, "shfe");
  const testserver::InstrumentClass& metals = shfe.classes[0];
  const int64_t friday = testserver::TradingDayNumber({2026, 12, 11});
  const int64_t monday = friday + 1;
  struct Case {
    const char* when;
    time_t utc;
    int64_t day;
    size_t records;
  } cases[] = {
      {"Monday 08:31, before the roll: Friday stands whole", Beijing(2026, 12, 14, 8, 31), friday, 406},
      {"Monday 08:45, rolled, before the first session", Beijing(2026, 12, 14, 8, 45), monday, 1},
      {"Monday 09:00, the first minute", Beijing(2026, 12, 14, 9, 0), monday, 2},
      {"Monday 10:20, in a break", Beijing(2026, 12, 14, 10, 20), monday, 75 + 2},
      {"Monday 14:00, in the third session", Beijing(2026, 12, 14, 14, 0), monday, 75 + 60 + 30 + 2},
      {"Monday 22:00, in the night session", Beijing(2026, 12, 14, 22, 0), monday, 75 + 60 + 90 + 60 + 2},
      {"Tuesday 00:10, after midnight", Beijing(2026, 12, 15, 0, 10), monday, 406},
      {"Saturday 10:00", Beijing(2026, 12, 19, 10, 0), friday + 5, 406},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    const testserver::TradingMoment moment = testserver::MomentOf(shfe, metals, c.utc);
    EXPECT_EQ(moment.day, c.day);
    EXPECT_EQ(moment.records, c.records);
    EXPECT_EQ(testserver::TodayMinuteCount(shfe, metals, c.utc), c.records);
  }
}

// The day's trades add up to its volume at every moment, and a run read on
// through the day says the same as a fresh read: a client that starts from
// the minute series' buy and sell lots and adds each quote's lots shows
// 外盘 + 内盘 = 总手.
TEST(LiveTodayTest, TheTradesSoFarAddUpToTheDayVolume) {
  const testserver::Universe universe(7);
  const testserver::PriceWalk walk(universe, 1);
  const int64_t monday = testserver::TradingDayNumber({2026, 12, 14});
  for (uint8_t market = 0; market < universe.markets().size(); ++market) {
    for (uint16_t instrument : {0, 3}) {
      if (!walk.Has(market, instrument)) continue;
      const int whole = testserver::DaySeconds(testserver::ClassOf(universe.markets()[market], instrument));
      testserver::PriceWalk::Run run(walk, market, instrument);
      for (int second : {0, 1, 30, 59, 60, 61, 125, 3600, 3601, whole / 2, whole - 1, whole}) {
        SCOPED_TRACE(testing::Message() << "market " << int(market) << " instrument " << instrument << " second "
                                        << second);
        float lots = 0;
        for (const testserver::Tick& tick : walk.Ticks(market, instrument, monday, second)) lots += tick.lots;
        const testserver::DayState day = walk.At(market, instrument, monday, second);
        EXPECT_FLOAT_EQ(lots, day.volume);
        EXPECT_FLOAT_EQ(run.At(monday, second).volume, day.volume);
      }
    }
  }
}

// Quotes of a feed that runs today on a moving clock carry the day on: the
// volume grows by what each quote says traded, the open interest moves by no
// more than that, and the day's range holds the last price.
TEST(LiveTodayTest, QuotesCarryTheDayOnAsTheClockMoves) {
  const testserver::Universe universe(7);
  std::atomic<time_t> now = Beijing(2026, 12, 14, 9, 30);
  testserver::RealtimeOptions options;
  options.quotesPerSecond = 200;
  options.runsToday = true;
  options.clock = [&now] { return now++; };  // a trading second a call
  testserver::RealtimeFeed feed(universe, options);
  ASSERT_TRUE(feed.Start());
  testserver_test::PlainLink subscriber(feed.port());
  ASSERT_TRUE(subscriber.connected());
  ASSERT_TRUE(subscriber.Subscribe({{0, 3}}));
  const std::vector<std::vector<uint8_t>> quotes = subscriber.Quotes(40);
  ASSERT_GE(quotes.size(), 40u);
  float volume = Read<float>(quotes.front(), 24);
  float level = Read<float>(quotes.front(), 28);
  float lastTraded = Read<float>(quotes.front(), 32);
  EXPECT_GT(lastTraded, 0);
  for (size_t k = 1; k < quotes.size(); ++k) {
    SCOPED_TRACE(k);
    const std::vector<uint8_t>& quote = quotes[k];
    // What traded since the quote before, or the last trade's lots again when nothing did.
    const float traded = Read<float>(quote, 32);
    const float grown = Read<float>(quote, 24) - volume;
    EXPECT_EQ(traded, grown > 0 ? grown : lastTraded);
    EXPECT_GE(grown, 0);
    EXPECT_LE(std::fabs(Read<float>(quote, 28) - level), grown);  // open interest
    EXPECT_LE(Read<uint32_t>(quote, 16), Read<uint32_t>(quote, 20));  // low
    EXPECT_GE(Read<uint32_t>(quote, 12), Read<uint32_t>(quote, 20));  // high
    volume = Read<float>(quote, 24);
    level = Read<float>(quote, 28);
    lastTraded = traded;
  }
  EXPECT_GT(volume, Read<float>(quotes.front(), 24));
}

// The day history ends on the last day done: the day before the running one,
// or, before the roll and at weekends, the day that stands whole, for which
// a client draws no bar from the quotes. Each bar of a futures market
// carries the open interest at its day's end after the volume.
TEST(LiveTodayTest, HistoryEndsOnTheLastDayDoneWithItsOpenInterest) {
  const testserver::Universe universe(7);
  const uint8_t market = 0;
  const uint16_t instrument = 3;
  ASSERT_EQ(universe.markets()[market].type, 2);  // futures
  const testserver::PriceWalk walk(universe, 1);
  const int whole = testserver::DaySeconds(testserver::ClassOf(universe.markets()[market], instrument));
  struct Case {
    const char* when;
    time_t utc;
    Day lastBar;
  } cases[] = {
      {"Saturday after the Friday night session", Beijing(2026, 12, 12, 10, 0), {2026, 12, 11}},
      {"Sunday evening", Beijing(2026, 12, 13, 22, 0), {2026, 12, 11}},
      {"Monday 06:46, before the roll", Beijing(2026, 12, 14, 6, 46), {2026, 12, 11}},
      {"Monday 10:00, Monday runs", Beijing(2026, 12, 14, 10, 0), {2026, 12, 11}},
      {"Monday 16:00, between the day and the night", Beijing(2026, 12, 14, 16, 0), {2026, 12, 11}},
      {"Tuesday 00:10, Monday done", Beijing(2026, 12, 15, 0, 10), {2026, 12, 14}},
      {"Tuesday 09:30, Tuesday runs", Beijing(2026, 12, 15, 9, 30), {2026, 12, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    testserver::DataOptions options;
    options.clock = [t = c.utc] { return t; };
    options.historyDays = 6;
    const testserver::DataService data(universe, options);
    const std::vector<uint8_t> bars = data.DayBars(market, instrument);
    ASSERT_EQ(bars.size(), 6u * 32);
    const size_t last = bars.size() - 32;
    EXPECT_EQ(Read<uint32_t>(bars, last) >> 11,
              static_cast<uint32_t>(c.lastBar.year << 9 | c.lastBar.month << 5 | c.lastBar.day));
    // No weekday is left out before it.
    for (size_t at = 32; at < bars.size(); at += 32) {
      const uint32_t before = Read<uint32_t>(bars, at - 32), bar = Read<uint32_t>(bars, at);
      const Day a{static_cast<int>(before >> 20), static_cast<int>(before >> 16 & 0xF), static_cast<int>(before >> 11 & 0x1F)};
      const Day b{static_cast<int>(bar >> 20), static_cast<int>(bar >> 16 & 0xF), static_cast<int>(bar >> 11 & 0x1F)};
      EXPECT_EQ(testserver::TradingDayNumber(b), testserver::TradingDayNumber(a) + 1);
    }
    const testserver::DayState day = walk.At(market, instrument, testserver::TradingDayNumber(c.lastBar), whole);
    EXPECT_EQ(Read<float>(bars, last + 20), day.volume);
    EXPECT_EQ(Read<float>(bars, last + 24), day.level);
  }
}

// Open interest runs on through the days: a day opens where the day before
// closed, and no minute moves it by more than the lots it traded.
TEST(LiveTodayTest, OpenInterestRunsOnFromDayToDay) {
  const testserver::Universe universe(7);
  const testserver::PriceWalk walk(universe, 1);
  const int64_t friday = testserver::TradingDayNumber({2026, 12, 11});
  for (uint16_t instrument : {0, 3, 7}) {
    SCOPED_TRACE(instrument);
    const int whole = testserver::DaySeconds(testserver::ClassOf(universe.markets()[0], instrument));
    const size_t records = static_cast<size_t>(whole / 60) + 1;
    for (int64_t day = friday - 2; day <= friday + 1; ++day) {
      const std::vector<testserver::DayState> minutes = walk.Minutes(0, instrument, day, records, whole);
      EXPECT_EQ(minutes.front().level, walk.At(0, instrument, day - 1, whole).level) << day;
      for (size_t k = 1; k < minutes.size(); ++k)
        EXPECT_LE(std::fabs(minutes[k].level - minutes[k - 1].level), minutes[k].volume - minutes[k - 1].volume) << k;
      // Each trade's lots split into whole opens and closes: its open-interest
      // change is no more than its lots and of their parity.
      const std::vector<testserver::Tick> ticks = walk.Ticks(0, instrument, day, whole);
      for (size_t k = 1; k < ticks.size(); ++k) {
        const float lots = ticks[k].volume - ticks[k - 1].volume;
        const float change = ticks[k].level - ticks[k - 1].level;
        ASSERT_LE(std::fabs(change), lots) << day << ", tick " << k;
        ASSERT_EQ(std::fmod(lots - std::fabs(change), 2.0f), 0.0f) << day << ", tick " << k << ": " << lots << " lots, "
                                                                   << change << " open interest";
      }
    }
  }
}

}  // namespace
