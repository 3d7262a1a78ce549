// Helpers of the formula tests: bar series and compiling and calculating a
// formula over them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/language/indicator.h"

namespace kxtest {

// Bar i closes at closes[i] (price units, divisor 1) and opens at opens[i]
// (or the close); high and low are max/min + 1; volume i + 1; one bar a
// minute from 2006-01-02 09:00.
inline std::vector<BARDATA> MakeBars(const std::vector<DWORD>& closes, const std::vector<DWORD>& opens = {}) {
  std::vector<BARDATA> bars;
  for (size_t i = 0; i < closes.size(); ++i) {
    BARDATA b{};
    const unsigned minute = static_cast<unsigned>(i);
    b.time = MakePackTime(2006, 1, 2, 9 + minute / 60 % 15, minute % 60);
    b.close = closes[i];
    b.open = i < opens.size() ? opens[i] : closes[i];
    b.high = (b.close > b.open ? b.close : b.open) + 1;
    b.low = (b.close < b.open ? b.close : b.open) - 1;
    b.volume = static_cast<float>(i + 1);
    b.amount = static_cast<float>(10 * (i + 1));
    b.settlement = b.close;
    bars.push_back(b);
  }
  return bars;
}

// A series of n bars with a deterministic up-and-down walk.
inline std::vector<BARDATA> WalkBars(int n, unsigned seed = 7) {
  std::vector<DWORD> closes;
  std::vector<DWORD> opens;
  unsigned x = seed;
  DWORD price = 1000;
  for (int i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    opens.push_back(price);
    price = price + (x >> 16) % 21 - 10;
    closes.push_back(price);
  }
  return MakeBars(closes, opens);
}

inline STKNAME MakeInstrument(DWORD divisor = 1) {
  STKNAME name{};
  name.priceDivisor = divisor;
  return name;
}

inline const STKNAME& UnitInstrument() {
  static const STKNAME name = MakeInstrument();
  return name;
}

// Calculates the whole series.
inline void CalculateAll(CZtIndex& index, const std::vector<BARDATA>& bars, bool updateOnly = false,
                         const STKNAME* instrument = &UnitInstrument()) {
  index.Calculate(nullptr, 0, 0, instrument, bars.data(), static_cast<DWORD>(bars.size()), false, updateOnly);
}

// The values of output n after calculating the formula over the bars.
inline std::vector<double> OutputValues(const std::string& formula, const std::vector<BARDATA>& bars, int n = 0) {
  CZtIndex index;
  if (!index.Compile(formula.c_str())) {
    ADD_FAILURE() << "compile failed at " << index.ErrorPosition() << ": " << formula;
    return {};
  }
  CalculateAll(index, bars);
  std::vector<double> values;
  const CZtIndexVariable* output = index.GetVariable(n);
  for (size_t i = 0; i < bars.size(); ++i) values.push_back(output ? output->GetValue(static_cast<DWORD>(i)) : -999);
  return values;
}

}  // namespace kxtest
