// PACKTIME: the packed 32-bit date-time of bars, ticks, news and cache files,
// and the calendar operations on it. Gregorian calendar; no seconds, no zone.
#pragma once

#include "platform/win/winapi.h"

// Bits 0-5 minute, 6-10 hour, 11-15 day of month, 16-19 month, 20-31 full year.
// Later values compare greater as unsigned numbers; dates alone compare with
// the time bits masked off.
using PACKTIME = DWORD;

// The clock's arithmetic, for packed times and market sessions alike.
constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerDay = 24 * kMinutesPerHour;

constexpr int kPackMinuteShift = 0;
constexpr int kPackHourShift = 6;
constexpr int kPackDayShift = 11;
constexpr int kPackMonthShift = 16;
constexpr int kPackYearShift = 20;
constexpr DWORD kPackMinuteMask = 0x3F;
constexpr DWORD kPackHourMask = 0x1F;
constexpr DWORD kPackDayMask = 0x1F;
constexpr DWORD kPackMonthMask = 0x0F;
constexpr DWORD kPackYearMask = 0xFFF;
// The hour and minute bits; clearing them leaves the pure date.
constexpr PACKTIME kPackTimeBits = 0x7FF;

constexpr PACKTIME MakePackTime(unsigned year, unsigned month, unsigned day, unsigned hour = 0,
                                unsigned minute = 0) {
  return ((year & kPackYearMask) << kPackYearShift) | ((month & kPackMonthMask) << kPackMonthShift) |
         ((day & kPackDayMask) << kPackDayShift) | ((hour & kPackHourMask) << kPackHourShift) |
         ((minute & kPackMinuteMask) << kPackMinuteShift);
}
constexpr unsigned PackYear(PACKTIME t) { return (t >> kPackYearShift) & kPackYearMask; }
constexpr unsigned PackMonth(PACKTIME t) { return (t >> kPackMonthShift) & kPackMonthMask; }
constexpr unsigned PackDay(PACKTIME t) { return (t >> kPackDayShift) & kPackDayMask; }
constexpr unsigned PackHour(PACKTIME t) { return (t >> kPackHourShift) & kPackHourMask; }
constexpr unsigned PackMinute(PACKTIME t) { return (t >> kPackMinuteShift) & kPackMinuteMask; }

bool IsLeapYear(unsigned year);
// Days of the month (1-12) in that year; 0 for a month outside 1-12.
unsigned DaysInMonth(unsigned year, unsigned month);

// One calendar day forward / back in place, time bits unchanged. A value with
// month outside 1-12, day outside 1-31, hour above 23 or minute above 59 stays
// as it is; NextDay also leaves a day beyond its month's length (30 February).
// PrevDay lowers any day above 1 without testing it against the month.
void NextDay(PACKTIME& t);
void PrevDay(PACKTIME& t);
// The value one day later, without a validity test of the day: a day past the
// month's length rolls to the 1st of the next month. A month outside 1-12 is
// returned unchanged.
PACKTIME NextDayValue(PACKTIME t);

// 0 Sunday .. 6 Saturday.
int DayOfWeek(PACKTIME t);
// The Saturday of the date's week (weeks run Sunday to Saturday), time bits kept.
PACKTIME WeekEnd(PACKTIME t);

bool IsSameDay(PACKTIME a, PACKTIME b);
bool IsSameWeek(PACKTIME a, PACKTIME b);
bool IsSameMonth(PACKTIME a, PACKTIME b);
// Quarters are (month + 2) / 3 within one year.
bool IsSameQuarter(PACKTIME a, PACKTIME b);

// 1, 0 or -1 as a's date is after, equal to or before b's; time bits ignored.
int CompareDate(PACKTIME a, PACKTIME b);
// 1, 0 or -1 as a is above, equal to or below b, unsigned.
int CompareUInt(DWORD a, DWORD b);

// True when `now` has reached start + period on the wrapping 32-bit
// millisecond tick counter.
bool TickElapsed(DWORD start, DWORD now, DWORD period);
