/*
 * Checks how base bars are merged into longer periods, with expected bars worked out by hand.
 * Aggregate runs AggregateBars on a list and returns the bars with the completeness flag;
 * ExpectBars compares whole bars, while GroupSizes looks only at how many source bars went into
 * each. Calendar periods are cut by date, N days by counting from the first bar, and intraday
 * periods by counting within each day. BuildMinuteBars is checked separately on one-minute input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "marketdata/bars/bar_aggregation.h"
#include "marketdata/bars/chart_periods.h"
#include "marketdata/cache/tests/cache_tree.h"

namespace {

using kxtest::Bar;

constexpr int kLevelMarket = 2;  // amounts are level values, carried
constexpr int kSumMarket = 1;    // amounts are summed

struct Result {
  std::vector<BARDATA> bars;
  // Starts at a value that is neither 0 nor 1, so a flag left unset fails the checks on it.
  int complete = -1;
};

Result Aggregate(int code, int n, const std::vector<BARDATA>& source, int marketType = kLevelMarket) {
  Result r;
  // Merging cannot give more bars than it was fed, so the source size is enough room.
  r.bars.resize(source.size());
  int count = -1;
  AggregateBars(code, n, source.data(), static_cast<int>(source.size()), r.bars.data(), count, marketType, r.complete);
  r.bars.resize(static_cast<size_t>(count));
  return r;
}

void ExpectBars(const std::vector<BARDATA>& actual, const std::vector<BARDATA>& expected) {
  // A fatal check, because the loop below indexes both lists by the expected size.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // Compares every byte of the record, including any the message does not print.
    EXPECT_EQ(memcmp(&actual[i], &expected[i], sizeof(BARDATA)), 0)
        << "bar " << i << ": time " << actual[i].time << " o" << actual[i].open << " h" << actual[i].high << " l"
        << actual[i].low << " c" << actual[i].close << " v" << actual[i].volume << " a" << actual[i].amount;
  }
}

// Volumes of one bar each, so an output bar's volume is its group's size.
std::vector<int> GroupSizes(const std::vector<BARDATA>& bars) {
  std::vector<int> sizes;
  for (const BARDATA& b : bars) sizes.push_back(static_cast<int>(b.volume));
  return sizes;
}

// Bars ending every `step` minutes from 00:00 (market time) on each listed date.
std::vector<BARDATA> IntradayBars(const std::vector<std::pair<PACKTIME, int>>& days, int step) {
  std::vector<BARDATA> bars;
  for (const auto& [date, count] : days) {
    for (int i = 1; i <= count; ++i) {
      const int minute = i * step;
      // All prices rise with i, so a group of bars a to b has open 100 + a, high 110 + b, low 90 +
      // a and close 105 + b; bars 1 to 6 give 101, 116, 91, 111.
      bars.push_back(Bar(date | MakePackTime(0, 0, 0, minute / 60, minute % 60), 100u + i, 110u + i, 90u + i, 105u + i));
    }
  }
  return bars;
}

TEST(BarAggregationTest, WeeksAndMonthsAcrossAMonthEnd) {
  const std::vector<BARDATA> days = {
      Bar(MakePackTime(2026, 9, 29), 10, 15, 8, 12, 100, 5),   // Tuesday
      Bar(MakePackTime(2026, 9, 30), 12, 20, 11, 18, 200, 6),  // Wednesday
      Bar(MakePackTime(2026, 10, 1), 18, 19, 9, 10, 300, 7),   // Thursday
      Bar(MakePackTime(2026, 10, 5), 10, 11, 10, 11, 50, 8),   // Monday
  };
  // Tuesday to Thursday form one week although the month changes inside it. The bar takes the
  // first open 10, the highest high 20, the lowest low 8, the last close 10 and the last date;
  // volume adds up to 600 and the amount is the last one, 7.
  ExpectBars(Aggregate(kPeriodWeek, 1, days).bars,
             {Bar(MakePackTime(2026, 10, 1), 10, 20, 8, 10, 600, 7), days[3]});
  // Only the amount differs on a summing market: 5 + 6 + 7 = 18.
  ExpectBars(Aggregate(kPeriodWeek, 1, days, kSumMarket).bars,
             {Bar(MakePackTime(2026, 10, 1), 10, 20, 8, 10, 600, 18), days[3]});
  // The same four days now split after 30 September, so the Thursday bar opens October with 18 and
  // its volume joins Monday's: 300 + 50 = 350.
  ExpectBars(Aggregate(kPeriodMonth, 1, days).bars, {Bar(MakePackTime(2026, 9, 30), 10, 20, 8, 18, 300, 6),
                                                     Bar(MakePackTime(2026, 10, 5), 18, 19, 9, 11, 350, 8)});
  EXPECT_EQ(Aggregate(kPeriodMonth, 1, days).complete, 1);
}

TEST(BarAggregationTest, QuartersAndWeeksAcrossAYearEnd) {
  const std::vector<BARDATA> days = {
      Bar(MakePackTime(2025, 12, 30), 50, 55, 45, 52, 10, 1),
      Bar(MakePackTime(2025, 12, 31), 52, 60, 50, 58, 20, 2),
      Bar(MakePackTime(2026, 1, 2), 58, 59, 40, 41, 30, 3),
  };
  // The quarter ends with the year, which leaves 2 January alone in the second bar.
  ExpectBars(Aggregate(kPeriodQuarter, 1, days).bars,
             {Bar(MakePackTime(2025, 12, 31), 50, 60, 45, 58, 30, 2), days[2]});
  // The week does not end with the year: Tuesday 30 December to Friday 2 January is one bar, so a
  // week must not be keyed by year and week number alone.
  ExpectBars(Aggregate(kPeriodWeek, 1, days).bars, {Bar(MakePackTime(2026, 1, 2), 50, 60, 40, 41, 60, 3)});
}

TEST(BarAggregationTest, WeeksRunSundayToSaturday) {
  struct Case {
    PACKTIME first, second;
    size_t bars;
  };
  // The two pairs pin both edges: a weekend between the bars splits them, while Sunday and the
  // Saturday six days later stay together.
  const Case cases[] = {
      {MakePackTime(2026, 10, 2), MakePackTime(2026, 10, 5), 2},   // Friday, next Monday
      {MakePackTime(2026, 10, 4), MakePackTime(2026, 10, 10), 1},  // Sunday, Saturday
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Aggregate(kPeriodWeek, 1, {Bar(c.first, 1, 1, 1, 1), Bar(c.second, 1, 1, 1, 1)}).bars.size(), c.bars);
  }
}

TEST(BarAggregationTest, NDaysCountFromTheFirstBar) {
  std::vector<BARDATA> days;
  PACKTIME date = MakePackTime(2026, 3, 2);
  for (int i = 0; i < 7; ++i, NextDay(date)) days.push_back(Bar(date, 1, 1, 1, 1));
  const Result seven = Aggregate(kPeriodNDays, 3, days);
  EXPECT_EQ(GroupSizes(seven.bars), (std::vector<int>{3, 3, 1}));
  // The seventh day opens a third group with one of its three bars, so the last bar counts as
  // incomplete; with six days both groups are full.
  EXPECT_EQ(seven.complete, 0);
  days.pop_back();
  const Result six = Aggregate(kPeriodNDays, 3, days);
  EXPECT_EQ(GroupSizes(six.bars), (std::vector<int>{3, 3}));
  EXPECT_EQ(six.complete, 1);
  // With N = 1 each day is its own group and the bar count is unchanged.
  EXPECT_EQ(Aggregate(kPeriodNDays, 1, days).bars.size(), days.size());
}

TEST(BarAggregationTest, IntradayGroupsNeverCrossADay) {
  // Night-session days on the market clock: ten bars on one date, five on the next.
  const PACKTIME day1 = MakePackTime(2026, 12, 8);
  const PACKTIME day2 = MakePackTime(2026, 12, 9);
  const std::vector<BARDATA> bars = IntradayBars({{day1, 10}, {day2, 5}}, 5);
  struct Case {
    int code, n;
    std::vector<int> groups;
  };
  // Groups are counted in base bars, not read from the clock, so the same fifteen bars serve for
  // each base. Fifteen minutes takes 15 / 5 = 3 bars, 240 minutes takes four hour bars, and N = 7
  // takes seven one-minute bars. The count restarts on the second day: in threes, ten bars give 3,
  // 3, 3, 1 and five give 3, 2.
  const Case cases[] = {
      {kPeriodThreeMinutes, 1, {3, 3, 3, 1, 3, 2}},
      {kPeriodFifteenMinutes, 1, {3, 3, 3, 1, 3, 2}},
      {kPeriodThirtyMinutes, 1, {6, 4, 5}},
      {kPeriod120Minutes, 1, {2, 2, 2, 2, 2, 2, 2, 1}},
      {kPeriod240Minutes, 1, {4, 4, 2, 4, 1}},
      {kPeriodNMinutes, 7, {7, 3, 5}},
      {kPeriodNMinutes, 10, {2, 2, 2, 2, 2, 2, 2, 1}},
      {kPeriodNMinutes, 15, {3, 3, 3, 1, 3, 2}},
      {kPeriodNMinutes, 180, {3, 3, 3, 1, 3, 2}},
      {kPeriodNMinutes, 5, std::vector<int>(15, 1)},
      {kPeriodSixtyMinutes, 1, std::vector<int>(15, 1)},
  };
  for (const Case& c : cases) {
    const Result r = Aggregate(c.code, c.n, bars);
    EXPECT_EQ(GroupSizes(r.bars), c.groups) << "code " << c.code << " N " << c.n;
    // Holds even where the last group is short, such as the final 2 of a fifteen-minute run;
    // unlike for N days, a cut intraday group is reported complete.
    EXPECT_EQ(r.complete, 1);
  }
  // Thirty minutes: the second group of the first day is cut at the day's end.
  ExpectBars(Aggregate(kPeriodThirtyMinutes, 1, bars).bars,
             {Bar(day1 | MakePackTime(0, 0, 0, 0, 30), 101, 116, 91, 111, 6),
              Bar(day1 | MakePackTime(0, 0, 0, 0, 50), 107, 120, 97, 115, 4),
              Bar(day2 | MakePackTime(0, 0, 0, 0, 25), 101, 115, 91, 110, 5)});
}

TEST(BarAggregationTest, MinuteBarsOfTodayByPeriod) {
  // Two full days of the 465-minute night-session class, one bar a minute.
  const std::vector<BARDATA> minutes =
      IntradayBars({{MakePackTime(2026, 12, 8), 465}, {MakePackTime(2026, 12, 9), 465}}, 1);
  struct Case {
    int code, n;
    size_t perDay;
  };
  // Each day rounds up to whole groups: 465 / 30 = 15.5 gives 16 bars and 465 / 7 gives 67. A day
  // period passes the minute bars through unmerged.
  const Case cases[] = {
      {kPeriodMinute, 1, 465}, {kPeriodNMinutes, 1, 465}, {kPeriodThreeMinutes, 1, 155},
      {kPeriodFiveMinutes, 1, 93}, {kPeriodFifteenMinutes, 1, 31}, {kPeriodThirtyMinutes, 1, 16},
      {kPeriodSixtyMinutes, 1, 8}, {kPeriod120Minutes, 1, 4}, {kPeriod240Minutes, 1, 2},
      {kPeriodNMinutes, 7, 67}, {kPeriodDay, 1, 465},
  };
  for (const Case& c : cases) {
    std::vector<BARDATA> out(minutes.size());
    int count = 0;
    BuildMinuteBars(c.code, c.n, minutes.data(), static_cast<int>(minutes.size()), out.data(), count, kLevelMarket);
    // Both days are equally long, so a group running over midnight would give a total other than
    // twice the daily count.
    EXPECT_EQ(static_cast<size_t>(count), 2 * c.perDay) << "code " << c.code << " N " << c.n;
  }
  std::vector<BARDATA> hours(minutes.size());
  int count = 0;
  BuildMinuteBars(kPeriodSixtyMinutes, 1, minutes.data(), static_cast<int>(minutes.size()), hours.data(), count,
                  kSumMarket);
  // The first hour covers minutes 1 to 60. The eighth starts at minute 421 and has only 45 minutes
  // left, so it is stamped 07:45 and not 08:00.
  ExpectBars({hours[0], hours[7]}, {Bar(MakePackTime(2026, 12, 8, 1, 0), 101, 170, 91, 165, 60, 0),
                                    Bar(MakePackTime(2026, 12, 8, 7, 45), 521, 575, 511, 570, 45, 0)});
}

TEST(BarAggregationTest, AggregatesInPlace) {
  const std::vector<BARDATA> bars = IntradayBars({{MakePackTime(2026, 12, 8), 10}}, 5);
  std::vector<BARDATA> inPlace = bars;
  int count = 0;
  int complete = 0;
  // Source and output are the same array, as when LoadKLineHistory aggregates in the scratch
  // buffer; a write must not overtake bars still to be read.
  AggregateBars(kPeriodThirtyMinutes, 1, inPlace.data(), 10, inPlace.data(), count, kLevelMarket, complete);
  inPlace.resize(static_cast<size_t>(count));
  ExpectBars(inPlace, Aggregate(kPeriodThirtyMinutes, 1, bars).bars);
}

}  // namespace
