// Functions that evaluate their arguments at other bars by moving the
// current bar of a copy of the context.
#include "formula/evaluation/call_site.h"
#include "formula/language/function_args.h"
#include "formula/language/function_procs.h"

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

namespace {

// The bar of the last (BARSLAST) or first (BARSSINCE) earlier bar where X
// held, as known at `lastBar`, for the last few bars.
struct Found {
  bool any = false;
  DWORD bar = 0;
};

class SinceState : public CallSiteState {
 public:
  Found found;
  void Set(DWORD bar) {
    lastBar = bar;
    history_.Record(bar, found);
  }
  bool Rewind(DWORD bar) {
    const Found* at = history_.At(bar);
    if (!at) return false;
    found = *at;
    lastBar = bar;
    history_.TruncateAfter(bar);
    return true;
  }

 private:
  BarHistory<Found> history_;
};

// Brings the call site's finding to the current bar: from its state by
// looking at X on the bar before, or by `scan` over the earlier bars.
template <class Scan>
Found Since(const CALCCTX& ctx, const CZtIndexFunctionParam* first, bool keepFirst, Scan scan) {
  SinceState* state = SiteState<SinceState>(first);
  const DWORD i = ctx.current;
  Found found;
  if (state && (Continues(*state, ctx) || (MayResume(*state, ctx, i) && state->Rewind(i - 1)))) {
    found = state->found;
    if (!(keepFirst && found.any) && EvalAtBar(first, ctx, i - 1) != 0) found = {true, i - 1};
  } else {
    found = scan();
  }
  if (state) {
    state->found = found;
    state->Set(i);
    state->calcId = ctx.calcId;
  }
  return found;
}

}  // namespace

// Bars since the last earlier bar where X held; i when none did.
double FnBarsLast(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const Found found = Since(ctx, first, false, [&]() -> Found {
    for (DWORD j = ctx.current; j-- > 0;) {
      if (EvalAtBar(first, ctx, j) != 0) return {true, j};
    }
    return {};
  });
  return found.any ? ctx.current - found.bar : ctx.current;
}

// Bars since the first earlier bar where X held; 0 when none did.
double FnBarsSince(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const Found found = Since(ctx, first, true, [&]() -> Found {
    for (DWORD j = 0; j < ctx.current; ++j) {
      if (EvalAtBar(first, ctx, j) != 0) return {true, j};
    }
    return {};
  });
  return found.any ? ctx.current - found.bar : 0;
}
