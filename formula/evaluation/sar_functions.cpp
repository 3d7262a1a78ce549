// SAR and SAR_ZETO: each call site carries its stop-and-reverse state from
// bar to bar; without it the state is decided afresh at the bar.
#include "formula/language/function_args.h"
#include "formula/language/function_procs.h"
#include "formula/evaluation/sar_state.h"

namespace {

double Sar(const CALCCTX& ctx, const CZtIndexFunctionParam* first, bool zeto) {
  const double n = Eval(first, ctx);
  if (!(n > 0) || TruncateToInt(n) == 0) return 0;
  SarArgs args{};
  SarArgsFrom(n, Eval(ArgAt(first, 1), ctx), Eval(ArgAt(first, 2), ctx), args);
  SarState* state = SiteState<SarState>(first);
  if (!state) {
    SarState scratch;
    return scratch.At(zeto, args, ctx.bars, ctx.priceDivisor, ctx.current, false);
  }
  const double sar = state->At(zeto, args, ctx.bars, ctx.priceDivisor, ctx.current, Continues(*state, ctx));
  Reached(*state, ctx, ctx.current);
  return sar;
}

}  // namespace

double FnSar(const CALCCTX& ctx, const CZtIndexFunctionParam* first) { return Sar(ctx, first, false); }
double FnSarZeto(const CALCCTX& ctx, const CZtIndexFunctionParam* first) { return Sar(ctx, first, true); }
