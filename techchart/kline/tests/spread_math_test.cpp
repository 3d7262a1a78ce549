#include "techchart/kline/rules/spread_math.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SpreadMath, ModesOverTheLegsPrices) {
  const struct {
    const char* what;
    int mode;
    SpreadPair pair;
    double first;
  } cases[] = {
      {"ratio of 10.5 to 10.0", kSpreadRatio, {10.5, 10.0}, 1.05},
      {"difference of 10.5 and 10.0", kSpreadDifference, {10.5, 10.0}, 0.5},
      {"ratio against a zero partner", kSpreadRatio, {10.5, 0.0}, 0.0},
      {"no chart bar: ratio 1", kSpreadRatio, SpreadPair{}, 1.0},
      {"no chart bar: difference 0", kSpreadDifference, SpreadPair{}, 0.0},
  };
  for (const auto& c : cases) {
    double first = -1, second = -1, ranges[2][2] = {{7, 7}, {7, 7}};
    ComputeSpreadOutputs(c.mode, &c.pair, 1, &first, &second, ranges);
    EXPECT_DOUBLE_EQ(first, c.first) << c.what;
    EXPECT_EQ(second, -1) << c.what << ": one output only";
    EXPECT_EQ(ranges[0][0], 7) << c.what << ": ranges are kept for mode 2 only";
  }
}

TEST(SpreadMath, BothModesKeepRangesAndShareTheDifferencesScale) {
  // A constant difference of 0.5: its range gets the least span, and every
  // rescaled ratio lands on the difference's minimum.
  const std::vector<SpreadPair> constant = {{10.5, 10.0}, {20.5, 20.0}, {1.5, 1.0}};
  std::vector<double> first(3), second(3);
  double ranges[2][2] = {};
  ComputeSpreadOutputs(kSpreadBoth, constant.data(), 3, first.data(), second.data(), ranges);
  EXPECT_DOUBLE_EQ(ranges[0][0], 0.5);
  EXPECT_DOUBLE_EQ(ranges[0][1], 0.5 + kSpreadMinimumSpan);
  EXPECT_DOUBLE_EQ(ranges[1][0], 1.025);
  EXPECT_DOUBLE_EQ(ranges[1][1], 1.5);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(first[i], 0.5);
    EXPECT_NEAR(second[i], 0.5, kSpreadMinimumSpan * 1.0001) << i;
  }
  // The ratio's extremes map onto the difference's.
  EXPECT_DOUBLE_EQ(second[1], 0.5);
  EXPECT_DOUBLE_EQ(second[2], 0.5 + kSpreadMinimumSpan);

  // A constant ratio too: its range is widened as well and it maps onto dmin.
  const std::vector<SpreadPair> flat = {{2, 1}, {4, 2}};
  double flatRanges[2][2] = {};
  std::vector<double> a(2), b(2);
  ComputeSpreadOutputs(kSpreadBoth, flat.data(), 2, a.data(), b.data(), flatRanges);
  EXPECT_DOUBLE_EQ(flatRanges[1][1], 2 + kSpreadMinimumSpan);
  EXPECT_DOUBLE_EQ(b[0], 1.0);
  EXPECT_DOUBLE_EQ(b[1], 1.0);
}

}  // namespace
