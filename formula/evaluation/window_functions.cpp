// Window and statistics functions over the last N bars. Each call site keeps
// its window from one bar to the next (window_state.h); without a usable
// state the window is evaluated afresh.
#include <cmath>
#include <vector>

#include "formula/language/function_args.h"
#include "formula/language/function_procs.h"
#include "formula/evaluation/window_state.h"

namespace {

// X at bars a..i, in that order.
std::vector<double> ValuesOver(const CZtIndexFunctionParam* x, const CALCCTX& ctx, DWORD a, DWORD i) {
  std::vector<double> values;
  values.reserve(i - a + 1);
  for (DWORD j = a; j <= i; ++j) values.push_back(EvalAtBar(x, ctx, j));
  return values;
}

// The window length at the current bar: N truncated, saturating; false when
// N < 0, which makes the result 0.
bool Length(const CALCCTX& ctx, const CZtIndexFunctionParam* first, int32_t& k) {
  const double n = Eval(ArgAt(first, 1), ctx);
  if (n < 0) return false;
  k = TruncateToInt(n);
  return true;
}

// Runs the call site's state (continuing, taken up again, or started
// afresh), or computes the window afresh without one. Start and Afresh take
// X over the window.
template <class State, class Start, class Afresh>
double RunWindow(const CALCCTX& ctx, const CZtIndexFunctionParam* first, int32_t k, Start start, Afresh afresh) {
  const DWORD i = ctx.current;
  State* state = SiteState<State>(first);
  double result;
  if (state && state->Length() == k &&
      (Continues(*state, ctx) || (MayResume(*state, ctx, i) && state->Rewind(i - 1)))) {
    result = state->Step(Eval(first, ctx));
  } else {
    const std::vector<double> x = ValuesOver(first, ctx, WindowStart(k, i), i);
    result = state ? start(*state, x) : afresh(x);
  }
  if (!state) return result;
  state->calcId = ctx.calcId;
  if (state->broken) result = afresh(ValuesOver(first, ctx, WindowStart(k, i), i));
  return result;
}

double Window(const CALCCTX& ctx, const CZtIndexFunctionParam* first, WindowFold fold) {
  int32_t k = 0;
  if (!Length(ctx, first, k)) return 0;
  return RunWindow<WindowState>(
      ctx, first, k,
      [&](WindowState& s, const std::vector<double>& x) {
        return s.Start(fold, k, ctx.current, x.data(), static_cast<DWORD>(x.size()));
      },
      [&](const std::vector<double>& x) {
        return FoldWindow(fold, k, ctx.current, x.data(), static_cast<DWORD>(x.size()));
      });
}

double Statistic(const CALCCTX& ctx, const CZtIndexFunctionParam* first, StatKind kind) {
  int32_t k = 0;
  if (!Length(ctx, first, k)) return 0;
  return RunWindow<StatState>(
      ctx, first, k,
      [&](StatState& s, const std::vector<double>& x) {
        return s.Start(kind, k, ctx.current, x.data(), static_cast<DWORD>(x.size()));
      },
      [&](const std::vector<double>& x) { return StatWindow(kind, k, x.data(), static_cast<DWORD>(x.size())); });
}

}  // namespace

double FnLlv(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return Window(ctx, first, WindowFold::kLowest);
}
double FnHhv(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return Window(ctx, first, WindowFold::kHighest);
}
double FnSum(const CALCCTX& ctx, const CZtIndexFunctionParam* first) { return Window(ctx, first, WindowFold::kSum); }
double FnCount(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return Window(ctx, first, WindowFold::kCount);
}
double FnMa(const CALCCTX& ctx, const CZtIndexFunctionParam* first) { return Window(ctx, first, WindowFold::kMean); }
double FnAveDev(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return Statistic(ctx, first, StatKind::kAveDev);
}
double FnDevSq(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return Statistic(ctx, first, StatKind::kDevSq);
}
double FnVar(const CALCCTX& ctx, const CZtIndexFunctionParam* first) { return Statistic(ctx, first, StatKind::kVar); }
double FnVarP(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return Statistic(ctx, first, StatKind::kVarP);
}
double FnStd(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const double v = FnVar(ctx, first);
  return v > 0 ? std::sqrt(v) : 0;
}
double FnStdP(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const double v = FnVarP(ctx, first);
  return v > 0 ? std::sqrt(v) : 0;
}
