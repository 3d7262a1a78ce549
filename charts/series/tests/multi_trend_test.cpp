// The day container: the reference price and its symmetric range, the rows
// per side, the common volume and open-interest scales, the dating of today
// and the sharing of the chart among the days.
#include <gtest/gtest.h>

#include "charts/series/multi_trend.h"
#include "charts/series/tests/series_fixture.h"

namespace {

using kxtest::SeriesMarket;

TEST(MultiTrendTest, ReferencePriceCentresTheRange) {
  struct Case {
    const char* what;
    DWORD reference, highest, lowest, divisor, unit;
    TrendScale expected;
  };
  // The larger distance from the reference is used on both sides: 1050 and 990 lie 50 and 10 from
  // 1000, so the low becomes 950. Rounding the reference comes first: 1235 with unit 10 becomes
  // 1240, and 1300 is then 60 away, giving 1180. A remainder under half the unit changes nothing,
  // so 1234 is not rounded down and its low is 1234 - 66 = 1168.
  const Case cases[] = {
      {"a flat day gets ten percent either side", 1000, 1000, 1000, 100, 1, {1000, 1100, 900}},
      {"the lower side is mirrored", 1000, 1050, 990, 100, 1, {1000, 1050, 950}},
      {"the upper side is mirrored", 1000, 1010, 960, 100, 1, {1000, 1040, 960}},
      {"a range under 0.01 percent is widened to it", 100000, 100005, 99999, 100, 1, {100000, 100010, 99990}},
      {"below half a multiplier the reference stays", 1234, 1300, 1200, 100, 10, {1234, 1300, 1168}},
      {"from half a multiplier it rounds up", 1235, 1300, 1200, 100, 10, {1240, 1300, 1180}},
      {"nothing known: a hundred divisors", 0, 0, 0, 100, 1, {10000, 11000, 9000}},
      {"no reference: the middle of the range", 0, 1100, 900, 100, 1, {1000, 1100, 900}},
      {"a range wider than twice the reference stops at zero", 100, 300, 90, 100, 1, {100, 300, 0}},
  };
  for (const Case& c : cases) {
    const TrendScale s = ReferencePrice(c.reference, c.highest, c.lowest, c.divisor, c.unit, false);
    EXPECT_EQ(s.reference, c.expected.reference) << c.what;
    EXPECT_EQ(s.highest, c.expected.highest) << c.what;
    EXPECT_EQ(s.lowest, c.expected.lowest) << c.what;
  }
  // With the last argument true the given 900 is ignored in favour of (1100 + 1000) / 2.
  EXPECT_EQ(ReferencePrice(900, 1100, 1000, 100, 1, true).reference, 1050u) << "centred on the middle";
}

TEST(MultiTrendTest, RowsPerSideTakeWholeStepsOrFallBackToProportionalRows) {
  struct Case {
    int height;
    long long distance;
    int rows, step;
  };
  // In 270 pixels 6 units make 3 steps of 2 and 8 make 4, while 7 finds no fitting whole step and
  // gives 0 and 0, which tells the caller to use proportional rows. A distance of 3 takes 4 rows
  // of 1, so the rows may reach past the distance.
  const Case cases[] = {{270, 3, 4, 1}, {270, 6, 3, 2}, {270, 8, 4, 2}, {270, 7, 0, 0}, {30, 1, 1, 1}};
  for (const Case& c : cases) {
    // Starting from -1 shows that the fallback really writes its zeros.
    int rows = -1;
    int step = -1;
    PriceRowsPerSide(c.height, c.distance, rows, step);
    EXPECT_EQ(rows, c.rows) << c.height << " px, " << c.distance << " units";
    EXPECT_EQ(step, c.step) << c.height << " px, " << c.distance << " units";
  }
}

TEST(MultiTrendTest, VolumeAndOpenInterestScalesRoundToTheirRows) {
  EXPECT_EQ(VolumeScale(3, 300, false), 10);
  // The last argument alone lifts the same volume of 3 from a scale of 10 to one of 1000.
  EXPECT_EQ(VolumeScale(3, 300, true), 1000);
  EXPECT_EQ(VolumeScale(123, 300, false), 130);
  // A narrow open-interest range spans one step above its smallest value, so
  // that the curve keeps its shape.
  EXPECT_EQ(OpenInterestScale(102, 100, 300), 105);
  // A flat open interest still gets 5 units of range rather than none.
  EXPECT_EQ(OpenInterestScale(100, 100, 300), 105);
  EXPECT_EQ(OpenInterestScale(117, 100, 300), 120);
}

TEST(MultiTrendTest, TodayIsDatedTheLastWeekdayOfItsClass) {
  struct Case {
    const char* what;
    PACKTIME now, classDate, expected;
  };
  // From Monday March 4 the date steps over Sunday and Saturday to Friday March 1, three steps in
  // all. On Friday at 8:00 the class still stands at February 29, so one step is enough. The times
  // of day in the first column must not survive into the result.
  const Case cases[] = {
      {"a Saturday gives the Friday before", MakePackTime(2026, 12, 12, 10, 5), MakePackTime(2026, 12, 12),
       MakePackTime(2026, 12, 11)},
      {"a Friday the class trades stays", MakePackTime(2024, 3, 1, 10, 5), MakePackTime(2024, 3, 1),
       MakePackTime(2024, 3, 1)},
      {"a Friday the class does not trade yet is the Thursday", MakePackTime(2024, 3, 1, 8, 0),
       MakePackTime(2024, 2, 29), MakePackTime(2024, 2, 29)},
      {"a Monday before the roll is the Friday", MakePackTime(2024, 3, 4, 8, 0), MakePackTime(2024, 3, 1),
       MakePackTime(2024, 3, 1)},
  };
  for (const Case& c : cases) {
    SeriesMarket market;
    market.table.marketTime = c.now;
    // Index 0 is the class of the fixture's instrument.
    market.table.rollDates[0] = c.classDate;
    market.quote.last = 1000;
    CMultiTrend trend;
    // Null and a count of zero still create the day, dated and not marked as history, before its
    // first minute arrives.
    ASSERT_TRUE(trend.EnsureToday(nullptr, 0, market.Instrument()));
    ASSERT_EQ(trend.Days().size(), 1u);
    EXPECT_EQ(trend.Days()[0]->date, c.expected) << c.what;
    EXPECT_EQ(trend.Days()[0]->history, 0);
  }
}

TEST(MultiTrendTest, AHistoryDayAloneTakesNoMinutesOfToday) {
  SeriesMarket market;
  market.quote.last = 1000;
  CMultiTrend trend;
  const MINUTEREC history[] = {{990, 1, 0, 0, {}}, {995, 1, 0, 0, {}}};
  ASSERT_TRUE(trend.PrependHistoryDay(history, 2, market.Instrument()));
  const TRADEREC today[] = {{1000, 5, 0, 0, 0, 0, 0}};
  // The order of calls matters: with a history day loaded first this succeeds but adds no day and
  // leaves the two minutes there as they are. Loaded first, today stays and history days go in
  // front of it, as the next test does.
  ASSERT_TRUE(trend.EnsureToday(today, 1, market.Instrument()));
  ASSERT_EQ(trend.Days().size(), 1u);
  EXPECT_EQ(trend.Days()[0]->minuteCount, 2);
  EXPECT_EQ(trend.Days()[0]->history, 1);
}

TEST(MultiTrendTest, ThreeDaysShareTheChartWithTheLabelColumnsOnTheOuterDays) {
  SeriesMarket market;
  market.quote.last = market.quote.prevClose = 1000;
  CMultiTrend trend;
  const TRADEREC today[] = {{1005, 1, 0, 0, 0, 0, 0}};
  ASSERT_TRUE(trend.EnsureToday(today, 1, market.Instrument()));
  const MINUTEREC minutes[] = {{1000, 1, 0, 0, {}}, {1010, 2, 0, 0, {}}};
  // Each call puts its day at the front, so today, loaded first, ends up last.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(trend.PrependHistoryDay(minutes, 2, market.Instrument()));
  trend.SetRect({0, 0, 600, 400});
  trend.Layout(market.Instrument(), 0, 50, 50, 5, 30, 16);
  ASSERT_EQ(trend.DayRects().size(), 3u);
  // Of 600 pixels the two label columns take 50 each, leaving 500, or about 166 a day. The outer
  // days carry a column besides, hence about 216, and each rectangle starts one pixel after the
  // one before it ends.
  const int expected[3][2] = {{1, 216}, {217, 383}, {384, 600}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(trend.DayRects()[i].left, expected[i][0]) << "day " << i;
    EXPECT_EQ(trend.DayRects()[i].right, expected[i][1]) << "day " << i;
  }
  EXPECT_EQ(trend.Days()[0]->position, kDayFirst);
  EXPECT_EQ(trend.Days()[1]->position, kDayMiddle);
  EXPECT_EQ(trend.Days()[2]->position, kDayLast);
  // Every day has the same scale.
  for (const _TickData* day : trend.Days()) {
    // A shared scale puts equal prices at the same height on each day, so the curves can be
    // compared across the chart.
    EXPECT_EQ(day->highest, trend.highest);
    EXPECT_EQ(day->lowest, trend.lowest);
  }
  // Stepping from the last minute of the first day enters the second.
  trend.currentDay = 0;
  // The history days hold two minutes each, so index 1 is the end of day 0.
  trend.currentMinute = 1;
  int x = 0;
  // The step returns the point it reached and hands its x back through the argument; the cursor's
  // day moves along with it.
  const MinutePoint* next = trend.StepNext(x);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(trend.currentDay, 1);
  EXPECT_EQ(x, trend.Days()[1]->points[0].x);
}

}  // namespace
