// BarExtreme: the highest or lowest of one price field of the bars over a
// window [lo, hi] whose ends move forward from one query to the next, in
// constant time per bar (a monotonic queue); a window that moves back is
// built afresh.
#pragma once

#include "foundation/containers/bardata.h"
#include "formula/evaluation/grow_ring.h"

class BarExtreme {
 public:
  BarExtreme(DWORD BARDATA::*field, bool highest) : field_(field), highest_(highest) {}

  void Reset() { fresh_ = true; }
  // Windows of at most this many bars are scanned.
  static constexpr DWORD kScanLimit = 32;

  // The extreme over bars lo..hi (lo <= hi).
  DWORD Query(const BARDATA* bars, DWORD lo, DWORD hi) {
    if (hi - lo < kScanLimit) return Scan(bars, lo, hi);
    if (fresh_ || bars != bars_ || lo < lo_ || hi + 1 < next_) {
      queue_.Clear();
      bars_ = bars;
      next_ = lo;
      fresh_ = false;
    }
    lo_ = lo;
    for (; next_ <= hi; ++next_) {
      const DWORD v = bars[next_].*field_;
      while (!queue_.Empty() && !Beats(bars[queue_.Back()].*field_, v)) queue_.PopBack();
      if (!queue_.PushBack(next_)) return Scan(bars, lo, hi);
    }
    while (queue_.Front() < lo) queue_.PopFront();
    return bars[queue_.Front()].*field_;
  }

 private:
  bool Beats(DWORD a, DWORD b) const { return highest_ ? a > b : a < b; }
  DWORD Scan(const BARDATA* bars, DWORD lo, DWORD hi) {
    fresh_ = true;
    DWORD best = bars[lo].*field_;
    for (DWORD j = lo + 1; j <= hi; ++j) {
      if (Beats(bars[j].*field_, best)) best = bars[j].*field_;
    }
    return best;
  }

  DWORD BARDATA::*field_;
  bool highest_;
  bool fresh_ = true;
  const BARDATA* bars_ = nullptr;
  DWORD lo_ = 0;
  DWORD next_ = 0;  // the first bar not yet in the queue
  GrowRing<DWORD> queue_;
};
