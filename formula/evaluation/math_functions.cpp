// Arithmetic and mathematical functions, extremes and the colour constructor.
#include <cmath>

#include "formula/language/function_args.h"
#include "formula/language/function_procs.h"

namespace {

// Evaluates the single argument and passes it to F, which is bound at compile time, so each
// wrapper below needs only a plain double function.
template <double (*F)(double)>
double Unary(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return F(Eval(first, ctx));
}

double Absolute(double x) { return std::fabs(x); }
// Subtracting from 0 turns 0 into +0, where a unary minus would give -0.
double Negate(double x) { return 0 - x; }
// Zero of either sign gives 0. NaN fails both comparisons and so gives -1.
double Sign(double x) { return x == 0 ? 0 : (x > 0 ? 1 : -1); }
// Rounds toward zero by choosing the direction from the sign: 2.7 gives 2 and -2.7 gives -2, where
// floor alone would give -3.
double IntPart(double x) { return x >= 0 ? std::floor(x) : std::ceil(x); }
// Keeps the sign of x, so that IntPart and FracPart add up to x again: -2.75 splits into -2 and
// -0.75.
double FracPart(double x) { return x >= 0 ? x - std::floor(x) : x - std::ceil(x); }
// Negative input and NaN fail the test and give 0, so the result is never NaN.
double Root(double x) { return x > 0 ? std::sqrt(x) : 0; }
double Ceiling(double x) { return std::ceil(x); }
double Floor(double x) { return std::floor(x); }
double Sine(double x) { return std::sin(x); }
double Cosine(double x) { return std::cos(x); }
double Tangent(double x) { return std::tan(x); }
double ArcSine(double x) { return std::asin(x); }
double ArcCosine(double x) { return std::acos(x); }
double ArcTangent(double x) { return std::atan(x); }
double Exponential(double x) { return std::exp(x); }
double NaturalLog(double x) { return std::log(x); }
double Log10(double x) { return std::log10(x); }

// Arguments left to right; a later one replaces the result only when
// `better` holds strictly.
template <bool (*Better)(double, double)>
double Extreme(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  // A NaN here stays the result, because no later value compares as better than it; a NaN in a
  // later argument is passed over for the same reason.
  double result = Eval(first, ctx);
  for (const CZtIndexFunctionParam* arg = first ? first->next : nullptr; arg; arg = arg->next) {
    const double value = Eval(arg, ctx);
    if (Better(value, result)) result = value;
  }
  return result;
}
bool Greater(double a, double b) { return a > b; }
bool Less(double a, double b) { return a < b; }

// Adding 0.5 before truncation rounds a positive value to the nearest integer, so 127.6 becomes
// 128. The mask keeps the low eight bits, so 256 wraps to 0 instead of being clamped to 255.
DWORD ColorChannel(double value) { return static_cast<DWORD>(TruncateToInt(value + 0.5)) & 0xFF; }

}  // namespace

double FnAbs(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<Absolute>(ctx, a); }
double FnReverse(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<Negate>(ctx, a); }
double FnSgn(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<Sign>(ctx, a); }
double FnCeiling(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<Ceiling>(ctx, a); }
double FnFloor(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<Floor>(ctx, a); }
double FnIntPart(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<IntPart>(ctx, a); }
double FnFracPart(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<FracPart>(ctx, a); }
double FnSqrt(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<Root>(ctx, a); }
double FnSin(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<Sine>(ctx, a); }
double FnCos(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<Cosine>(ctx, a); }
double FnTan(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<Tangent>(ctx, a); }
double FnAsin(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<ArcSine>(ctx, a); }
double FnAcos(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<ArcCosine>(ctx, a); }
double FnAtan(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<ArcTangent>(ctx, a); }
double FnExp(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<Exponential>(ctx, a); }
double FnLn(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<NaturalLog>(ctx, a); }
double FnLog(const CALCCTX& ctx, const CZtIndexFunctionParam* a) { return Unary<Log10>(ctx, a); }

// B first; A only when B is not 0.
double FnMod(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const double b = Eval(ArgAt(first, 1), ctx);
  if (b == 0) return 0;
  // The remainder takes the sign of A, not of B: -7 and 3 give -1.
  return std::fmod(Eval(first, ctx), b);
}

double FnPow(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const double a = Eval(first, ctx);
  const double b = Eval(ArgAt(first, 1), ctx);
  // pow would return infinity here. A zero exponent is not caught, so 0 to the power 0 gives 1.
  if (a == 0 && b < 0) return 0;
  return std::pow(a, b);
}

double FnMax(const CALCCTX& ctx, const CZtIndexFunctionParam* first) { return Extreme<Greater>(ctx, first); }
double FnMin(const CALCCTX& ctx, const CZtIndexFunctionParam* first) { return Extreme<Less>(ctx, first); }

double FnColorRgb(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const DWORD r = ColorChannel(Eval(first, ctx));
  const DWORD g = ColorChannel(Eval(ArgAt(first, 1), ctx));
  const DWORD b = ColorChannel(Eval(ArgAt(first, 2), ctx));
  // Red sits in the low byte, as in a COLORREF: 255, 128, 0 gives 255 + 32768 = 33023. The largest
  // result, 16777215, is exact in a double.
  return r + g * 256.0 + b * 65536.0;
}
