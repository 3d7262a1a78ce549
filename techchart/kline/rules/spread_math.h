// The spread analysis's outputs from the two legs' prices, bar by bar over
// the partner's bars.
#pragma once

#include "platform/win/winapi.h"

constexpr int kSpreadRatio = 0;
constexpr int kSpreadDifference = 1;
constexpr int kSpreadBoth = 2;
// The least span of a spread range, so a constant series still has a scale.
constexpr double kSpreadMinimumSpan = 0.0001;

// The two prices of one partner bar, each over its own price divisor; both
// 1.0 when the chart has no bar at the partner bar's time.
struct SpreadPair {
  double own = 1.0;
  double partner = 1.0;
};

// own / partner, 0 for a zero partner.
double SpreadRatio(const SpreadPair& pair);

// first[i] (and second[i] in mode 2) for each of the count pairs. Mode 0:
// the ratio; mode 1: the difference; mode 2: the difference in first and the
// ratio in second, rescaled onto the difference's range. ranges[0] and
// ranges[1] receive the difference's and the ratio's minimum and maximum in
// mode 2, each at least kSpreadMinimumSpan wide; other modes leave them.
void ComputeSpreadOutputs(int mode, const SpreadPair* pairs, DWORD count, double* first, double* second,
                          double ranges[2][2]);
