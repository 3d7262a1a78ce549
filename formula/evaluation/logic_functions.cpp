// Logic and comparison, with their evaluation order.
#include "formula/language/function_args.h"
#include "formula/language/function_procs.h"

double FnNot(const CALCCTX& ctx, const CZtIndexFunctionParam* first) { return Eval(first, ctx) == 0 ? 1 : 0; }

// Only the chosen branch is evaluated.
double FnIf(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return Eval(first, ctx) != 0 ? Eval(ArgAt(first, 1), ctx) : Eval(ArgAt(first, 2), ctx);
}

// C only when B <= A.
double FnRange(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const double a = Eval(first, ctx);
  const double b = Eval(ArgAt(first, 1), ctx);
  if (!(b <= a)) return 0;
  return a <= Eval(ArgAt(first, 2), ctx) ? 1 : 0;
}

double FnBetween(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const double a = Eval(first, ctx);
  const double b = Eval(ArgAt(first, 1), ctx);
  const double c = Eval(ArgAt(first, 2), ctx);
  return (b <= a && a <= c) || (c <= a && a <= b) ? 1 : 0;
}
