// The tick chart's series: the visible window, the price grid of round
// steps, the mappings and the open interest it keeps to itself.
#include <gtest/gtest.h>

#include <vector>

#include "charts/series/tests/series_fixture.h"
#include "charts/series/tick_series.h"

namespace {

using kxtest::SeriesMarket;

std::vector<TICKREC> Ticks(const std::vector<DWORD>& prices, float oi = 0) {
  std::vector<TICKREC> out;
  for (DWORD p : prices) out.push_back(TICKREC{0, p, 2, oi, 0, {}});
  return out;
}

void LayOut(_Tick& series, const SeriesInstrument& s, const std::vector<TICKREC>& ticks, int width = 600) {
  // Called again on the same series, this keeps the scroll position and spacing set on it, which
  // the window tests rely on.
  series.SetRect({0, 0, width, 400}, 50, 50, 5, 16);
  series.SetTicks(ticks.data(), static_cast<int>(ticks.size()), s);
  series.Layout(s);
}

TEST(TickSeriesTest, WithoutTicksTheGridSpansTwoDivisorsAboutThePreviousClose) {
  SeriesMarket market;
  market.quote.prevClose = 1000;
  _Tick series;
  LayOut(series, market.Instrument(), {});
  ASSERT_GE(series.priceRowCount, 5);
  // Two divisors of 100 about 1000 reach from 800 to 1200. The checks allow more because the outer
  // rows are round steps that may lie further out.
  EXPECT_GE(series.priceRows[0].value, 1200);
  EXPECT_LE(series.priceRows[series.priceRowCount - 1].value, 800);
  EXPECT_EQ(series.visible, 0);
}

TEST(TickSeriesTest, OnePriceStillSpansFourStepsAndTheTopRowMapsBelowItself) {
  SeriesMarket market;
  market.quote.prevClose = 1000;
  _Tick series;
  LayOut(series, market.Instrument(), Ticks(std::vector<DWORD>(20, 1003)));
  // Twenty equal prices have no range of their own; a minimum of four units keeps the highest and
  // lowest apart for the mapping below.
  EXPECT_GE(series.highest - series.lowest, 4u);
  EXPECT_EQ(series.PriceToY(series.highest), series.priceRows[0].start.y + 1);
  EXPECT_EQ(series.PriceToY(series.lowest), series.priceRows[series.priceRowCount - 1].start.y - 2);
}

TEST(TickSeriesTest, TheWindowFollowsTheNewestTickOrStaysWhereScrolled) {
  SeriesMarket market;
  market.quote.prevClose = 1000;
  const std::vector<TICKREC> ticks = Ticks(std::vector<DWORD>(200, 1000));
  _Tick series;
  LayOut(series, market.Instrument(), ticks);
  // Between the two 50-pixel columns 500 pixels remain, which is 4 for each of the 125 ticks.
  EXPECT_EQ(series.capacity, 125);
  EXPECT_EQ(series.end, 200);
  // While following, a tenth of the capacity rounded down stays free: 125 - 12 = 113 ticks, the
  // first of them number 87.
  EXPECT_EQ(series.visible, 113);
  EXPECT_EQ(series.follow, 1);
  series.first = 10;
  LayOut(series, market.Instrument(), ticks);
  // A fixed window uses its full capacity, 10 + 125 = 135, and does not reach the newest tick at
  // 200.
  EXPECT_EQ(series.end, 135);
  EXPECT_EQ(series.follow, 0);
  series.spacing = 0;
  // A first tick of -1 means following. With this spacing the 500 pixels hold 50 ticks, of which 5
  // places stay free.
  series.first = -1;
  LayOut(series, market.Instrument(), ticks);
  EXPECT_EQ(series.capacity, 50);
  EXPECT_EQ(series.visible, 45);
}

// A window scrolled to show what following shows follows again; one that
// shows a tick more stays where it is. Width 600 holds 125 ticks (following
// shows 113 from 87); width 580 holds 120, a multiple of ten (following shows
// 108 from 92), where a window one tick back used to follow again at once.
TEST(TickSeriesTest, AWindowScrolledBackToTheNewestTicksFollowsAgain) {
  SeriesMarket market;
  market.quote.prevClose = 1000;
  const std::vector<TICKREC> ticks = Ticks(std::vector<DWORD>(200, 1000));
  struct Case {
    int width;
    int first;
    bool follows;
    int shown;  // the first tick shown
  };
  for (const Case c : {Case{600, 150, true, 87}, Case{600, 88, true, 87}, Case{600, 86, false, 86},
                       Case{600, 80, false, 80}, Case{600, 10, false, 10}, Case{580, 92, true, 92},
                       Case{580, 91, false, 91}, Case{580, 90, false, 90}}) {
    _Tick series;
    series.first = c.first;
    LayOut(series, market.Instrument(), ticks, c.width);
    // Layout itself resets first to -1 when the scrolled window would show no more than following
    // does.
    EXPECT_EQ(series.first == -1, c.follows) << c.width << " " << c.first;
    // The follow flag is wider than that: it is set whenever the window reaches the newest tick,
    // even at a fixed first. From 86 the end would be 211, past 200, while from 10 it is 135.
    EXPECT_EQ(series.follow == 1, c.first != 10) << c.width << " " << c.first;
    EXPECT_EQ(series.FirstShown(), c.shown) << c.width << " " << c.first;
  }
}

TEST(TickSeriesTest, WithoutPreviousCloseOrPricesTheGridRunsFromZeroToTwoDivisors) {
  SeriesMarket market;
  _Tick series;
  LayOut(series, market.Instrument(1000, 3), {});
  ASSERT_GE(series.priceRowCount, 3);
  const PriceRow& top = series.priceRows[0];
  const PriceRow& bottom = series.priceRows[series.priceRowCount - 1];
  EXPECT_EQ(top.value, 2000);
  EXPECT_EQ(bottom.value, 0);
  // The reference falls back to one divisor, 1000, so 2000 lies 100 percent above it and 0 the
  // same below.
  EXPECT_FLOAT_EQ(top.percent, 100);
  EXPECT_FLOAT_EQ(bottom.percent, -100);
  EXPECT_EQ(bottom.kind, kRowBelow);
}

TEST(TickSeriesTest, OpenInterestGapsAreFilledInTheSeriesOwnCopy) {
  SeriesMarket market(2);
  market.quote.prevClose = 1000;
  std::vector<TICKREC> ticks = Ticks({1000, 1001, 1002, 1003}, 500);
  ticks[1].amount = 0;
  ticks[2].amount = 0;
  ticks[3].amount = 520;
  _Tick series;
  LayOut(series, market.Instrument(), ticks);
  EXPECT_EQ(ticks[1].amount, 0) << "the agent's buffer is shared";
  ASSERT_EQ(series.openInterest.size(), 4u);
  // The gap takes the value that follows it, so point 1 lies level with point 3.
  EXPECT_EQ(series.openInterest[1].y, series.openInterest[3].y);
  EXPECT_EQ(series.maxOpenInterest >= 520, true);
}

TEST(TickSeriesTest, TheCursorStepsWithinTheVisibleTicks) {
  SeriesMarket market;
  market.quote.prevClose = 1000;
  const std::vector<TICKREC> ticks = Ticks({1000, 1002, 1004});
  _Tick series;
  LayOut(series, market.Instrument(), ticks);
  // The cursor hands out pointers into the series' own ticks and not into the vector passed in, so
  // the addresses compared are those of the copy.
  ASSERT_EQ(series.SetCursorAt(series.points[1].x), &series.ticks[1]);
  int x = 0;
  int y = 0;
  EXPECT_EQ(series.StepNext(x, y), &series.ticks[2]);
  // At the end the step returns the same tick again rather than null, and x keeps that tick's
  // position.
  EXPECT_EQ(series.StepNext(x, y), &series.ticks[2]) << "the last tick stays";
  EXPECT_EQ(x, series.points[2].x);
  // The cursor now rests on the price 1004, which over the divisor of 100 reads 10.04.
  EXPECT_FLOAT_EQ(series.YToPrice(0, true), 10.04f);
}

}  // namespace
