/*
 * Unpacks a packed date-time, works out the new date and packs it again with the old time bits.
 * The week functions build on each other: IsSameWeek compares two WeekEnd results, and WeekEnd
 * counts on from DayOfWeek with NextDayValue. Date comparisons mask or equalise the time bits
 * first. Nothing here keeps state between calls.
 */
#include "foundation/files/packtime.h"

namespace {

constexpr unsigned kDaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kDaysPerWeek = 7;
constexpr int kSaturday = 6;

bool IsSteppable(PACKTIME t) {
  const unsigned month = PackMonth(t);
  const unsigned day = PackDay(t);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && PackHour(t) <= 23 && PackMinute(t) <= 59;
}

PACKTIME WithDate(PACKTIME t, unsigned year, unsigned month, unsigned day) {
  return MakePackTime(year, month, day) | (t & kPackTimeBits);
}

}  // namespace

bool IsLeapYear(unsigned year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

unsigned DaysInMonth(unsigned year, unsigned month) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDaysPerMonth[month - 1];
}

void NextDay(PACKTIME& t) {
  if (!IsSteppable(t)) return;
  const unsigned year = PackYear(t);
  const unsigned month = PackMonth(t);
  const unsigned day = PackDay(t);
  const unsigned length = DaysInMonth(year, month);
  if (day < length) {
    t = WithDate(t, year, month, day + 1);
  } else if (day == length) {
    // The year field has 12 bits, so a step past 31 December 4095 wraps to year 0.
    t = month == 12 ? WithDate(t, year + 1, 1, 1) : WithDate(t, year, month + 1, 1);
  }
}

void PrevDay(PACKTIME& t) {
  if (!IsSteppable(t)) return;
  const unsigned year = PackYear(t);
  const unsigned month = PackMonth(t);
  const unsigned day = PackDay(t);
  if (day > 1) {
    t = WithDate(t, year, month, day - 1);
  } else if (month == 1) {
    t = WithDate(t, year - 1, 12, 31);
  } else {
    t = WithDate(t, year, month - 1, DaysInMonth(year, month - 1));
  }
}

PACKTIME NextDayValue(PACKTIME t) {
  const unsigned year = PackYear(t);
  const unsigned month = PackMonth(t);
  const unsigned length = DaysInMonth(year, month);
  if (length == 0) return t;
  const unsigned day = PackDay(t) + 1;
  if (day <= length) return WithDate(t, year, month, day);
  return month == 12 ? WithDate(t, year + 1, 1, 1) : WithDate(t, year, month + 1, 1);
}

int DayOfWeek(PACKTIME t) {
  // Zeller-style count with March as month 1 of the counting year.
  int m = static_cast<int>(PackMonth(t)) - 2;
  int y = static_cast<int>(PackYear(t));
  // January and February count as months 11 and 12 of the year before, which puts the leap day at
  // the end of the counting year. 1 January 2024 gives m 11, y 2023 and w 22, so 1, a Monday.
  if (m <= 0) {
    m += 12;
    y -= 1;
  }
  const int c = y / 100;
  const int k = y % 100;
  const int w = (static_cast<int>(PackDay(t)) + (13 * m - 1) / 5 + k + k / 4 + c / 4 - 2 * c) % kDaysPerWeek;
  // The term -2 * c can make w negative: 1 March 2000 sums to -32, remainder -4, and adding 7
  // gives 3, a Wednesday.
  return (w + kDaysPerWeek) % kDaysPerWeek;
}

PACKTIME WeekEnd(PACKTIME t) {
  for (int i = DayOfWeek(t); i < kSaturday; ++i) t = NextDayValue(t);
  return t;
}

bool IsSameDay(PACKTIME a, PACKTIME b) { return (a & ~kPackTimeBits) == (b & ~kPackTimeBits); }

bool IsSameWeek(PACKTIME a, PACKTIME b) { return IsSameDay(WeekEnd(a), WeekEnd(b)); }

bool IsSameMonth(PACKTIME a, PACKTIME b) {
  return PackYear(a) == PackYear(b) && PackMonth(a) == PackMonth(b);
}

bool IsSameQuarter(PACKTIME a, PACKTIME b) {
  return PackYear(a) == PackYear(b) && (PackMonth(a) + 2) / 3 == (PackMonth(b) + 2) / 3;
}

int CompareDate(PACKTIME a, PACKTIME b) {
  // a takes b's time bits, so a difference can come from the date alone.
  return CompareUInt((a & ~kPackTimeBits) | (b & kPackTimeBits), b);
}

int CompareUInt(DWORD a, DWORD b) {
  if (a > b) return 1;
  if (a < b) return -1;
  return 0;
}

bool TickElapsed(DWORD start, DWORD now, DWORD period) {
  const DWORD end = start + period;
  const bool nowWrapped = now < start;
  const bool endWrapped = end < start;
  // When one of the two sums wrapped and the other did not, plain comparison misleads. With start
  // 0xFFFFFF00 and period 0x200 the end is 0x100: now 0xFFFFFFF0 has not wrapped and is still too
  // early.
  if (nowWrapped == endWrapped) return now >= end;
  return nowWrapped;
}
