// Bar fields and the position of the current bar.
#include "formula/language/function_args.h"
#include "formula/language/function_procs.h"

double FnClose(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return Price(CurrentBar(ctx).close, ctx); }
double FnOpen(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return Price(CurrentBar(ctx).open, ctx); }
double FnHigh(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return Price(CurrentBar(ctx).high, ctx); }
double FnLow(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return Price(CurrentBar(ctx).low, ctx); }
double FnSettle(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return Price(CurrentBar(ctx).settlement, ctx); }
// Volume and amount are returned as stored; the price divisor applies to prices only.
double FnVol(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return CurrentBar(ctx).volume; }
double FnAmount(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return CurrentBar(ctx).amount; }

double FnIsUp(const CALCCTX& ctx, const CZtIndexFunctionParam*) {
  // The raw integer fields are compared. Both would be divided by the same divisor, so the order
  // is the same, and equality in FnIsEqual stays exact.
  return CurrentBar(ctx).close > CurrentBar(ctx).open ? 1 : 0;
}
double FnIsEqual(const CALCCTX& ctx, const CZtIndexFunctionParam*) {
  return CurrentBar(ctx).close == CurrentBar(ctx).open ? 1 : 0;
}
double FnIsDown(const CALCCTX& ctx, const CZtIndexFunctionParam*) {
  return CurrentBar(ctx).close < CurrentBar(ctx).open ? 1 : 0;
}
double FnIsLastBar(const CALCCTX& ctx, const CZtIndexFunctionParam*) {
  // The last bar is the end of the range being computed. Adding to current avoids barCount - 1,
  // which would wrap at zero.
  return ctx.current + 1 == ctx.barCount ? 1 : 0;
}
double FnBarPos(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return static_cast<double>(ctx.current) + 1; }
double FnBarStatus(const CALCCTX& ctx, const CZtIndexFunctionParam*) {
  // The first bar is tested before the last, so a range of a single bar gives 1, not 2.
  if (ctx.current == 0) return 1;
  return ctx.current + 1 == ctx.barCount ? 2 : 0;
}
// The optional argument is never evaluated.
double FnBarsCount(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return ctx.barCount; }
