// Six textbook indicators, each as its formula and as plain hand-written
// loops (one per output line, in formula order) with the same arithmetic as
// the formula functions: the loops are the exact oracle of the engine's
// results and the baseline of its speed.
#pragma once

#include <vector>

#include "foundation/containers/bardata.h"

namespace indicators {

// One vector of values per output of the formula, hidden ones included.
using Lines = std::vector<std::vector<double>>;

struct Indicator {
  const char* name;
  const char* formula;
  void (*loop)(const BARDATA* bars, DWORD n, DWORD divisor, Lines& out);
};

constexpr int kIndicatorCount = 6;
extern const Indicator kIndicators[kIndicatorCount];

}  // namespace indicators
