// Any bytes as formula text: Compile either succeeds or reports one error of
// at most 63 bytes whose span lies inside the text; a formula that compiles
// is calculated over a fixed 64-bar series, whole and then update-only.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formula/language/indicator.h"

namespace {

constexpr int kBars = 64;
// Formulas whose look-back functions nest so deep that one calculation
// would take more steps than this are only compiled.
constexpr double kStepBudget = 4e6;

std::vector<BARDATA> FixedBars() {
  std::vector<BARDATA> bars(kBars);
  DWORD price = 5000;
  for (int i = 0; i < kBars; ++i) {
    BARDATA& b = bars[static_cast<size_t>(i)];
    b.time = MakePackTime(2020, 3, 2 + i / 24, i % 24, 0);
    b.open = price;
    price = price + static_cast<DWORD>((i * 7919) % 41) - 20;
    b.close = price;
    b.high = price + 5;
    b.low = price - 5;
    b.volume = static_cast<float>(i * 10);
    b.amount = static_cast<float>(i * 100);
    b.settlement = price;
  }
  return bars;
}

double ExpressionCost(const CZtIndexExpression* e);

double CallCost(const CZtIndexFunction& call) {
  static const char* const kScanning[] = {"BARSLAST", "BARSSINCE", "LONGCROSS", "LLV", "HHV", "SUM",
                                          "COUNT", "MA", "AVEDEV", "DEVSQ", "VAR", "VARP", "STD", "STDP"};
  double args = 1;
  for (int i = 0; i < call.ArgumentCount(); ++i) args += ExpressionCost(call.ArgumentAt(i));
  for (const char* name : kScanning) {
    if (std::strcmp(call.Name(), name) == 0) return args * 2 * kBars;
  }
  return args * 2;
}

double ExpressionCost(const CZtIndexExpression* e) {
  if (!e) return 0;
  double cost = e->TokenCount();
  for (int i = 0; i < e->FunctionCount(); ++i) cost += CallCost(*e->FunctionAt(i));
  return cost;
}

double IndicatorCost(const CZtIndex& index) {
  double cost = 0;
  for (int i = 0; i < index.VariableCount(); ++i) cost += ExpressionCost(index.GetVariable(i)->expression.get());
  for (int i = 0; i < index.DrawCount(); ++i) {
    const CZtIndexDraw* d = index.GetDraw(i);
    cost += ExpressionCost(d->condition.get());
    for (const auto& arg : d->args) cost += ExpressionCost(arg.get());
  }
  return cost * kBars;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<BARDATA> bars = FixedBars();
  static STKNAME instrument = [] {
    STKNAME n{};
    n.priceDivisor = 100;
    return n;
  }();
  // The text ends at the first NUL, as a C string does.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t length = std::strlen(text.c_str());
  CZtIndex index;
  if (!index.Compile(text.c_str())) {
    const size_t message = std::strlen(index.ErrorMessage());
    if (message == 0 || message > 63) std::abort();
    if (index.ErrorPosition() < 0 || index.ErrorLength() < 0 ||
        static_cast<size_t>(index.ErrorPosition()) + static_cast<size_t>(index.ErrorLength()) > length) {
      std::abort();
    }
    if (index.VariableCount() != 0 || index.DrawCount() != 0) std::abort();
    return 0;
  }
  if (IndicatorCost(index) > kStepBudget) return 0;
  index.Calculate(nullptr, 0, 0, &instrument, bars.data(), kBars - 3, false, false);
  index.Calculate(nullptr, 0, 0, &instrument, bars.data(), kBars, false, true);
  if (index.calculatedBars != kBars && !(index.flags & kIndexWholeSeries)) std::abort();
  return 0;
}
