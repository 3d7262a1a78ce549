#include "marketdata/instruments/trading_day.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/files/packtime.h"

namespace {

// The roll is reached this many minutes after the class's roll minute.
constexpr int kRollMargin = 2;
// Further apart than this, two dates are never one day's roll and clock.
constexpr int kMaxDaySpan = 14;
constexpr int kSunday = 0;
constexpr int kSaturday = 6;

bool IsWeekend(PACKTIME t) { return DayOfWeek(t) == kSunday || DayOfWeek(t) == kSaturday; }

PACKTIME DateOf(PACKTIME t) { return t & ~kPackTimeBits; }

// Whole days from date a forward to date b; kMaxDaySpan + 1 when b is further
// ahead, -(kMaxDaySpan + 1) when it is further behind.
int DaysBetween(PACKTIME a, PACKTIME b) {
  if (CompareDate(a, b) > 0) return -DaysBetween(b, a);
  PACKTIME t = DateOf(a);
  for (int days = 0; days <= kMaxDaySpan; ++days) {
    if (CompareDate(t, b) == 0) return days;
    NextDay(t);
  }
  return kMaxDaySpan + 1;
}

int SessionLength(const MKCLASS& c, int i) {
  return c.closeTimes[i] > c.openTimes[i] ? c.closeTimes[i] - c.openTimes[i] : 0;
}

// Minutes from the roll to the open of session i, on a 24-hour circle; a
// session the roll falls inside opened that many minutes before it.
int FromRoll(const MKCLASS& c, int i, int start) {
  const int open = c.openTimes[i] - start;
  if (open < 0 && c.closeTimes[i] > start) return open;
  return (open % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
}

// The trading-minute index of `since` minutes after the roll, on the
// sessions laid out from the roll; the first half of a break belongs to the
// last minute of the session before it.
int ElapsedSinceRoll(const MKCLASS& c, int start, int since) {
  int sum = 0;
  for (int i = 0; i < c.sessionCount; ++i) {
    const int open = FromRoll(c, i, start);
    const int close = open + SessionLength(c, i);
    if (open >= since) break;
    if (since < close) {
      sum += since - open;
      break;
    }
    if (i + 1 < c.sessionCount && since < (close + FromRoll(c, i + 1, start)) / 2) {
      sum += std::max(SessionLength(c, i) - 1, 0);
      break;
    }
    sum += SessionLength(c, i);
  }
  return std::clamp(sum, 0, std::max(c.minutesPerDay - 1, 0));
}

}  // namespace

TradingDay RunningTradingDay(const TMarketData& table, int cls) {
  if (cls < 0 || cls >= table.description.classCount || cls >= kMaxClasses) return {0, false, 0, 0};
  const MKCLASS& c = table.description.classes[cls];
  const int minutesPerDay = table.MinutesPerDay(cls);
  const int last = std::max(minutesPerDay - 1, 0);
  const int start = c.rollMinute + kRollMargin;
  // A roll date at a weekend (only a table made then has one) opened no day:
  // the last roll was the weekday's before it.
  PACKTIME rolled = DateOf(table.rollDates[cls]);
  while (IsWeekend(rolled)) PrevDay(rolled);

  // The day's sessions after the roll, and the date that names it.
  const int lastSession = c.sessionCount > 0 ? std::min<int>(c.sessionCount, kMaxSessions) - 1 : -1;
  const int firstOpen = lastSession >= 0 ? FromRoll(c, 0, start) : 0;
  const int lastClose = lastSession >= 0 ? FromRoll(c, lastSession, start) + SessionLength(c, lastSession) : 0;
  const bool namedByNextDate = lastSession >= 0 && start + FromRoll(c, lastSession, start) >= kMinutesPerDay;
  PACKTIME date = namedByNextDate ? NextDayValue(rolled) : rolled;
  while (IsWeekend(date)) NextDay(date);

  // Minutes measured from the named date's midnight: the roll as if it fell
  // on its own date before the named one, the clock, and the next roll.
  const int nominalRoll = start - (namedByNextDate ? kMinutesPerDay : 0);
  const int days = DaysBetween(date, table.marketTime);
  const int clock = days * kMinutesPerDay + table.clockMinute;
  const int actualRoll = DaysBetween(date, rolled) * kMinutesPerDay + start;
  const int nextRoll = nominalRoll + kMinutesPerDay;
  const bool running = std::abs(days) <= kMaxDaySpan && !IsWeekend(table.marketTime) && clock >= actualRoll &&
                       clock < nextRoll && lastSession >= 0;

  TradingDay day{date, running, last, minutesPerDay};
  if (!running) {
    if (clock < nominalRoll + firstOpen) {
      do PrevDay(day.date);
      while (IsWeekend(day.date));
    }
    return day;
  }
  const int since = clock - nominalRoll;
  day.minuteIndex = since < 0 ? 0 : ElapsedSinceRoll(c, start, since);
  if (since < firstOpen) {
    day.minuteRecord = 0;
  } else if (since >= lastClose) {
    day.minuteRecord = minutesPerDay;
  } else {
    day.minuteRecord = day.minuteIndex + 1;
  }
  return day;
}
