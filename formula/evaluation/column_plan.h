// ColumnPlan: an expression evaluated a block of bars at a time instead of
// bar by bar, with the same values and the same call-site states.
//
// Each node fills the values of a range of bars, and is asked for
// consecutive ranges, so the functions with state step through the bars
// exactly as the bar-by-bar evaluation makes them. The operand of an
// operator that the bar-by-bar evaluation may skip (the right leaf of AND /
// OR, the left leaf of "/") is computed for every bar only when that gives
// the same values and states; otherwise it is evaluated bar by bar where it
// is needed. Expressions that read the output under work, whose earlier
// values only exist bar by bar, have no plan, and neither have expressions
// whose operator tree is too deep for the recursive nodes.
#pragma once

#include <memory>

#include "formula/evaluation/calc_context.h"

class CZtIndexExpression;
class ColumnNode;

class ColumnPlan {
 public:
  ~ColumnPlan();
  // Null when the expression must be evaluated bar by bar.
  static std::unique_ptr<ColumnPlan> Build(const CZtIndexExpression& expression);
  // values[0 .. count) = the expression at bars ctx.current ..
  // ctx.current + count - 1, in one pass of calculation id ctx.calcId.
  void Compute(const CALCCTX& ctx, DWORD count, double* values);

 private:
  struct Shared;
  ColumnPlan();
  // Columns that several nodes read; declared first, destroyed last.
  std::unique_ptr<Shared> shared_;
  std::unique_ptr<ColumnNode> root_;
};
