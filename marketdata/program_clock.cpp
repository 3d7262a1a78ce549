/*
 * Sets the program's UTC clock from the system and derives home time from it. HomeTimeNow and
 * HomeDate read gClock and not the system time, so gClock must be set before they are called, and
 * a correction to it shows in both.
 */
#include "marketdata/program_clock.h"

#include "marketdata/instruments/time_zones.h"

PACKTIME gClock;

void RefreshClock() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  gClock = MakePackTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute);
}

void RefreshClockDate() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  gClock = MakePackTime(now.wYear, now.wMonth, now.wDay, PackHour(gClock), PackMinute(gClock));
}

SYSTEMTIME HomeTimeNow() {
  PACKTIME home = gClock;
  ShiftPackTimeHours(home, kHomeTimeHours);
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(PackYear(home));
  time.wMonth = static_cast<WORD>(PackMonth(home));
  // Taken from the shifted value, so the weekday belongs to the home date and not to the UTC date.
  time.wDayOfWeek = static_cast<WORD>(DayOfWeek(home));
  time.wDay = static_cast<WORD>(PackDay(home));
  time.wHour = static_cast<WORD>(PackHour(home));
  time.wMinute = static_cast<WORD>(PackMinute(home));
  return time;
}

PACKTIME HomeDate() {
  const SYSTEMTIME home = HomeTimeNow();
  return MakePackTime(home.wYear, home.wMonth, home.wDay);
}
