// Window and statistics functions over the last N bars, evaluated afresh at
// every bar (the window's values are not kept from one bar to the next).
#include <cmath>

#include "formula/function_args.h"
#include "formula/function_procs.h"

namespace {

// The first bar of the window at the current bar; false when N < 0. N = 0
// (and 0 <= N < 1) is the whole series so far.
bool WindowStart(const CALCCTX& ctx, const CZtIndexFunctionParam* first, DWORD& start) {
  // N is itself an expression, evaluated at the current bar, so the window's length may differ
  // from bar to bar.
  const double n = Eval(ArgAt(first, 1), ctx);
  // Written as a negation so that a NaN is refused along with negative numbers.
  if (!(n >= 0)) return false;
  const DWORD k = static_cast<DWORD>(TruncateToInt(n));
  // At bar 10 with N = 5 the start is 10 - 5 + 1 = 6, giving bars 6 to 10. An N beyond the bars so
  // far begins at 0; testing that first keeps the unsigned subtraction from wrapping.
  start = k == 0 || k > ctx.current ? 0 : ctx.current - k + 1;
  return true;
}

// The fold gets the running result, the bar's value and a flag for the window's first bar. Minimum
// and maximum need the flag, because the initial 0 is not one of the values. A negative N gives 0.
template <typename Fold>
double FoldWindow(const CALCCTX& ctx, const CZtIndexFunctionParam* first, Fold fold) {
  DWORD start = 0;
  if (!WindowStart(ctx, first, start)) return 0;
  double result = 0;
  for (DWORD j = start; j <= ctx.current; ++j) fold(result, EvalAtBar(first, ctx, j), j == start);
  return result;
}

// After a successful WindowMoments the count is at least 1, since the window includes the current
// bar; the means can therefore divide by it.
struct Moments {
  double count = 0;
  double sum = 0;
  double squares = 0;
};

// false when N < 0.
bool WindowMoments(const CALCCTX& ctx, const CZtIndexFunctionParam* first, Moments& m, DWORD& start) {
  if (!WindowStart(ctx, first, start)) return false;
  for (DWORD j = start; j <= ctx.current; ++j) {
    const double x = EvalAtBar(first, ctx, j);
    m.count += 1;
    m.sum += x;
    m.squares += x * x;
  }
  return true;
}

// For the values 1, 2, 3 the count is 3, the sum 6 and the squares 14, so the numerator is 3 * 14
// - 36 = 6. The sample form gives 6 / (3 * 2) = 1, the population form 6 / 9. A single value has
// no sample variance and returns 0 instead of dividing by zero.
double Variance(const CALCCTX& ctx, const CZtIndexFunctionParam* first, bool sample) {
  Moments m;
  DWORD start = 0;
  if (!WindowMoments(ctx, first, m, start)) return 0;
  const double w = m.count;
  if (sample) return w <= 1 ? 0 : (w * m.squares - m.sum * m.sum) / (w * (w - 1));
  return (w * m.squares - m.sum * m.sum) / (w * w);
}

// Σ f(x - mean) over the window, in two passes.
template <typename Deviation>
double Deviations(const CALCCTX& ctx, const CZtIndexFunctionParam* first, Deviation deviation, bool average) {
  Moments m;
  DWORD start = 0;
  if (!WindowMoments(ctx, first, m, start)) return 0;
  const double mean = m.sum / m.count;
  double total = 0;
  // The mean must be known first, so the argument is evaluated a second time at each bar of the
  // window.
  for (DWORD j = start; j <= ctx.current; ++j) total += deviation(EvalAtBar(first, ctx, j) - mean);
  return average ? total / m.count : total;
}

}  // namespace

double FnLlv(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return FoldWindow(ctx, first, [](double& r, double x, bool start) { if (start || x < r) r = x; });
}
double FnHhv(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return FoldWindow(ctx, first, [](double& r, double x, bool start) { if (start || x > r) r = x; });
}
double FnSum(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return FoldWindow(ctx, first, [](double& r, double x, bool) { r += x; });
}
double FnCount(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return FoldWindow(ctx, first, [](double& r, double x, bool) { r += x != 0 ? 1 : 0; });
}
double FnMa(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  Moments m;
  DWORD start = 0;
  return WindowMoments(ctx, first, m, start) ? m.sum / m.count : 0;
}
double FnAveDev(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return Deviations(ctx, first, [](double d) { return std::fabs(d); }, true);
}
double FnDevSq(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return Deviations(ctx, first, [](double d) { return d * d; }, false);
}
double FnVar(const CALCCTX& ctx, const CZtIndexFunctionParam* first) { return Variance(ctx, first, true); }
double FnVarP(const CALCCTX& ctx, const CZtIndexFunctionParam* first) { return Variance(ctx, first, false); }
double FnStd(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const double v = FnVar(ctx, first);
  // Rounding can leave the variance of nearly equal values slightly below zero, where sqrt would
  // give NaN; such a result becomes 0.
  return v > 0 ? std::sqrt(v) : 0;
}
double FnStdP(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const double v = FnVarP(ctx, first);
  return v > 0 ? std::sqrt(v) : 0;
}
