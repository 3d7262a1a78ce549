// Two doubles in one vector register (a GCC / Clang vector extension), for
// the loops over blocks of values: the same IEEE arithmetic per element, two
// elements per instruction.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/win/winapi.h"

using Lanes = double __attribute__((vector_size(16)));

inline Lanes LoadLanes(const double* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void StoreLanes(double* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

// `value` as a double or in both lanes, as T is.
template <typename T>
inline T Splat(double value) {
  if constexpr (std::is_same_v<T, double>) {
    return value;
  } else {
    return T{value, value};
  }
}

// out[j] = op(l[j], r[j]) for j < n; op is generic over double and Lanes
// (a comparison of Lanes gives a lane mask that ?: takes). out may be l or r.
template <typename Op>
inline void MapLanes(const double* l, const double* r, double* out, DWORD n, Op op) {
  DWORD j = 0;
  for (; j + 2 <= n; j += 2) StoreLanes(out + j, op(LoadLanes(l + j), LoadLanes(r + j)));
  for (; j < n; ++j) out[j] = op(l[j], r[j]);
}
