/*
 * Builds repeatable bar series in which one xorshift state supplies each random draw, so the same
 * kind, count and seed give the same bars. The walk carries its price from bar to bar, and an
 * added or moved draw changes what follows it.
 */
#include "bench/indicators/series.h"

namespace indicators {

namespace {

uint64_t Next(uint64_t& x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

}  // namespace

std::vector<BARDATA> MakeSeries(SeriesKind kind, int bars, uint64_t seed) {
  std::vector<BARDATA> series(static_cast<size_t>(bars > 0 ? bars : 0));
  // Xorshift maps zero to zero, so a zero seed would freeze the walk.
  uint64_t x = seed ? seed : 1;
  int64_t price = kind == SeriesKind::kHuge ? 4000000000ll : 350000;
  for (size_t i = 0; i < series.size(); ++i) {
    BARDATA& b = series[i];
    b.time = MakePackTime(2000 + static_cast<unsigned>(i / 200000), 1 + i / 15000 % 12, 1 + i / 500 % 28,
                          static_cast<unsigned>(i / 60 % 24), static_cast<unsigned>(i % 60));
    const int64_t open = price;
    int64_t step = static_cast<int64_t>(Next(x) % 401) - 200;
    // The short circuit spends this extra draw only for kGapped, whose walk therefore departs from
    // kRandomWalk for the same seed.
    if (kind == SeriesKind::kGapped && Next(x) % 97 == 0) step *= 40;
    price += step;
    if (price < 100) price = 100 + static_cast<int64_t>(Next(x) % 1000);
    // With the cap, the highest top is 4290000149, which still fits a DWORD.
    if (kind == SeriesKind::kHuge && price > 4290000000ll) price = 4290000000ll - static_cast<int64_t>(Next(x) % 5000);
    const int64_t close = price;
    const int64_t top = (open > close ? open : close) + static_cast<int64_t>(Next(x) % 150);
    const int64_t bottom = (open < close ? open : close) - static_cast<int64_t>(Next(x) % 150);
    b.open = static_cast<DWORD>(open);
    b.close = static_cast<DWORD>(close);
    b.high = static_cast<DWORD>(top);
    // A price of 100 less a draw of 149 would give -49, which would wrap as unsigned.
    b.low = static_cast<DWORD>(bottom < 0 ? 0 : bottom);
    b.volume = static_cast<float>(Next(x) % 10000);
    b.amount = b.volume * static_cast<float>(close) / 100;
    b.settlement = b.close;
    if (kind == SeriesKind::kFlat) b.open = b.close = b.high = b.low = b.settlement = 350000;
    if (kind == SeriesKind::kZeroPrice && (i / 50) % 3 == 0) b.open = b.close = b.high = b.low = b.settlement = 0;
  }
  return series;
}

}  // namespace indicators
