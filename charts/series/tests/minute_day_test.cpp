// One trading day of the intraday trend: the minute conversion, the grid
// rows and their mappings, the time axis, the average curve and the limits
// of its tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "charts/series/minute_day.h"
#include "charts/series/tests/series_fixture.h"

namespace {

using kxtest::SeriesMarket;

// Minutes at `prices` with per-minute volume `volume`.
std::vector<MINUTEREC> Minutes(const std::vector<DWORD>& prices, float volume) {
  // The volume is taken as already per minute, unlike the running totals of the agent's records,
  // and the remaining numbers stay zero.
  std::vector<MINUTEREC> out;
  for (DWORD p : prices) out.push_back(MINUTEREC{p, volume, 0, 0, {}});
  return out;
}

// A day laid out in `r` with the scale 900..1100 around 1000.
void LayOut(_TickData& day, const SeriesInstrument& s, RECT r, float ratio = 0.7f, int rows = 0) {
  // Rectangle, margins and scale must all be set before Layout, which derives the rows and points
  // from them. The scale is given by hand here, while in a multi-day trend each day takes it from
  // the container.
  day.SetRect(r);
  day.SetMargins(50, 50, 5, 30, 16);
  day.highest = 1100;
  day.lowest = 900;
  day.reference = 1000;
  day.maxVolume = 100;
  day.Layout(s, ratio, rows);
}

TEST(MinuteDayTest, AgentMinutesBecomePerMinuteAndAmountsOnlyWhereTheyAreSums) {
  const TRADEREC agent[] = {{100, 10, 1000, 50, 0, 0, 0}, {101, 25, 2500, 120, 0, 0, 0}, {102, 25, 2600, 130, 0, 0, 0}};
  struct Case {
    int type;
    std::vector<float> third;
  };
  // The amounts 1000, 2500, 2600 are running sums for type 1 and become 1000, 1500, 100. For type
  // 2 the first passes unchanged and so do the others, because there the column is a level and not
  // a sum.
  for (const Case& c : {Case{1, {1000, 1500, 100}}, Case{2, {1000, 2500, 2600}}}) {
    SeriesMarket market(c.type);
    MINUTEREC out[3];
    ASSERT_EQ(ConvertAgentMinutes(market.Instrument(), agent, 3, out), 3);
    // The running volumes 10, 25, 25 become 10, 15, 0 for both types; a minute without trades
    // repeats the total and yields 0.
    EXPECT_EQ(out[0].volume, 10);
    EXPECT_EQ(out[1].volume, 15);
    EXPECT_EQ(out[2].volume, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i].third, c.third[i]) << "type " << c.type << " minute " << i;
    EXPECT_EQ(out[2].cumulativeAmount, 130);
  }
}

TEST(MinuteDayTest, ADayWaitingForItsFileHasNoPoints) {
  SeriesMarket market;
  _TickData day;
  const std::vector<MINUTEREC> minutes = Minutes({1000, 1010}, 5);
  ASSERT_TRUE(day.LoadMinuteRecords(minutes.data(), 2, market.Instrument()));
  // Two minutes are loaded, so the empty layout below comes from the negative count and not from a
  // lack of records.
  day.minuteCount = -1;  // requested from the server
  LayOut(day, market.Instrument(), {0, 0, 600, 400});
  EXPECT_EQ(day.pointCount, 0);
}

TEST(MinuteDayTest, MoreRecordsThanADayHoldAreCutToTheBuffer) {
  SeriesMarket market;
  std::vector<TRADEREC> agent(3000, TRADEREC{100, 1, 0, 0, 0, 0, 0});
  _TickData day;
  ASSERT_TRUE(day.LoadAgentMinutes(agent.data(), static_cast<int>(agent.size()), market.Instrument()));
  EXPECT_EQ(day.minuteCount, kDayMinuteCapacity);
  std::vector<MINUTEREC> history(2000, MINUTEREC{100, 1, 0, 0, {}});
  // The loader of ready-made minutes has to cut by itself too, as it does not pass through the
  // agent conversion. Both loaders report success on a cut.
  ASSERT_TRUE(day.LoadMinuteRecords(history.data(), 2000, market.Instrument()));
  EXPECT_EQ(day.minuteCount, kDayMinuteCapacity);
}

TEST(MinuteDayTest, PricesOnTheOuterRowsMapJustInsideThem) {
  SeriesMarket market;
  _TickData day;
  LayOut(day, market.Instrument(), {0, 0, 600, 400});
  const int n = day.priceRowCount;
  ASSERT_GE(n, 3);
  // The rows run from the highest value down with the reference in the middle, which needs an odd
  // number of them.
  EXPECT_EQ(day.priceRows[n / 2].kind, kRowReference);
  EXPECT_EQ(day.PriceToY(day.priceRows[0].value), day.priceRows[0].start.y + 1);
  EXPECT_EQ(day.PriceToY(day.priceRows[n - 1].value), day.priceRows[n - 1].start.y - 2);
  // Values 50 beyond the scale land on the same pixels as the outer rows themselves, so a price
  // outside the range still draws inside the pane.
  EXPECT_EQ(day.PriceToY(day.priceRows[0].value + 50), day.priceRows[0].start.y + 1);
  EXPECT_EQ(day.PriceToY(day.priceRows[n - 1].value - 50), day.priceRows[n - 1].start.y - 2);
  // And back: a row's own y gives its value.
  EXPECT_EQ(day.YToPrice(day.priceRows[1].start.y), static_cast<int>(day.priceRows[1].value));
  // Going back there is no such clamping: a y above the first row has no price and gives -1.
  EXPECT_EQ(day.YToPrice(day.priceRows[0].start.y - 5), -1);
}

TEST(MinuteDayTest, ADayWithoutVolumeHasNoAverageCurve) {
  SeriesMarket market;
  _TickData day;
  const std::vector<MINUTEREC> flat = Minutes({1000, 1001, 1002}, 0);
  ASSERT_TRUE(day.LoadMinuteRecords(flat.data(), 3, market.Instrument()));
  LayOut(day, market.Instrument(), {0, 0, 600, 400});
  // With no volume there is nothing to weight the prices by, so the average is null, and code that
  // reads it must check. The price points are laid out all the same.
  EXPECT_EQ(day.averages, nullptr);
  EXPECT_EQ(day.pointCount, 3);
  const std::vector<MINUTEREC> traded = Minutes({1000, 1010}, 5);
  // Loading again replaces the three flat minutes. Were they kept, the average at index 1 would
  // not be the one checked below.
  ASSERT_TRUE(day.LoadMinuteRecords(traded.data(), 2, market.Instrument()));
  LayOut(day, market.Instrument(), {0, 0, 600, 400});
  ASSERT_NE(day.averages, nullptr);
  // Equal volumes of 5 give (5 * 1000 + 5 * 1010) / 10 = 1005.
  EXPECT_FLOAT_EQ(day.averages[1].value, 1005);
}

TEST(MinuteDayTest, TimeLabelsFallOnClockHalfHoursAroundTheBreak) {
  SeriesMarket market;
  _TickData day;
  LayOut(day, market.Instrument(), {0, 0, 1200, 400});
  std::vector<std::string> shown;
  for (int i = 0; i < day.timeLabelCount; ++i)
    if (day.timeLabels[i].shown) shown.push_back(day.timeLabels[i].text);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front(), "09:00");
  EXPECT_EQ(shown.back(), "15:00");
  // The first and last labels are the session ends, checked above, so the loop covers those in
  // between. Writing i + 1 < size avoids subtracting from an unsigned size.
  for (size_t i = 1; i + 1 < shown.size(); ++i) {
    const std::string minute = shown[i].substr(3);
    EXPECT_TRUE(minute == "00" || minute == "30") << shown[i];
    // The texts have the fixed form of two-digit hour and minute, so comparing them as strings
    // follows the clock.
    EXPECT_TRUE(shown[i] <= "11:30" || shown[i] >= "13:30") << shown[i] << " lies in the break";
  }
}

TEST(MinuteDayTest, CloseRowsLoseTheirLabelsAndAFullPaneHasNoVolumeArea) {
  SeriesMarket market;
  _TickData day;
  LayOut(day, market.Instrument(), {0, 0, 600, 400}, 0.7f, 12);
  // Asking for 12 rows squeezes the gap below the limit, and then all price labels go, not just
  // every other one.
  EXPECT_LT(day.priceRows[1].start.y - day.priceRows[0].start.y, kRowLabelGap);
  for (int i = 0; i < day.priceRowCount; ++i) EXPECT_FALSE(day.priceRows[i].shown);
  // A ratio of 1 gives the whole height to the prices. The split then moves to -10, outside the
  // rectangle, as the sign that there is no volume area.
  LayOut(day, market.Instrument(), {0, 0, 600, 400}, 1.0f);
  EXPECT_EQ(day.splitY, -10);
  EXPECT_EQ(day.volumeRowCount, 0);
  int top = 0;
  int bottom = 0;
  // Both variables start at 0, so the -1 in each shows that the call wrote them.
  day.VolumeAxisSpan(top, bottom);
  EXPECT_EQ(top, -1);
  EXPECT_EQ(bottom, -1);
}

TEST(MinuteDayTest, AVeryLowDaySpreadsItsVolumeRowsOverTheWholeVolumeArea) {
  SeriesMarket market;
  _TickData day;
  // 28 pixels: the price area is no higher than two margins and the volume
  // area no higher than a margin and the time strip.
  LayOut(day, market.Instrument(), {0, 0, 600, 28});
  const RECT volume = day.GetVolumeRect();
  ASSERT_GE(day.volumeRowCount, 2);
  EXPECT_EQ(day.volumeRows[0].start.y, volume.top);
  // The last row sits on the bottom edge of the rectangle, as no strip for the time labels can be
  // taken off so small an area.
  EXPECT_EQ(day.volumeRows[day.volumeRowCount - 1].start.y, 28);
}

TEST(MinuteDayTest, TallPlotsKeepToTheRowTables) {
  SeriesMarket market(2, {{0, 24 * 60}});
  _TickData day;
  // A session round the clock has 1440 minutes, and the opening record makes it 1441, the longest
  // day these sessions can give.
  const std::vector<MINUTEREC> minutes = Minutes(std::vector<DWORD>(1441, 1000), 1);
  ASSERT_TRUE(day.LoadMinuteRecords(minutes.data(), 1441, market.Instrument()));
  for (int height : {1800, 4000, 9000}) {
    LayOut(day, market.Instrument(), {0, 0, 3000, height}, 0.5f);
    EXPECT_LE(day.priceRowCount, kMaxPriceRows) << height;
    // An odd count keeps the same number of rows on both sides of the reference, so a cut to the
    // table's size must drop rows in pairs.
    EXPECT_EQ(day.priceRowCount % 2, 1) << height;
    EXPECT_LE(day.volumeRowCount, kMaxVolumeRows) << height;
    EXPECT_LE(day.timeLineCount, kMaxTimeLines) << height;
    EXPECT_LE(day.timeLabelCount, kMaxTimeLabels) << height;
  }
}

}  // namespace
