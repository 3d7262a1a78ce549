// The state of the recursive means SMA, DMA and EMA at one call site: the
// last value Y, and Y at the last few bars so that an update can take the
// recursion up again a few bars back. The steps are the functions' own
// arithmetic, shared by the bar-by-bar and the column evaluation.
#pragma once

#include "formula/evaluation/call_site.h"

class RecurState : public CallSiteState {
 public:
  double y = 0;

  void Set(DWORD bar, double value) {
    y = value;
    lastBar = bar;
    history_.Record(bar, value);
  }
  bool Rewind(DWORD bar) {
    const double* value = history_.At(bar);
    if (!value) return false;
    y = *value;
    lastBar = bar;
    history_.TruncateAfter(bar);
    return true;
  }

 private:
  BarHistory<double> history_;
};

// EMA with k = N truncated, a negative N counting as 0.
inline double EmaStep(double x, double y, int32_t k) {
  const double n = k < 0 ? 0 : k;
  return (2 * x + (n - 1) * y) / (n + 1);
}
// SMA with 1 <= k and 0 < m <= k.
inline double SmaStep(double x, double y, int32_t k, double m) {
  const double n = k;
  return (x * m + (n - m) * y) / n;
}
inline bool DmaWeightApplies(double a) { return a > 0 && a <= 1; }
inline double DmaStep(double x, double y, double a) { return x * a + (1 - a) * y; }

// SMA's k and M at a bar; false when the result is 0 there (N <= 0, k = 0,
// M <= 0, M > k or M not a number).
inline bool SmaWeights(double n, double m, int32_t& k) {
  if (!(n > 0)) return false;
  k = n >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(n);
  return k != 0 && m > 0 && m <= k;
}
