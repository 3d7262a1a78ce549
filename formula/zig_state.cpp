/*
 * Reduces a bar series to the turning points where the price reverses by at least a given
 * fraction, and reads values off the straight lines between them. Build runs the same pass twice,
 * first to count the points and then to write them into an array of exactly that size. ValueAt
 * needs a successful Build and keeps a cursor between calls, so asking for bars in ascending order
 * avoids repeated searches.
 */
#include "formula/zig_state.h"

#include "foundation/guarded_heap.h"
#include "formula/function_args.h"

namespace {

DWORD Field(const BARDATA& bar, DWORD k, bool peak) {
  switch (k) {
    case 0: return bar.open;
    case 1: return bar.high;
    case 2: return bar.low;
    case 4: return peak ? bar.high : bar.low;
    default: return bar.close;
  }
}

// One pass of the turning-point rules; `sink` receives Append(bar, price)
// and MoveLast(bar, price). A relative change from a price of 0 has no
// value and is never a reversal.
template <class Sink>
void FindPoints(const BARDATA* bars, DWORD n, DWORD k, double t, Sink& sink) {
  // Too few bars for a reversal: each one becomes a point, and kind 4 uses the close.
  if (n < 3) {
    for (DWORD j = 0; j < n; ++j) sink.Append(j, Field(bars[j], k == 4 ? 3 : k, true));
    return;
  }
  const bool firstIsPeak = k == 4 && bars[1].close < bars[0].close;
  sink.Append(0, Field(bars[0], k, firstIsPeak));
  sink.Append(1, Field(bars[1], k, !firstIsPeak));
  DWORD prev = 0;
  DWORD last = 1;
  for (DWORD j = 2; j < n; ++j) {
    const bool rising = bars[prev].close <= bars[last].close;
    const double from = Field(bars[last], k, rising);
    const double to = Field(bars[j], k, !rising);
    // With the last peak at 100 and t = 0.1, a price of 89 gives 0.11 and starts a new leg.
    const double change = from == 0 ? 0 : (rising ? from - to : to - from) / from;
    if (from != 0 && change >= t) {
      sink.Append(j, Field(bars[j], k, !rising));
      prev = last;
      last = j;
      continue;
    }
    const DWORD beyond = Field(bars[j], k, rising);
    const DWORD current = Field(bars[last], k, rising);
    // An equal price also moves the point, so the latest of equal extremes wins.
    if (rising ? beyond >= current : beyond <= current) {
      sink.MoveLast(j, beyond);
      last = j;
    } else if (j == n - 1) {
      // The last bar becomes a point even without a reversal, so the line reaches the end of the
      // series.
      sink.Append(j, Field(bars[j], k, !rising));
    }
  }
}

struct Counter {
  DWORD count = 0;
  void Append(DWORD, DWORD) { ++count; }
  void MoveLast(DWORD, DWORD) {}
};

struct Writer {
  ZigPoint* points;
  DWORD count = 0;
  void Append(DWORD bar, DWORD price) { points[count++] = {bar, price}; }
  void MoveLast(DWORD bar, DWORD price) { points[count - 1] = {bar, price}; }
};

}  // namespace

DWORD ZigKind(double k) {
  const DWORD kind = static_cast<DWORD>(TruncateToInt(k));
  return kind > 4 ? 3 : kind;
}

ZigState::~ZigState() { MemFree(points_); }

bool ZigState::Build(const BARDATA* bars, DWORD n, DWORD k, double t) {
  if (count_ == 0) {
    Counter counter;
    FindPoints(bars, n, k, t, counter);
    count_ = counter.count;
  }
  if (count_ == 0) return false;
  points_ = static_cast<ZigPoint*>(MemAlloc(sizeof(ZigPoint) * static_cast<SIZE_T>(count_)));
  if (!points_) return false;
  Writer writer{points_};
  FindPoints(bars, n, k, t, writer);
  cursor_ = 0;
  return true;
}

double ZigState::ValueAt(DWORD i, DWORD divisor) {
  const double d = divisor ? divisor : 1;
  const ZigPoint* p = points_;
  if (i <= p[0].bar) return p[0].price / d;
  if (i >= p[count_ - 1].bar) return p[count_ - 1].price / d;
  // Going back to an earlier bar restarts the search from the first point.
  if (cursor_ + 1 >= count_ || p[cursor_].bar > i) cursor_ = 0;
  while (p[cursor_ + 1].bar <= i) ++cursor_;
  const ZigPoint& a = p[cursor_];
  const ZigPoint& b = p[cursor_ + 1];
  // Doubles keep the difference signed on a falling leg. From 10 at bar 0 to 20 at bar 4, bar 1
  // gives 12.5 before the divisor.
  const double pa = a.price;
  const double pb = b.price;
  return (pa + static_cast<double>(i - a.bar) * (pb - pa) / static_cast<double>(b.bar - a.bar)) / d;
}
