/*
 * Checks both searches on short ascending arrays: exact keys give their index, while gaps, keys
 * beyond either end and empty input give -1.
 */
#include "foundation/containers/bar_search.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

struct Case {
  DWORD key;
  int index;
};

TEST(FindUIntSorted, FindsExactKeysOnly) {
  const DWORD values[] = {10, 20, 30};
  // Key 25 ends at the first probe: middle is 1, and 25 lies between 20 and its neighbour 30.
  const Case cases[] = {{10, 0}, {20, 1}, {30, 2}, {25, -1}, {15, -1}, {5, -1}, {35, -1}, {0xFFFFFFFF, -1}};
  for (const Case& c : cases) EXPECT_EQ(FindUIntSorted(values, 3, c.key), c.index) << c.key;
  EXPECT_EQ(FindUIntSorted(values, 0, 10), -1);
  // Null is acceptable here because a count of 0 returns before any element is read.
  EXPECT_EQ(FindUIntSorted(nullptr, 0, 10), -1);
}

TEST(FindUIntSorted, ComparesUnsigned) {
  // Compared as signed, 0x80000000 would be negative and the array no longer ascending.
  const DWORD values[] = {1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE};
  EXPECT_EQ(FindUIntSorted(values, 4, 0x80000000), 2);
  EXPECT_EQ(FindUIntSorted(values, 4, 0xFFFFFFFE), 3);
  EXPECT_EQ(FindUIntSorted(values, 4, 0xFFFFFFFF), -1);
}

TEST(FindBarByTime, FindsEveryBarAndNothingBetween) {
  std::vector<BARDATA> bars;
  for (unsigned day = 1; day <= 28; day += 3) bars.push_back(BARDATA{MakePackTime(2024, 2, day), day, 0, 0, 0, 0, 0, 0});
  const int count = static_cast<int>(bars.size());
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(FindBarByTime(bars.data(), count, bars[i].time), i);
    EXPECT_EQ(FindBarByTime(bars.data(), count, bars[i].time + 1), -1);
    EXPECT_EQ(FindBarByTime(bars.data(), count, bars[i].time - 1), -1);
  }
  EXPECT_EQ(FindBarByTime(bars.data(), count, MakePackTime(2024, 1, 31)), -1);
  EXPECT_EQ(FindBarByTime(bars.data(), count, MakePackTime(2024, 3, 1)), -1);
  EXPECT_EQ(FindBarByTime(bars.data(), 1, bars[0].time), 0);
}

}  // namespace
