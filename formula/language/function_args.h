// Helpers of the built-in function procedures: reaching and evaluating
// arguments, bar prices, truncation.
#pragma once

#include <cmath>
#include <cstdint>

#include "formula/language/expression.h"

// The k-th argument (0-based) along the chain; null past the end.
inline const CZtIndexFunctionParam* ArgAt(const CZtIndexFunctionParam* first, int k) {
  while (first && k-- > 0) first = first->next;
  return first;
}

// The argument at the context's bar; 0 for a missing argument.
inline double Eval(const CZtIndexFunctionParam* arg, const CALCCTX& ctx) { return arg ? arg->Evaluate(ctx) : 0; }

// The argument at bar j: a copy of the context with only the bar changed.
inline double EvalAtBar(const CZtIndexFunctionParam* arg, const CALCCTX& ctx, DWORD bar) {
  CALCCTX other = ctx;
  other.current = bar;
  return Eval(arg, other);
}

// Truncation toward zero to 32 bits, saturating at the ends; NaN gives 0.
inline int32_t TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

inline const BARDATA& CurrentBar(const CALCCTX& ctx) { return ctx.bars[ctx.current]; }

// A price field in price units as a price.
inline double Price(DWORD field, const CALCCTX& ctx) {
  return static_cast<double>(field) / static_cast<double>(ctx.priceDivisor ? ctx.priceDivisor : 1);
}
