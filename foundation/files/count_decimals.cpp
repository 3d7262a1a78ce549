#include "foundation/files/count_decimals.h"

#include <cmath>

namespace {

constexpr int kMostDecimals = 5;
constexpr int kMostTrailingZeros = 8;
// How far, in units of the value itself, a value may lie from a number with a
// given count of decimals and still count as that number.
constexpr double kTolerance = 1e-7;
constexpr double kPowersOfTen[kMostDecimals] = {1.0, 10.0, 100.0, 1000.0, 10000.0};

// Every count is tried on the value itself, so the tolerance is applied once
// rather than carried along repeated multiplications.
bool FitsDecimals(double a, int digits) {
  double scaled = a * kPowersOfTen[digits];
  return std::fabs(scaled - std::round(scaled)) < kTolerance * kPowersOfTen[digits];
}

}  // namespace

int CountDecimals(double value) {
  double a = std::fabs(value);
  if (!(a >= kTolerance) || !std::isfinite(a)) return 0;

  if (!FitsDecimals(a, 0)) {
    for (int digits = 1; digits < kMostDecimals; ++digits) {
      if (FitsDecimals(a, digits)) return digits;
    }
    return kMostDecimals;
  }

  double whole = std::round(a);
  int n = 0;
  while (n > -kMostTrailingZeros && std::fmod(whole, 10.0) == 0.0) {
    whole /= 10.0;
    --n;
  }
  return n;
}
