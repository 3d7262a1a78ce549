// Bar series for the indicator measurements and oracle checks: a seeded
// xorshift random walk in integer price units (divisor 100), and flat,
// zero-price, gapped and huge-price variants.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/containers/bardata.h"

namespace indicators {

constexpr DWORD kPriceDivisor = 100;

enum class SeriesKind { kRandomWalk, kFlat, kZeroPrice, kGapped, kHuge };

std::vector<BARDATA> MakeSeries(SeriesKind kind, int bars, uint64_t seed = 0x9E3779B97F4A7C15ull);

}  // namespace indicators
