// SMA, DMA and EMA: each call site steps its recursion one bar at a time;
// without a usable state the recursion runs from bar 0.
#include "formula/language/function_args.h"
#include "formula/language/function_procs.h"
#include "formula/evaluation/recursive_state.h"

namespace {

// The state of this call site when it can step to the current bar.
RecurState* Ready(RecurState* state, const CALCCTX& ctx) {
  // Bar 0 has no earlier value to step from; the callers then take their full run, whose loop is
  // empty there and leaves the first argument's value.
  if (!state || ctx.current == 0) return nullptr;
  if (Continues(*state, ctx)) return state;
  // Going back to the bar before the current one drops later history, so the current bar is
  // stepped again from its predecessor and not from its own old result.
  return MayResume(*state, ctx, ctx.current) && state->Rewind(ctx.current - 1) ? state : nullptr;
}

// Records y for the next bar's step and passes it through. Callers hand in the site's state even
// when Ready refused it, so a full run makes it usable again.
double Keep(RecurState* state, const CALCCTX& ctx, double y) {
  if (state) {
    state->Set(ctx.current, y);
    state->calcId = ctx.calcId;
  }
  return y;
}

// The length is read at the bar being stepped, so it may vary from bar to bar.
int32_t EmaLength(const CZtIndexFunctionParam* n, const CALCCTX& ctx, DWORD bar) {
  return TruncateToInt(EvalAtBar(n, ctx, bar));
}

}  // namespace

double FnSma(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  int32_t k = 0;
  const double n = Eval(ArgAt(first, 1), ctx);
  const double m = Eval(ArgAt(first, 2), ctx);
  if (!SmaWeights(n, m, k)) return 0;
  RecurState* state = SiteState<RecurState>(first);
  // With k = 3, m = 1, a previous value of 9 and a new one of 12, the step gives (12 + 2 * 9) / 3
  // = 10.
  if (RecurState* ready = Ready(state, ctx)) return Keep(state, ctx, SmaStep(Eval(first, ctx), ready->y, k, m));
  double y = EvalAtBar(first, ctx, 0);
  for (DWORD j = 1; j <= ctx.current; ++j) y = SmaStep(EvalAtBar(first, ctx, j), y, k, m);
  return Keep(state, ctx, y);
}

double FnDma(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const CZtIndexFunctionParam* weight = ArgAt(first, 1);
  // A weight outside the range carries y forward unchanged, and the first argument is not
  // evaluated at that bar.
  auto step = [&](DWORD j, double y) {
    const double a = EvalAtBar(weight, ctx, j);
    return DmaWeightApplies(a) ? DmaStep(EvalAtBar(first, ctx, j), y, a) : y;
  };
  RecurState* state = SiteState<RecurState>(first);
  if (RecurState* ready = Ready(state, ctx)) return Keep(state, ctx, step(ctx.current, ready->y));
  double y = EvalAtBar(first, ctx, 0);
  for (DWORD j = 1; j <= ctx.current; ++j) y = step(j, y);
  return Keep(state, ctx, y);
}

double FnEma(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const CZtIndexFunctionParam* length = ArgAt(first, 1);
  RecurState* state = SiteState<RecurState>(first);
  if (RecurState* ready = Ready(state, ctx)) {
    return Keep(state, ctx, EmaStep(Eval(first, ctx), ready->y, EmaLength(length, ctx, ctx.current)));
  }
  // The first bar's value seeds the recursion. From 10, a value of 12 with length 3 gives (24 +
  // 20) / 4 = 11.
  double y = EvalAtBar(first, ctx, 0);
  for (DWORD j = 1; j <= ctx.current; ++j) y = EmaStep(EvalAtBar(first, ctx, j), y, EmaLength(length, ctx, j));
  return Keep(state, ctx, y);
}
