// Date and time of the current bar and of the clock.
#include "foundation/files/packtime.h"
#include "formula/evaluation/formula_clock.h"
#include "formula/language/function_args.h"
#include "formula/language/function_procs.h"

namespace {

// Taken off yyyymmdd, so years count from 1900: 2024-03-15 gives 20240315 - 19000000 = 1240315.
constexpr double kDateBase = 19000000;

PACKTIME BarTime(const CALCCTX& ctx) { return CurrentBar(ctx).time; }

// The double factors keep the sum out of unsigned arithmetic, so a year before 1900 gives a
// negative date instead of wrapping.
double DateValue(unsigned year, unsigned month, unsigned day) {
  return year * 10000.0 + month * 100.0 + day - kDateBase;
}

// Casting a negative double straight to DWORD is undefined; by way of the signed integer it wraps,
// -1 becoming 4294967295.
DWORD TruncateToUnsigned(double value) { return static_cast<DWORD>(TruncateToInt(value)); }

}  // namespace

double FnDate(const CALCCTX& ctx, const CZtIndexFunctionParam*) {
  const PACKTIME t = BarTime(ctx);
  return DateValue(PackYear(t), PackMonth(t), PackDay(t));
}
// The seconds digits stay 00: 14:35 gives 143500.
double FnTime(const CALCCTX& ctx, const CZtIndexFunctionParam*) {
  return PackHour(BarTime(ctx)) * 10000.0 + PackMinute(BarTime(ctx)) * 100.0;
}
// Seconds since midnight in whole minutes: 14:35 gives 50400 + 2100 = 52500.
double FnTime0(const CALCCTX& ctx, const CZtIndexFunctionParam*) {
  return PackHour(BarTime(ctx)) * 3600.0 + PackMinute(BarTime(ctx)) * 60.0;
}
double FnYear(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return PackYear(BarTime(ctx)); }
double FnMonth(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return PackMonth(BarTime(ctx)); }
double FnDay(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return PackDay(BarTime(ctx)); }
double FnHour(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return PackHour(BarTime(ctx)); }
double FnMinute(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return PackMinute(BarTime(ctx)); }
double FnWeekday(const CALCCTX& ctx, const CZtIndexFunctionParam*) { return DayOfWeek(BarTime(ctx)); }

double FnCurrentDate(const CALCCTX&, const CZtIndexFunctionParam*) {
  SYSTEMTIME now{};
  ReadFormulaClock(&now);
  return DateValue(now.wYear, now.wMonth, now.wDay);
}
// Unlike FnTime, this fills the seconds digits.
double FnCurrentTime(const CALCCTX&, const CZtIndexFunctionParam*) {
  SYSTEMTIME now{};
  ReadFormulaClock(&now);
  return now.wHour * 10000.0 + now.wMinute * 100.0 + now.wSecond;
}

// 52520 gives 14 h, 35 min, 20 s, so 143520. Hours don't wrap at 24: 90000 gives 250000.
double FnT0ToTime(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const DWORD s = TruncateToUnsigned(Eval(first, ctx));
  return (s / 3600) * 10000.0 + ((s % 3600) / 60) * 100.0 + s % 60;
}
// Reverses FnT0ToTime: 143520 gives 52520. Digit pairs aren't range-checked, so 7000 counts as 70
// minutes, 4200.
double FnTimeToT0(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  const DWORD t = TruncateToUnsigned(Eval(first, ctx));
  return (t / 10000) * 3600.0 + ((t % 10000) / 100) * 60.0 + t % 100;
}
