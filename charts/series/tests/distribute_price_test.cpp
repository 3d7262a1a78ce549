// The price-volume distribution: levels by price and side, their classes
// against the previous close, the trade natures, and building it again.
#include <gtest/gtest.h>

#include <limits>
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
  // Crafted open interest and lots reach the ends of the range, where their sum overflows.
  constexpr long long kMost = std::numeric_limits<long long>::max();
  constexpr long long kLeast = std::numeric_limits<long long>::min();
  // A change of 0 is a switch, a change equal to the lots a double open, and one equal to minus
  // the lots a double close. Otherwise the sign of the change decides between open and close, and
  // the side between long and short. kLeast and kMost add up to -1, one off a double close, so
  // that case must stay one-sided.
  const Case cases[] = {{0, 5, 0, "多换"},      {0, 5, 1, "空换"},      {5, 5, 0, "双开"},  {5, 5, 2, "双开"},
                        {-5, 5, 1, "双平"},     {-2, 5, 0, "空平"},     {-2, 5, 1, "多平"}, {2, 5, 0, "多开"},
                        {2, 5, 2, "空开"},      {kMost, 5, 0, "多开"},  {kLeast, -5, 1, "多平"},
                        {kMost, kMost, 0, "双开"}, {kLeast, kMost, 0, "空平"}, {-5, kLeast, 1, "多平"}};
  for (const Case& c : cases)
    EXPECT_STREQ(NatureText(TickNature(c.change, c.lots, c.side)), c.text) << c.change << "/" << c.lots;
}

TEST(DistributePriceTest, LevelsSplitSidesAndClassAgainstThePreviousClose) {
  SeriesMarket market(2);
  market.quote.prevClose = 1000;
  // Each tick gives price, lots, open interest and side. The two ticks at 1000 share one level
  // although their sides differ, and the levels come out by rising price whatever the order of the
  // ticks.
  const std::vector<TICKREC> ticks = {
      {0, 1000, 3, 100, 0, {}}, {0, 1000, 4, 104, 1, {}}, {0, 1010, 2, 104, 0, {}}, {0, 990, 1, 103, 2, {}}};
  CDistributePrice distribution(nullptr);
  ASSERT_TRUE(distribution.LoadTicks(ticks.data(), 4, market.Instrument()));
  distribution.Build(market.Instrument());
  ASSERT_EQ(distribution.levels.size(), 3u);
  EXPECT_EQ(distribution.levels[0].price, 990u);
  // Class 1 lies above the previous close, 2 on it and 3 below it.
  EXPECT_EQ(distribution.levels[0].cls, 3);
  EXPECT_EQ(distribution.levels[1].price, 1000u);
  EXPECT_EQ(distribution.levels[1].cls, 2);
  EXPECT_EQ(distribution.levels[1].atAskLots, 3u);
  EXPECT_EQ(distribution.levels[1].activeLots, 4u);
  EXPECT_EQ(distribution.levels[2].cls, 1);
  EXPECT_EQ(distribution.total, 10u);
  DWORD largest = 0;
  // The level at 1000 holds 3 + 4 = 7 lots, the most of the three.
  EXPECT_EQ(distribution.MaxLevelTotal(largest), 3);
  EXPECT_EQ(largest, 7u);
  // Changes 0 (first tick, no previous day), +4, 0, -1: 多换, 双开, 多换, 双平.
  EXPECT_EQ(distribution.natures[kNatureLongSwitch], 5u);
  EXPECT_EQ(distribution.natures[kNatureDoubleOpen], 4u);
  EXPECT_EQ(distribution.natures[kNatureDoubleClose], 1u);
  // Building again gives the same: the copy stays cumulative.
  const DWORD before[] = {distribution.natures[1], distribution.natures[3], distribution.natures[4]};
  // Had the first pass replaced the stored open interest by its changes, this one would take
  // differences of differences and move lots from one nature to another.
  distribution.Build(market.Instrument());
  EXPECT_EQ(distribution.natures[1], before[0]);
  EXPECT_EQ(distribution.natures[3], before[1]);
  EXPECT_EQ(distribution.natures[4], before[2]);
  EXPECT_EQ(distribution.levels.size(), 3u);
}

TEST(DistributePriceTest, CraftedLotsAndOpenInterestSaturateTheSumsInsteadOfWrapping) {
  SeriesMarket market(2);
  market.quote.prevClose = 1000;
  // 13 ticks of 1e20 lots each and one of 36 whose open interest leaps beyond any integer.
  std::vector<TICKREC> ticks(13, TICKREC{0, 1000, 1e20f, 100, 0, {}});
  // Taken at the 32-bit maximum each, the thirteen volumes and the 36 would wrap round to a total
  // of 23, a small number that looks plausible.
  ticks.push_back(TICKREC{0, 1000, 36, 3e38f, 1, {}});
  CDistributePrice distribution(nullptr);
  ASSERT_TRUE(distribution.LoadTicks(ticks.data(), static_cast<int>(ticks.size()), market.Instrument()));
  distribution.Build(market.Instrument());
  constexpr DWORD kFull = 0xFFFFFFFF;
  EXPECT_EQ(distribution.total, kFull);
  ASSERT_EQ(distribution.levels.size(), 1u);
  EXPECT_EQ(distribution.levels[0].atAskLots, kFull);
  EXPECT_EQ(distribution.levels[0].activeLots, 36u);
  // The sum of the two sides must saturate as well: one side is already full when the other adds
  // its 36.
  EXPECT_EQ(distribution.levels[0].Lots(), kFull);
  EXPECT_EQ(distribution.largestLevel, kFull);
  EXPECT_EQ(distribution.natures[kNatureLongSwitch], kFull);
  // The last tick's rise in open interest is far more than its 36 lots, so it is no double open,
  // and side 1 makes it a short open. The ticks before it keep 100 throughout and count as long
  // switches.
  EXPECT_EQ(distribution.natures[kNatureShortOpen], 36u);
}

TEST(DistributePriceTest, NoTicksNoLevels) {
  SeriesMarket market;
  CDistributePrice distribution(nullptr);
  // A null pointer loads as no ticks even with a count of 5, and still reports success, so Build
  // has to cope with nothing.
  ASSERT_TRUE(distribution.LoadTicks(nullptr, 5, market.Instrument()));
  distribution.Build(market.Instrument());
  EXPECT_TRUE(distribution.levels.empty());
  EXPECT_EQ(distribution.total, 0u);
}

}  // namespace
