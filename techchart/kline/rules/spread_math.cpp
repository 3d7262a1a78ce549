/*
 * Turns each pair of leg prices into a difference, a ratio or both. With both, one pass collects
 * the two ranges and a second puts the ratio on the difference's scale.
 */
#include "techchart/kline/rules/spread_math.h"

#include <algorithm>

double SpreadRatio(const SpreadPair& pair) { return pair.partner == 0 ? 0 : pair.own / pair.partner; }

void ComputeSpreadOutputs(int mode, const SpreadPair* pairs, DWORD count, double* first, double* second,
                          double ranges[2][2]) {
  if (mode != kSpreadBoth) {
    for (DWORD i = 0; i < count; ++i)
      first[i] = mode == kSpreadRatio ? SpreadRatio(pairs[i]) : pairs[i].own - pairs[i].partner;
    return;
  }
  for (DWORD i = 0; i < count; ++i) {
    first[i] = pairs[i].own - pairs[i].partner;
    second[i] = SpreadRatio(pairs[i]);
    for (int s = 0; s < 2; ++s) {
      const double v = s == 0 ? first[i] : second[i];
      ranges[s][0] = i == 0 ? v : std::min(ranges[s][0], v);
      ranges[s][1] = i == 0 ? v : std::max(ranges[s][1], v);
    }
  }
  if (count == 0) return;
  // Raising the maximum of a flat series gives the rescaling below a nonzero span to divide by.
  for (int s = 0; s < 2; ++s)
    if (ranges[s][0] + kSpreadMinimumSpan > ranges[s][1]) ranges[s][1] = ranges[s][0] + kSpreadMinimumSpan;
  const double dmin = ranges[0][0], dspan = ranges[0][1] - ranges[0][0];
  const double rmin = ranges[1][0], rspan = ranges[1][1] - ranges[1][0];
  // With differences from 2 to 4 and ratios from 1.0 to 1.5, a ratio of 1.25 becomes 2 + 0.25 /
  // 0.5 * 2 = 3.
  for (DWORD i = 0; i < count; ++i) second[i] = dmin + (second[i] - rmin) / rspan * dspan;
}
