// ZIG's turning points over a whole series, built once per calculation at
// the call site's first call, and its line through them.
#pragma once

#include "foundation/containers/bardata.h"
#include "formula/evaluation/call_site.h"

struct ZigPoint {
  DWORD bar;
  DWORD price;  // price units
};

class ZigState : public CallSiteState {
 public:
  ~ZigState() override;

  // Finds the turning points of bars[0..n) for price kind k (0 open, 1 high,
  // 2 low, 3 close, 4 high as a peak and low as a trough) and threshold t (a
  // fraction). False when memory for them runs out.
  bool Build(const BARDATA* bars, DWORD n, DWORD k, double t);
  bool Built() const { return points_ != nullptr; }
  // The line at bar i, as a price. Consecutive bars cost constant time.
  double ValueAt(DWORD i, DWORD divisor);
  // out[j] = ValueAt(start + j) for j < n.
  void Values(DWORD start, DWORD n, DWORD divisor, double* out);

 private:
  ZigPoint* points_ = nullptr;
  DWORD count_ = 0;
  DWORD cursor_ = 0;
};

// K as the price kind: truncated, taken as unsigned, above 4 counted as 3.
DWORD ZigKind(double k);
