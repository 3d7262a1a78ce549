// The price-volume distribution: levels by price and side, their classes
// against the previous close, the trade natures, and building it again.
#include <gtest/gtest.h>

#include <vector>

#include "charts/series/distribute_price.h"
#include "charts/series/tests/series_fixture.h"

namespace {

using kxtest::SeriesMarket;

TEST(DistributePriceTest, NaturesFollowTheOpenInterestChangeAgainstTheLots) {
  struct Case {
    long long change, lots;
    BYTE side;
    const char* text;
  };
  const Case cases[] = {{0, 5, 0, "多换"},  {0, 5, 1, "空换"}, {5, 5, 0, "双开"},  {5, 5, 2, "双开"},
                        {-5, 5, 1, "双平"}, {-2, 5, 0, "空平"}, {-2, 5, 1, "多平"}, {2, 5, 0, "多开"},
                        {2, 5, 2, "空开"}};
  for (const Case& c : cases)
    EXPECT_STREQ(NatureText(TickNature(c.change, c.lots, c.side)), c.text) << c.change << "/" << c.lots;
}

TEST(DistributePriceTest, LevelsSplitSidesAndClassAgainstThePreviousClose) {
  SeriesMarket market(2);
  market.quote.prevClose = 1000;
  const std::vector<TICKREC> ticks = {
      {0, 1000, 3, 100, 0, {}}, {0, 1000, 4, 104, 1, {}}, {0, 1010, 2, 104, 0, {}}, {0, 990, 1, 103, 2, {}}};
  CDistributePrice distribution(nullptr);
  ASSERT_TRUE(distribution.LoadTicks(ticks.data(), 4, market.Instrument()));
  distribution.Build(market.Instrument());
  ASSERT_EQ(distribution.levels.size(), 3u);
  EXPECT_EQ(distribution.levels[0].price, 990u);
  EXPECT_EQ(distribution.levels[0].cls, 3);
  EXPECT_EQ(distribution.levels[1].price, 1000u);
  EXPECT_EQ(distribution.levels[1].cls, 2);
  EXPECT_EQ(distribution.levels[1].atAskLots, 3u);
  EXPECT_EQ(distribution.levels[1].activeLots, 4u);
  EXPECT_EQ(distribution.levels[2].cls, 1);
  EXPECT_EQ(distribution.total, 10u);
  DWORD largest = 0;
  EXPECT_EQ(distribution.MaxLevelTotal(largest), 3);
  EXPECT_EQ(largest, 7u);
  // Changes 0 (first tick, no previous day), +4, 0, -1: 多换, 双开, 多换, 双平.
  EXPECT_EQ(distribution.natures[kNatureLongSwitch], 5u);
  EXPECT_EQ(distribution.natures[kNatureDoubleOpen], 4u);
  EXPECT_EQ(distribution.natures[kNatureDoubleClose], 1u);
  // Building again gives the same: the copy stays cumulative.
  const DWORD before[] = {distribution.natures[1], distribution.natures[3], distribution.natures[4]};
  distribution.Build(market.Instrument());
  EXPECT_EQ(distribution.natures[1], before[0]);
  EXPECT_EQ(distribution.natures[3], before[1]);
  EXPECT_EQ(distribution.natures[4], before[2]);
  EXPECT_EQ(distribution.levels.size(), 3u);
}

TEST(DistributePriceTest, NoTicksNoLevels) {
  SeriesMarket market;
  CDistributePrice distribution(nullptr);
  ASSERT_TRUE(distribution.LoadTicks(nullptr, 5, market.Instrument()));
  distribution.Build(market.Instrument());
  EXPECT_TRUE(distribution.levels.empty());
  EXPECT_EQ(distribution.total, 0u);
}

}  // namespace
