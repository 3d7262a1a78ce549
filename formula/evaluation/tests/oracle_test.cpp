// The engine against the hand-written loops of six textbook indicators
// (bench/indicators): whole-series results bit for bit on random-walk, flat,
// zero-price, gapped and huge-price series, and update-only appends agreeing
// bit for bit with the whole series.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/indicators/loops.h"
#include "bench/indicators/series.h"
#include "formula/language/indicator.h"

namespace {

using indicators::kIndicators;
using indicators::Lines;
using indicators::SeriesKind;

// Carries the divisor the test also passes to the loops, so both sides scale the raw prices alike.
STKNAME Instrument() {
  STKNAME name{};
  name.priceDivisor = indicators::kPriceDivisor;
  return name;
}

// Compares the bytes, not the numbers: +0 and -0 differ here although == calls them equal, and a
// NaN equals a NaN of the same bits although == says no.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// First bar where output `v` differs from `expected`, or -1.
int FirstDifference(const CZtIndex& index, int v, const std::vector<double>& expected) {
  // The output is read without a null check, so v must be below VariableCount() and the index
  // already calculated over at least expected.size() bars.
  const CZtIndexVariable* output = index.GetVariable(v);
  for (size_t i = 0; i < expected.size(); ++i) {
    if (!SameBits(output->GetValue(static_cast<DWORD>(i)), expected[i])) return static_cast<int>(i);
  }
  return -1;
}

struct SeriesCase {
  const char* name;
  SeriesKind kind;
  int bars;
};

TEST(Oracle, WholeSeriesMatchesTheLoopsBitForBit) {
  // The one-bar and two-bar walks end where recursions and windows still have little or no
  // history.
  const SeriesCase cases[] = {{"walk", SeriesKind::kRandomWalk, 3000}, {"flat", SeriesKind::kFlat, 300},
                              {"zero", SeriesKind::kZeroPrice, 600},   {"gapped", SeriesKind::kGapped, 3000},
                              {"huge", SeriesKind::kHuge, 2000},       {"one bar", SeriesKind::kRandomWalk, 1},
                              {"two bars", SeriesKind::kRandomWalk, 2}};
  const STKNAME instrument = Instrument();
  for (const SeriesCase& c : cases) {
    const std::vector<BARDATA> bars = indicators::MakeSeries(c.kind, c.bars);
    for (const auto& indicator : kIndicators) {
      CZtIndex index;
      ASSERT_TRUE(index.Compile(indicator.formula)) << indicator.name;
      index.Calculate(nullptr, 0, 0, &instrument, bars.data(), static_cast<DWORD>(bars.size()), false, false);
      Lines expected;
      indicator.loop(bars.data(), static_cast<DWORD>(bars.size()), indicators::kPriceDivisor, expected);
      // Fatal, because the loop below uses v to subscript expected as well.
      ASSERT_EQ(index.VariableCount(), static_cast<int>(expected.size())) << indicator.name;
      for (int v = 0; v < index.VariableCount(); ++v) {
        const int bar = FirstDifference(index, v, expected[static_cast<size_t>(v)]);
        // The streamed operands are evaluated only when the check fails, so the cast to DWORD
        // never sees the -1 of a match.
        EXPECT_EQ(bar, -1) << indicator.name << " output " << v << " on " << c.name << ": engine "
                           << index.GetVariable(v)->GetValue(static_cast<DWORD>(bar)) << ", loop "
                           << expected[static_cast<size_t>(v)][static_cast<size_t>(bar < 0 ? 0 : bar)];
      }
    }
  }
}

TEST(Oracle, UpdateOnlyAppendsMatchTheWholeSeriesBitForBit) {
  const std::vector<BARDATA> bars = indicators::MakeSeries(SeriesKind::kRandomWalk, 2600);
  const STKNAME instrument = Instrument();
  for (const auto& indicator : kIndicators) {
    CZtIndex index;
    ASSERT_TRUE(index.Compile(indicator.formula));
    if (index.flags & kIndexWholeSeries) continue;
    index.Calculate(nullptr, 0, 0, &instrument, bars.data(), 2000, false, false);
    // Steps alternate between one and two bars: 2001, 2002, 2004, 2005, 2007 and so on, so appends
    // of both sizes are covered.
    for (DWORD n = 2001; n <= 2600; n += 1 + n % 3) {
      index.Calculate(nullptr, 0, 0, &instrument, bars.data(), n, false, true);
    }
    // The loop stops at 2599, since 2600 leaves remainder 2 when divided by 3 and is stepped over;
    // this call adds the last bar.
    index.Calculate(nullptr, 0, 0, &instrument, bars.data(), 2600, false, true);
    Lines expected;
    indicator.loop(bars.data(), 2600, indicators::kPriceDivisor, expected);
    // All 2600 bars are compared, so an append that disturbed an earlier value would show too.
    for (int v = 0; v < index.VariableCount(); ++v) {
      EXPECT_EQ(FirstDifference(index, v, expected[static_cast<size_t>(v)]), -1) << indicator.name << " " << v;
    }
  }
}

}  // namespace
