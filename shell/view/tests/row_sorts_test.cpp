// The row sorts against the bidirectional bubble sorts they replaced: the
// same order for every input, in both directions.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "marketdata/instruments/markets.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "shell/view/sorts.h"

namespace {

// The replaced sort: `after(a, b)` says a must come after b.
template <typename After, typename Swap>
void Cocktail(int count, After after, Swap swap) {
  // A count of 0 or 1 leaves high at or below low, so nothing runs. The tests pass strict
  // comparisons, so equal neighbours are never swapped and keep their input order.
  int low = 0, high = count - 1;
  while (low < high) {
    int last = low;
    for (int i = low; i < high; ++i)
      if (after(i, i + 1)) swap(i, i + 1), last = i;
    // Nothing was swapped past `last`, so that end is already in place. A pass without any swap
    // leaves `last` at low, which closes the range and ends the sort.
    high = last;
    for (int i = high; i > low; --i)
      if (after(i - 1, i)) swap(i - 1, i), last = i;
    low = last;
  }
}

// Null for a row with no instrument behind it, such as index 42 in a market of 40. The name
// comparison passes the result to strcmp, so such rows must be set apart first.
const char* Code(const STKITEM& row) {
  const TMarketData* market = MarketAt(row.market);
  return market && row.index < market->count ? market->names[row.index].code : nullptr;
}

// The market outweighs the class, and the class outweighs the -1, 0 or +1 added for the code:
// market 0 class 1 gives 383, market 1 class 0 gives 65664.
long NameKey(const STKITEM& row) { return row.market * 65536L + row.cls * 255L + 128; }

class RowSortsTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    for (int m = 0; m < 2; ++m) {
      MKINFO info{};
      info.type = 1;
      info.capacity = 64;
      info.classCount = 2;
      std::strcpy(info.directory, "m");
      gMarkets[m] = new TMarketData(m, info);
      gMarkets[m]->count = 40;
      for (int i = 0; i < 40; ++i) {
        STKNAME& name = gMarkets[m]->names[i];
        name.market = static_cast<BYTE>(m);
        name.cls = static_cast<BYTE>(i % 2);
        name.index = static_cast<WORD>(i);
        // Repeats, prefixes of each other, high (GBK) bytes, the longest code.
        static const char* const kCodes[] = {"C05", "C5", "C50", "a", "ab", "\xB0\xA1", "\xB0", "zz9999", "C0"};
        // 7 and 9 share no factor, so all nine codes come up before one repeats: i = 0 takes C05,
        // i = 1 takes zz9999. Instruments 18 apart share code and class, which gives the name sort
        // real ties.
        std::snprintf(name.code, kCodeSize, "%s", kCodes[(i * 7) % std::size(kCodes)]);
      }
    }
    gMarketCount = 2;
  }
  // Reversed order fields, repeated codes, instruments past the tables.
  std::vector<STKITEM> Rows(unsigned seed) {
    // A seed gives the same rows on each call; the name check relies on this to start again from
    // unsorted input.
    std::mt19937 random(seed);
    std::vector<STKITEM> rows(300);
    for (size_t i = 0; i < rows.size(); ++i) {
      const BYTE market = static_cast<BYTE>(random() % 2);
      // Indexes 40 to 44 lie past the count of 40 and stand for unknown instruments.
      const WORD index = static_cast<WORD>(random() % 45);
      // The order field runs 4, 3, 2, 1, 0, 36, 35 and on down, so each of its 37 values occurs at
      // least eight times in 300 rows.
      rows[i] = STKITEM{market, static_cast<BYTE>(index % 2), index, static_cast<WORD>((300 - i) % 37), 0, 0};
    }
    return rows;
  }
  // Compares whole rows, so two rows with equal sort keys but different indexes must also stand in
  // the right order. `b` must hold at least as many rows as `a`.
  static bool Same(const std::vector<STKITEM>& a, const std::vector<STKITEM>& b) {
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(STKITEM)) == 0;
  }
};

TEST_F(RowSortsTest, OrderAndNameSortsMatchTheBubbleSorts) {
  for (unsigned seed : {1u, 2u, 3u}) {
    for (int direction : {1, 0}) {
      std::vector<STKITEM> rows = Rows(seed), expected = rows;
      Cocktail(
          static_cast<int>(expected.size()),
          [&](int a, int b) { return direction ? expected[a].order > expected[b].order : expected[a].order < expected[b].order; },
          [&](int a, int b) { std::swap(expected[a], expected[b]); });
      SortRowsByCode(nullptr, rows.data(), static_cast<int>(rows.size()), direction);
      EXPECT_TRUE(Same(rows, expected)) << "order, seed " << seed << " direction " << direction;

      rows = Rows(seed);
      expected.clear();
      std::vector<STKITEM> unknown;
      for (const STKITEM& row : rows) (Code(row) ? expected : unknown).push_back(row);
      Cocktail(
          static_cast<int>(expected.size()),
          [&](int a, int b) {
            // Positive when b's code comes after a's. For C0 before C5 in one class, k2 becomes k1
            // + 1, so the pair stays when ascending and is swapped when descending.
            const int byCode = std::strcmp(Code(expected[b]), Code(expected[a]));
            const long k1 = NameKey(expected[a]), k2 = NameKey(expected[b]) + (byCode > 0) - (byCode < 0);
            return direction ? k1 > k2 : k1 < k2;
          },
          [&](int a, int b) { std::swap(expected[a], expected[b]); });
      // Unknown instruments go last in both directions, in their input order.
      expected.insert(expected.end(), unknown.begin(), unknown.end());
      SortRowsByName(nullptr, rows.data(), static_cast<int>(rows.size()), direction);
      EXPECT_TRUE(Same(rows, expected)) << "name, seed " << seed << " direction " << direction;
    }
  }
}

TEST_F(RowSortsTest, KeySortOrdersKeysAndKeepsRowsWithThem) {
  for (int direction : {1, 0}) {
    std::vector<STKITEM> rows = Rows(7);
    std::vector<double> keys(rows.size());
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<double>((keys.size() - i) % 23);
    // The keys repeat every 23 rows and the order fields every 37, so within 300 rows no pair of
    // the two occurs twice and each pair identifies one row.
    std::vector<std::pair<double, WORD>> expected;
    for (size_t i = 0; i < rows.size(); ++i) expected.push_back({keys[i], rows[i].order});
    // A nonzero direction means descending here, the reverse of the order and name sorts.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const auto& a, const auto& b) { return direction ? a.first > b.first : a.first < b.first; });
    SortRowsByKey(nullptr, rows.data(), keys.data(), static_cast<int>(rows.size()), direction);
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(keys[i], expected[i].first) << i;
      EXPECT_EQ(rows[i].order, expected[i].second) << i;
    }
  }
}

}  // namespace
