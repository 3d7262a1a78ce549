/*
 * Converts between calendar dates, clock times and a day count held in a double. Encoding adds up
 * whole days since year 1 and shifts them by kDaysBeforeEpoch; decoding undoes the shift and then
 * searches for the year and the month. The Try functions check their input and report through the
 * result, and both the throwing forms and the readers of the local clock are built on them. A date
 * and a time are encoded apart and can simply be added, as the first fills the whole part and the
 * second the fraction.
 */
#include "platform/vcl/core/date_time.h"

#include <cmath>

#include "platform/vcl/core/exception.h"
#include "platform/win/process/clock.h"

namespace {

constexpr int kMaxYear = 9999;
constexpr double kMsPerDay = 86400000.0;
// Days from 1 January of year 1 to 30 December 1899, the day numbered 0.
constexpr long kDaysBeforeEpoch = 693593;

// Counts the leap days of the earlier years by the Gregorian rule. For 1900, y is 1899 and the sum
// is 693135 + 474 - 18 + 4 = 693595, so 1 January 1900 becomes day 2.
long DaysBeforeYear(long year) {
  long y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400;
}

}  // namespace

bool IsLeapYear(WORD year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(WORD year, WORD month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(WORD year, WORD month, WORD day, TDateTime* result) {
  // A month outside 1 to 12 is refused here as well: DaysInAMonth then gives 0, which every day
  // from 1 up exceeds.
  if (year < 1 || year > kMaxYear || day < 1 || day > DaysInAMonth(year, month)) return false;
  long days = DaysBeforeYear(year);
  for (WORD m = 1; m < month; ++m) days += DaysInAMonth(year, m);
  days += day - 1;
  *result = static_cast<double>(days - kDaysBeforeEpoch);
  return true;
}

bool TryEncodeTime(WORD hour, WORD min, WORD sec, WORD msec, TDateTime* result) {
  if (hour > 23 || min > 59 || sec > 59 || msec > 999) return false;
  *result = (((hour * 60.0 + min) * 60.0 + sec) * 1000.0 + msec) / kMsPerDay;
  return true;
}

TDateTime EncodeDate(WORD year, WORD month, WORD day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, &d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

TDateTime EncodeTime(WORD hour, WORD min, WORD sec, WORD msec) {
  TDateTime t;
  if (!TryEncodeTime(hour, min, sec, msec, &t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

void DecodeDate(TDateTime value, WORD& year, WORD& month, WORD& day) {
  year = month = day = 0;
  double v = value.Val();
  if (!std::isfinite(v)) return;
  double whole = std::floor(v);
  // The range is tested on the double, before the cast to long, because casting a value that long
  // cannot hold is undefined.
  if (whole < -static_cast<double>(kDaysBeforeEpoch) ||
      whole > static_cast<double>(DaysBeforeYear(kMaxYear + 1) - kDaysBeforeEpoch - 1))
    return;
  long days = static_cast<long>(whole) + kDaysBeforeEpoch;  // days since 1 January of year 1
  // Dividing by 366 can give a year too early but not one too late, so the loop needs to step
  // forward only. Day 365 starts at year 1 and moves on to year 2.
  long y = days / 366 + 1;
  while (DaysBeforeYear(y + 1) <= days) ++y;
  days -= DaysBeforeYear(y);
  // Takes off whole months until the rest lies inside month m. In a leap year 59 becomes 28 after
  // January, which is below 29, so the result is 29 February.
  WORD m = 1;
  while (days >= DaysInAMonth(static_cast<WORD>(y), m)) days -= DaysInAMonth(static_cast<WORD>(y), m++);
  year = static_cast<WORD>(y);
  month = m;
  day = static_cast<WORD>(days + 1);
}

void DecodeTime(TDateTime value, WORD& hour, WORD& min, WORD& sec, WORD& msec) {
  double v = value.Val();
  double fraction = std::isfinite(v) ? std::fabs(v - std::trunc(v)) : 0;
  // Rounds because the binary fraction may lie slightly below the millisecond that was encoded;
  // cutting it off would lose one.
  long ms = std::lround(fraction * kMsPerDay);
  // A fraction just under 1 can round up to 86400000, which would decode as hour 24; it is held at
  // 23:59:59.999.
  if (ms >= static_cast<long>(kMsPerDay)) ms = static_cast<long>(kMsPerDay) - 1;
  hour = static_cast<WORD>(ms / 3600000);
  min = static_cast<WORD>(ms / 60000 % 60);
  sec = static_cast<WORD>(ms / 1000 % 60);
  msec = static_cast<WORD>(ms % 1000);
}

int DayOfWeek(TDateTime value) {
  // Day 0 (30 December 1899) was a Saturday.
  long days = static_cast<long>(std::floor(value.Val()));
  // The remainder runs from -6 to 6, so 7 is added before the shift by 6. Day 0 gives 13 % 7 + 1 =
  // 7, Saturday; day 1 gives 1, Sunday.
  return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
}

TDateTime Date() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  TDateTime d;
  TryEncodeDate(t.wYear, t.wMonth, t.wDay, &d);
  return d;
}

TDateTime Time() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  TDateTime v;
  TryEncodeTime(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, &v);
  return v;
}

TDateTime Now() { return Date().Val() + Time().Val(); }
