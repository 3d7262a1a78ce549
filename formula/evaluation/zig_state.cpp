/*
 * Turns a price series into a zigzag line. Build picks the rules for the price kind, and
 * FindPoints walks the bars once, passing each turning point to a Writer whose array ZigState
 * takes over on success. ValueAt then interpolates between the two points around a bar, with a
 * cursor that remembers the last segment used. Build must have succeeded first, since ValueAt
 * reads the first point without a check.
 */
#include "formula/evaluation/zig_state.h"

#include <cstring>

#include "foundation/containers/guarded_heap.h"
#include "formula/language/function_args.h"

namespace {

// The price of a bar as a peak or as a trough for price kind K.
template <DWORD K>
DWORD PointPrice(const BARDATA& bar, bool peak) {
  switch (K) {
    case 0: return bar.open;
    case 1: return bar.high;
    case 2: return bar.low;
    case 4: return peak ? bar.high : bar.low;
    default: return bar.close;
  }
}

// The turning-point rules over a series of at least 3 bars; `sink`
// receives Append(bar, price) and MoveLast(bar, price). A relative change
// from a price of 0 has no value and is never a reversal.
template <DWORD K, class Sink>
void FindPoints(const BARDATA* bars, DWORD n, double t, Sink& sink) {
  const auto Field = [](const BARDATA& bar, bool peak) { return PointPrice<K>(bar, peak); };
  const bool firstIsPeak = K == 4 && bars[1].close < bars[0].close;
  sink.Append(0, Field(bars[0], firstIsPeak));
  sink.Append(1, Field(bars[1], !firstIsPeak));
  DWORD prev = 0;
  DWORD last = 1;
  for (DWORD j = 2; j < n && !sink.failed; ++j) {
    // The direction comes from the closes whatever the price kind, and equal closes count as
    // rising.
    const bool rising = bars[prev].close <= bars[last].close;
    const double from = Field(bars[last], rising);
    const double to = Field(bars[j], !rising);
    const double change = from == 0 ? 0 : (rising ? from - to : to - from) / from;
    // from needs its own test, as a threshold of 0 would accept the 0 set above. With t = 0.05 and
    // a peak of 1000, a bar at 940 gives 0.06 and turns the line; 960 gives 0.04 and does not.
    if (from != 0 && change >= t) {
      sink.Append(j, Field(bars[j], !rising));
      prev = last;
      last = j;
      continue;
    }
    const DWORD beyond = Field(bars[j], rising);
    const DWORD current = Field(bars[last], rising);
    if (rising ? beyond >= current : beyond <= current) {
      sink.MoveLast(j, beyond);
      last = j;
    } else if (j == n - 1) {
      sink.Append(j, Field(bars[j], !rising));
    }
  }
}

// Points appended to a heap array that doubles when full.
struct Writer {
  ZigPoint* points = nullptr;
  DWORD count = 0;
  DWORD capacity = 0;
  bool failed = false;
  void Append(DWORD bar, DWORD price) {
    if (count == capacity && !Grow()) return;
    points[count++] = {bar, price};
  }
  void MoveLast(DWORD bar, DWORD price) {
    if (count != 0) points[count - 1] = {bar, price};
  }
  bool Grow() {
    // Doubling 2^31 wraps to 0, which the test against capacity turns into a failure.
    const DWORD more = capacity ? capacity * 2 : 64;
    auto* grown = more > capacity ? static_cast<ZigPoint*>(MemAlloc(sizeof(ZigPoint) * static_cast<SIZE_T>(more)))
                                  : nullptr;
    if (!grown) {
      failed = true;
      return false;
    }
    if (count != 0) std::memcpy(grown, points, sizeof(ZigPoint) * count);
    MemFree(points);
    points = grown;
    capacity = more;
    return true;
  }
};

template <DWORD K>
void Find(const BARDATA* bars, DWORD n, double t, Writer& writer) {
  FindPoints<K>(bars, n, t, writer);
}

}  // namespace

DWORD ZigKind(double k) {
  // -1 becomes 4294967295 as unsigned and so counts as 3.
  const DWORD kind = static_cast<DWORD>(TruncateToInt(k));
  return kind > 4 ? 3 : kind;
}

ZigState::~ZigState() { MemFree(points_); }

bool ZigState::Build(const BARDATA* bars, DWORD n, DWORD k, double t) {
  Writer writer;
  if (n < 3) {
    // Every bar is a point, with the close for kind 4.
    for (DWORD j = 0; j < n; ++j) {
      writer.Append(j, k == 0 ? bars[j].open : k == 1 ? bars[j].high : k == 2 ? bars[j].low : bars[j].close);
    }
  } else {
    switch (k) {
      case 0: Find<0>(bars, n, t, writer); break;
      case 1: Find<1>(bars, n, t, writer); break;
      case 2: Find<2>(bars, n, t, writer); break;
      case 4: Find<4>(bars, n, t, writer); break;
      default: Find<3>(bars, n, t, writer); break;
    }
  }
  // An empty series also ends here with false. Points from an earlier Build stay in place.
  if (writer.failed || writer.count == 0) {
    MemFree(writer.points);
    return false;
  }
  MemFree(points_);
  points_ = writer.points;
  count_ = writer.count;
  cursor_ = 0;
  return true;
}

double ZigState::ValueAt(DWORD i, DWORD divisor) {
  const double d = divisor ? divisor : 1;
  const ZigPoint* p = points_;
  if (i <= p[0].bar) return p[0].price / d;
  if (i >= p[count_ - 1].bar) return p[count_ - 1].price / d;
  // Going back restarts from the first point. As i lies strictly between the first and last points
  // here, the scan below stops before the end of the array.
  if (cursor_ + 1 >= count_ || p[cursor_].bar > i) cursor_ = 0;
  while (p[cursor_ + 1].bar <= i) ++cursor_;
  const ZigPoint& a = p[cursor_];
  const ZigPoint& b = p[cursor_ + 1];
  // Doubles keep the difference of a falling segment from wrapping below 0.
  const double pa = a.price;
  const double pb = b.price;
  // Points (10, 1000) and (14, 1200) give 1050 at bar 11, or 10.5 with divisor 100.
  return (pa + static_cast<double>(i - a.bar) * (pb - pa) / static_cast<double>(b.bar - a.bar)) / d;
}

void ZigState::Values(DWORD start, DWORD n, DWORD divisor, double* out) {
  for (DWORD j = 0; j < n; ++j) out[j] = ValueAt(start + j, divisor);
}
