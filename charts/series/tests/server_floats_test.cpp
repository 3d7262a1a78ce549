// Crafted floats in the ticks (NaN, infinities, huge and negative volumes and
// open interest) lay out and count without undefined conversions: the
// sanitized build stops at the first one.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/files/clamped_integer.h"
#include "charts/series/distribute_price.h"
#include "charts/series/tests/series_fixture.h"
#include "charts/series/tick_series.h"

namespace {

using kxtest::SeriesMarket;

// NaN compares false with every number, so a range check made of < and > alone lets it pass into
// the conversion.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ClampedIntegerTest, OutOfRangeValuesTakeTheNearestEnd) {
  struct Case {
    double value;
    DWORD lots;
    int pixels;
    long long wide;
  };
  // Values within the range are cut toward zero, so -0.9 gives 0 and 12.7 gives 12, and values
  // beyond it take the nearest end. 9223372036854775808.0 is 2 to the 63rd, one more than the
  // largest long long. That largest value itself rounds to the same double, so an upper check that
  // lets equality through would convert it out of range.
  const Case cases[] = {
      {kNaN, 0, 0, 0},
      {kInf, UINT32_MAX, INT32_MAX, INT64_MAX},
      {-kInf, 0, INT32_MIN, INT64_MIN},
      {1e30, UINT32_MAX, INT32_MAX, INT64_MAX},
      {-1e30, 0, INT32_MIN, INT64_MIN},
      {-5, 0, -5, -5},
      {-0.9, 0, 0, 0},
      {4294967295.5, UINT32_MAX, INT32_MAX, 4294967295LL},
      {4294967296.0, UINT32_MAX, INT32_MAX, 4294967296LL},
      {-2147483648.9, 0, INT32_MIN, -2147483648LL},
      {9223372036854775808.0, UINT32_MAX, INT32_MAX, INT64_MAX},
      {12.7, 12, 12, 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClampedInteger<DWORD>(c.value), c.lots) << c.value;
    EXPECT_EQ(ClampedInteger<int>(c.value), c.pixels) << c.value;
    EXPECT_EQ(ClampedInteger<long long>(c.value), c.wide) << c.value;
  }
}

// Three ticks of a futures market; the crafted value is the first tick's
// volume or every tick's open interest.
struct Crafted {
  float value;
  bool volume;
};
const Crafted kCrafted[] = {{kNaN, true},  {kInf, true},  {-kInf, true},  {1e30f, true},  {-5, true},
                            {kNaN, false}, {kInf, false}, {-kInf, false}, {1e30f, false}, {-5, false}};

std::vector<TICKREC> CraftedTicks(const Crafted& c) {
  std::vector<TICKREC> ticks = {{0, 1000, 3, 500, 0, {}}, {0, 1010, 2, 504, 1, {}}, {0, 990, 4, 503, 0, {}}};
  if (c.volume) {
    ticks[0].volume = c.value;
  } else {
    // For a market of type 2 the amount field carries the open interest. All ticks get the value,
    // so their differences are crafted as well, such as infinity minus infinity, which is NaN.
    for (TICKREC& t : ticks) t.amount = c.value;
  }
  return ticks;
}

TEST(ServerFloatsTest, TheTickChartLaysOutCraftedTicks) {
  SeriesMarket market(2);
  market.quote.prevClose = 1000;
  for (const Crafted& c : kCrafted) {
    const std::vector<TICKREC> ticks = CraftedTicks(c);
    _Tick series;
    series.averageShown = 1;
    series.SetRect({0, 0, 600, 400}, 50, 50, 5, 16);
    series.SetTicks(ticks.data(), static_cast<int>(ticks.size()), market.Instrument());
    series.Layout(market.Instrument());
    // No tick is dropped for a bad float: each keeps its point, which must not lie above the price
    // area.
    ASSERT_EQ(series.points.size(), 3u) << c.value << (c.volume ? " volume" : " open interest");
    for (const POINT& p : series.points) EXPECT_GE(p.y, series.priceArea.top) << c.value;
    // The results of these reads are discarded on purpose. What counts is that no conversion along
    // the way is undefined, so the loops sweep the areas in steps of 7 pixels to reach different
    // rows.
    for (int y = series.volumeArea.top; y < series.volumeArea.bottom; y += 7) series.YToVolume(y);
    for (int y = series.priceArea.top; y < series.priceArea.bottom; y += 7) series.YToPrice(y, false);
    for (const POINT& p : series.points) series.AverageAt(p.x);
  }
}

TEST(ServerFloatsTest, TheDistributionCountsCraftedVolumesWithinRange) {
  SeriesMarket market(2);
  market.quote.prevClose = 1000;
  for (const Crafted& c : kCrafted) {
    const std::vector<TICKREC> ticks = CraftedTicks(c);
    CDistributePrice distribution(nullptr);
    ASSERT_TRUE(distribution.LoadTicks(ticks.data(), 3, market.Instrument()));
    distribution.Build(market.Instrument());
    ASSERT_EQ(distribution.levels.size(), 3u);
    // The levels are sorted as 990, 1000, 1010, and the first tick is the only one at 1000, so
    // this level shows its crafted volume unmixed.
    const DWORD first = distribution.levels[1].atAskLots;  // 1000, side 0
    if (!c.volume) {
      // Crafted open interest may change the natures but not the lots, so the plain 3 remains.
      EXPECT_EQ(first, 3u) << c.value;
    } else if (c.value > 0) {
      // Infinity and 1e30 both count as the largest DWORD.
      EXPECT_EQ(first, UINT32_MAX) << c.value;
    } else {
      // NaN arrives here along with the negative values, since NaN > 0 is false.
      EXPECT_EQ(first, 0u) << c.value << ": no lots, never 4,294,967,291";
    }
  }
}

}  // namespace
