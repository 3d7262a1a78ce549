// The sums behind SUM, COUNT, MA and the statistics, kept so that their
// rounding stays within what summing the window's own values can give.
//
// A window sum that adds each entering value and subtracts each leaving one
// keeps the rounding of every value that ever passed through it: one value
// 1e16 times the others swamps the sum, and the small values it swallowed
// are gone for good once it leaves. So no sum here ever subtracts a value.
// Bars are grouped in blocks of k (bars bk .. bk + k - 1); the window of k
// bars ending at bar i covers the end of the block of its first bar a and the
// start of bar i's block. Its sum is the suffix sum of the first part (added
// from the block's end back to a) plus the prefix sum of the second (added
// from the block's start on to i): values of the window only, each part
// added up once, and the same additions whether a pass stepped from bar 0,
// started at bar i or computed the window afresh.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/win/winapi.h"

// First bar of the block of bar i (blocks of k >= 1 bars).
inline DWORD BlockStart(int32_t k, DWORD i) { return i - i % static_cast<DWORD>(k); }

// The window a..i of length k >= 1 spans two blocks: its sum is a suffix sum
// of a's block plus a prefix sum of i's block.
inline bool SplitWindow(int32_t k, DWORD a, DWORD i) { return k >= 1 && BlockStart(k, a) != BlockStart(k, i); }

// Last bar of the block of bar a when the window a..i is split (it lies
// before i, so it cannot overflow).
inline DWORD BlockEnd(int32_t k, DWORD a) { return BlockStart(k, a) + static_cast<DWORD>(k) - 1; }

// x(from) + ... + x(to), added from `from` on, starting from 0.
template <typename Value>
double PrefixSum(Value x, DWORD from, DWORD to) {
  double sum = 0;
  for (DWORD bar = from;; ++bar) {
    sum += x(bar);
    if (bar == to) return sum;
  }
}

// x(from) + (x(from + 1) + ... + (x(to) + 0)), added from `to` back.
template <typename Value>
double SuffixSum(Value x, DWORD from, DWORD to) {
  double sum = 0;
  for (DWORD bar = to;; --bar) {
    sum = x(bar) + sum;
    if (bar == from) return sum;
  }
}

// The sum of the window a..i of length k (0: all bars, a = 0) computed
// afresh, as the running state gives it.
template <typename Value>
double WindowSum(Value x, int32_t k, DWORD a, DWORD i) {
  if (!SplitWindow(k, a, i)) return PrefixSum(x, a, i);
  const DWORD end = BlockEnd(k, a);
  return SuffixSum(x, a, end) + PrefixSum(x, end + 1, i);
}

// Adds x to sum with the rounding error carried in `carry` (Neumaier).
inline void CompensatedAdd(double& sum, double& carry, double x) {
  const double t = sum + x;
  carry += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
  sum = t;
}

// The sum of squared deviations of all values so far, one value at a time:
// sums of x - K and (x - K)^2 with K the first value, each compensated. The
// first value is a value of the series, so the mean lies no further from K
// than the deviations reach and the difference of the two sums loses few
// bits; a one-pass Σx² - (Σx)²/n loses all of them when the values are
// large beside their spread (1e8 and 1e8 + 1). Any NaN or infinity makes
// the result NaN, as a two-pass scan does.
struct ShiftedMoments {
  double shift = 0;
  DWORD count = 0;
  double sum = 0, sumCarry = 0;
  double squares = 0, squaresCarry = 0;

  void Add(double x) {
    if (count == 0) shift = x;
    ++count;
    const double d = x - shift;
    CompensatedAdd(sum, sumCarry, d);
    CompensatedAdd(squares, squaresCarry, d * d);
  }
  double DevSq() const {
    if (count == 0) return 0;
    const double s = sum + sumCarry;
    const double devsq = (squares + squaresCarry) - s * s / static_cast<double>(count);
    return devsq < 0 ? 0 : devsq;
  }
};
