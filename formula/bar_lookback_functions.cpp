// Functions that evaluate their arguments at other bars by moving the
// current bar of a copy of the context.
#include "formula/function_args.h"
#include "formula/function_procs.h"

double FnRef(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const double n = Eval(ArgAt(first, 1), ctx);
  if (n < 0) return 0;
  const int32_t k = TruncateToInt(n);
  const DWORD bar = static_cast<DWORD>(k) < ctx.current ? ctx.current - static_cast<DWORD>(k) : 0;
  return EvalAtBar(first, ctx, bar);
}

// The previous bar must have A < B before the current bar is looked at.
double FnCross(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  if (ctx.current == 0) return 0;
  const CZtIndexFunctionParam* b = ArgAt(first, 1);
  const DWORD previous = ctx.current - 1;
  if (!(EvalAtBar(first, ctx, previous) < EvalAtBar(b, ctx, previous))) return 0;
  return Eval(first, ctx) >= Eval(b, ctx) ? 1 : 0;
}

// A < B on each of the k bars before, stopping at the first that fails.
double FnLongCross(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const CZtIndexFunctionParam* b = ArgAt(first, 1);
  const DWORD k = static_cast<DWORD>(TruncateToInt(Eval(ArgAt(first, 2), ctx)));
  if (k == 0 || k > ctx.current) return 0;
  for (DWORD j = ctx.current - k; j < ctx.current; ++j) {
    if (!(EvalAtBar(first, ctx, j) < EvalAtBar(b, ctx, j))) return 0;
  }
  return Eval(first, ctx) >= Eval(b, ctx) ? 1 : 0;
}

// Bars since the last earlier bar where X held; i when none did.
double FnBarsLast(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  for (DWORD j = ctx.current; j-- > 0;) {
    if (EvalAtBar(first, ctx, j) != 0) return ctx.current - j;
  }
  return ctx.current;
}

// Bars since the first earlier bar where X held; 0 when none did.
double FnBarsSince(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  for (DWORD j = 0; j < ctx.current; ++j) {
    if (EvalAtBar(first, ctx, j) != 0) return ctx.current - j;
  }
  return 0;
}
