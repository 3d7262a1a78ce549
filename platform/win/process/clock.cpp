/*
 * Converts FILETIME ticks to calendar fields and back by way of a day count from 1 January 1601,
 * shifts them between UTC and the host's zone, and supplies the current time, the uptime and
 * Sleep. GetSystemTime and GetLocalTime both start from Now, which reads the host's real-time
 * clock unless SetClockOverride has set a start time; from that start it runs on with the steady
 * clock. The override is shared by all threads behind its own mutex. Uptime and Sleep ignore it.
 */
#include "platform/win/process/clock.h"

#include <time.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/win/files/file_time.h"

namespace {

constexpr int64_t kTicksPerMillisecond = 10'000;  // FILETIME ticks are 100 ns
constexpr int64_t kNanosecondsPerTick = 100;
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kMillisecondsPerDay = 86'400'000;
// The largest value that is still positive as a signed 64-bit number. It falls in the year 30828,
// so every date up to the end of kLastYear fits below it.
constexpr ULONGLONG kLargestFileTime = 0x7FFFFFFFFFFFFFFFull;
constexpr WORD kFirstYear = 1601;
constexpr WORD kLastYear = 30827;
constexpr WORD kMonday = 1;  // 1 January 1601 was a Monday; Sunday is 0
constexpr int kDaysPerWeek = 7;
constexpr int64_t kDaysPerEra = 146'097;               // 400 Gregorian years
constexpr int64_t kDaysFromEraStartTo1601 = 584'694;  // 1 March of year 0 to 1 January 1601

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1 January 1601 of a proleptic Gregorian date, counted in 400-year
// eras starting 1 March so that the leap day falls at the end of a year.
int64_t DaysSince1601(int year, int month, int day) {
  // January and February count as the end of the year before. For 1 January 1601 shifted is 1600,
  // era 4 and dayOfYear 306, so 4 * 146,097 + 306 - 584,694 gives day 0.
  const int shifted = month <= 2 ? year - 1 : year;
  const int64_t era = shifted / 400;  // years from 1600 on: never negative
  const int64_t yearOfEra = shifted - era * 400;
  const int64_t monthFromMarch = (month + 9) % 12;
  // From March on, each run of five months has 153 days; the rounding spreads them as 31, 30, 31,
  // 30, 31. April (1) starts at day 31, May (2) at day 61.
  const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * kDaysPerEra + dayOfEra - kDaysFromEraStartTo1601;
}

void CivilFromDaysSince1601(int64_t days, int* year, int* month, int* day) {
  const int64_t sinceEraStart = days + kDaysFromEraStartTo1601;
  const int64_t era = sinceEraStart / kDaysPerEra;
  const int64_t dayOfEra = sinceEraStart - era * kDaysPerEra;
  // Takes the leap days out before dividing by 365. The last term matters on the final day of an
  // era: 146,096 - 100 + 4 - 1 = 145,999, which gives year 399, where 146,000 would give 400.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  *day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  *month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  *year = static_cast<int>(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

ULONGLONG ToTicks(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

FILETIME FromTicks(ULONGLONG ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

struct ClockOverride {
  std::mutex lock;
  bool active = false;
  ULONGLONG startTicks = 0;
  std::chrono::steady_clock::time_point setAt;
};

ClockOverride& TheOverride() {
  // Never deleted, so the time can still be read while static objects are being destroyed at exit.
  static ClockOverride* clock = new ClockOverride;
  return *clock;
}

FILETIME Now() {
  ClockOverride& o = TheOverride();
  {
    std::lock_guard<std::mutex> guard(o.lock);
    if (o.active) {
      // Measured on the steady clock, so setting the host's clock does not disturb an overridden
      // time. 1,500,000 ns elapsed add 15,000 ticks.
      auto elapsed = std::chrono::steady_clock::now() - o.setAt;
      return FromTicks(o.startTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() /
                                          kNanosecondsPerTick);
    }
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return platform::FileTimeFromTimespec(now);
}

// Seconds east of UTC in the host zone at the given Unix second.
int64_t LocalOffsetSeconds(int64_t unixSeconds) {
  const time_t at = static_cast<time_t>(unixSeconds);
  tm local{};
  // Without an answer from the host, local time equals UTC.
  if (!localtime_r(&at, &local)) return 0;
  return local.tm_gmtoff;
}

int64_t UnixSecondsOfTicks(ULONGLONG ticks) { return platform::TimespecFromFileTime(FromTicks(ticks)).tv_sec; }

// Ticks shifted by whole seconds, FALSE when the result leaves the FILETIME range.
bool Shift(ULONGLONG ticks, int64_t seconds, ULONGLONG* out) {
  const int64_t delta = seconds * kTicksPerSecond;
  // Refuses a result before 1601. The addition below is unsigned and subtracts a negative delta by
  // wrapping around, so this has to be tested first.
  if (delta < 0 && ticks < static_cast<ULONGLONG>(-delta)) return false;
  const ULONGLONG shifted = ticks + static_cast<ULONGLONG>(delta);
  if (shifted > kLargestFileTime) return false;
  *out = shifted;
  return true;
}

}  // namespace

namespace platform {

// A null or invalid time turns the override off and returns to the host's clock.
void SetClockOverride(const SYSTEMTIME* utc) {
  ClockOverride& o = TheOverride();
  FILETIME start{};
  const bool valid = utc && SystemTimeToFileTime(utc, &start);
  std::lock_guard<std::mutex> guard(o.lock);
  o.active = valid;
  // Both values change under one lock, so Now cannot pair a new start with an old setAt.
  if (valid) {
    o.startTicks = ToTicks(start);
    o.setAt = std::chrono::steady_clock::now();
  }
}

}  // namespace platform

// Ignores wDayOfWeek and leaves the output alone on failure. The month is tested before the day
// because DaysInMonth relies on it.
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  if (!st || !ft || st->wYear < kFirstYear || st->wYear > kLastYear || st->wMonth < 1 || st->wMonth > 12 ||
      st->wDay < 1 || st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
      st->wSecond > 59 || st->wMilliseconds > 999) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const int64_t days = DaysSince1601(st->wYear, st->wMonth, st->wDay);
  const int64_t milliseconds =
      days * kMillisecondsPerDay + ((st->wHour * 60 + st->wMinute) * 60 + st->wSecond) * 1000 + st->wMilliseconds;
  *ft = FromTicks(static_cast<ULONGLONG>(milliseconds) * kTicksPerMillisecond);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  if (!ft || !st) return Fail(ERROR_INVALID_PARAMETER);
  const ULONGLONG ticks = ToTicks(*ft);
  if (ticks > kLargestFileTime) return Fail(ERROR_INVALID_PARAMETER);
  // Drops the part below a millisecond, so a round trip through SYSTEMTIME can lose up to 9,999
  // ticks.
  const int64_t milliseconds = static_cast<int64_t>(ticks / kTicksPerMillisecond);
  const int64_t days = milliseconds / kMillisecondsPerDay;
  const int64_t ofDay = milliseconds % kMillisecondsPerDay;
  int year = 0, month = 0, day = 0;
  CivilFromDaysSince1601(days, &year, &month, &day);
  st->wYear = static_cast<WORD>(year);
  st->wMonth = static_cast<WORD>(month);
  st->wDay = static_cast<WORD>(day);
  // Day 0 gives 1, Monday; day 6 gives 7 % 7 = 0, Sunday.
  st->wDayOfWeek = static_cast<WORD>((days + kMonday) % kDaysPerWeek);
  st->wHour = static_cast<WORD>(ofDay / 3'600'000);
  st->wMinute = static_cast<WORD>(ofDay / 60'000 % 60);
  st->wSecond = static_cast<WORD>(ofDay / 1000 % 60);
  st->wMilliseconds = static_cast<WORD>(ofDay % 1000);
  return TRUE;
}

// Uses the offset in force at the given time, not the one in force now.
BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local) {
  if (!ft || !local) return Fail(ERROR_INVALID_PARAMETER);
  const ULONGLONG ticks = ToTicks(*ft);
  ULONGLONG shifted = 0;
  if (!Shift(ticks, LocalOffsetSeconds(UnixSecondsOfTicks(ticks)), &shifted)) return Fail(ERROR_INVALID_PARAMETER);
  *local = FromTicks(shifted);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft) {
  if (!local || !ft) return Fail(ERROR_INVALID_PARAMETER);
  const ULONGLONG ticks = ToTicks(*local);
  // The offset depends on the UTC instant being sought: take the offset at the
  // local reading as a first guess, then the offset at that guess.
  ULONGLONG guess = 0;
  if (!Shift(ticks, -LocalOffsetSeconds(UnixSecondsOfTicks(ticks)), &guess)) return Fail(ERROR_INVALID_PARAMETER);
  ULONGLONG utc = 0;
  // Starts again from the local ticks, not from the guess. Take a zone that goes from UTC-5 to
  // UTC-4 at 07:00 UTC: local 03:30 that day gives the guess 08:30, where the offset is -4, and so
  // 07:30 UTC.
  if (!Shift(ticks, -LocalOffsetSeconds(UnixSecondsOfTicks(guess)), &utc)) return Fail(ERROR_INVALID_PARAMETER);
  *ft = FromTicks(utc);
  return TRUE;
}

// Both pointers must be non-null.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
  const ULONGLONG a = ToTicks(*first);
  const ULONGLONG b = ToTicks(*second);
  return a < b ? -1 : (a > b ? 1 : 0);
}

void GetSystemTime(LPSYSTEMTIME time) {
  if (!time) return;
  const FILETIME now = Now();
  FileTimeToSystemTime(&now, time);
}

void GetLocalTime(LPSYSTEMTIME time) {
  if (!time) return;
  const FILETIME now = Now();
  FILETIME local{};
  // Falls back to UTC when the shift leaves the range, as with an override at the very start of
  // 1601 in a zone west of UTC.
  if (!FileTimeToLocalFileTime(&now, &local)) local = now;
  FileTimeToSystemTime(&local, time);
}

ULONGLONG GetTickCount64() {
  timespec now{};
  // This clock also counts the time the machine spends suspended.
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<ULONGLONG>(now.tv_sec) * 1000 + static_cast<ULONGLONG>(now.tv_nsec) / 1'000'000;
}

// Wraps to 0 after about 49.7 days; an interval taken as a DWORD difference stays right across one
// wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
  } else if (milliseconds == INFINITE) {
    // INFINITE is a marker, not a duration, so this branch never returns.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}
