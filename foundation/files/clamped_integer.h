// Floats from the server (tick volumes, open interest, ranking values) and
// the values derived from them, as integers. Such a float can be NaN, infinite or
// far beyond any integer, and a plain cast of those is undefined; every
// conversion of them goes through here.
#pragma once

#include <cmath>
#include <limits>

// `value` cut toward zero as a cast cuts it; NaN gives 0 and a value beyond
// the range of Int the nearest end of it (so a negative volume is 0 lots).
template <typename Int>
Int ClampedInteger(double value) {
  using Limits = std::numeric_limits<Int>;
  if (std::isnan(value)) return 0;
  // 2^digits is the first whole number above the largest Int; below the
  // smallest Int by one or more nothing converts.
  if (value >= std::ldexp(1.0, Limits::digits)) return Limits::max();
  if (value <= static_cast<double>(Limits::min()) - 1.0) return Limits::min();
  return static_cast<Int>(value);
}
