/*
 * Checks the Windows time functions: conversions between SYSTEMTIME and FILETIME, local time, the
 * overridable clock and the tick counts. Ticks and FromTicks turn a FILETIME into one 64-bit
 * number of 100 ns ticks since 1601 and back, so that the tests can do arithmetic on it. The time
 * zone and the clock override belong to the whole process: a test that depends on the zone sets it
 * first, and the override test puts the host clock back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/win/winapi.h"

namespace {

ULONGLONG Ticks(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }
FILETIME FromTicks(ULONGLONG v) { return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)}; }

// The weekday counts too, so a conversion with the right date but the wrong day of the week fails.
bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wDayOfWeek == b.wDayOfWeek &&
         a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
         a.wMilliseconds == b.wMilliseconds;
}

void UseTimeZone(const char* tz) {
  // The zone stays set for later tests. The last argument replaces an existing TZ, and tzset makes
  // the C library read it again.
  setenv("TZ", tz, 1);
  tzset();
}

TEST(Clock, ConvertsKnownInstants) {
  struct Case {
    // The third field is the weekday, with Sunday as 0, so {1970, 1, 4, 1, ...} is Thursday, 1
    // January.
    SYSTEMTIME time;  // wDayOfWeek as it must come back
    ULONGLONG ticks;
  } cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
      {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000ull},
      {{2008, 8, 5, 8, 20, 8, 8, 0}, 128626996880000000ull},
      {{9999, 12, 5, 31, 23, 59, 59, 999}, 2650467743999990000ull},
      {{30828, 9, 4, 14, 2, 48, 5, 477}, 0x7FFFFFFFFFFFFFFFull / 10000 * 10000},
  };
  for (const Case& c : cases) {
    const FILETIME ticks = FromTicks(c.ticks);
    SYSTEMTIME back{};
    EXPECT_TRUE(FileTimeToSystemTime(&ticks, &back)) << c.ticks;
    EXPECT_TRUE(SameTime(back, c.time)) << c.ticks << " came back as " << back.wYear << "-" << back.wMonth << "-"
                                        << back.wDay << " day " << back.wDayOfWeek;
    // SystemTimeToFileTime refuses the year 30828, although the largest FILETIME falls in it, so
    // that case is checked in one direction only.
    if (c.time.wYear > 30827) continue;
    FILETIME ft{};
    SYSTEMTIME in = c.time;
    // None of the cases falls on a Saturday, so 6 is wrong for each, and a conversion that used it
    // would show.
    in.wDayOfWeek = 6;  // ignored on input
    EXPECT_TRUE(SystemTimeToFileTime(&in, &ft));
    EXPECT_EQ(Ticks(ft), c.ticks) << c.time.wYear;
  }
}

// Every day from 1601 to past 2400 in turn: dates step by one, weekdays cycle.
TEST(Clock, DaysFollowOneAnother) {
  constexpr ULONGLONG kTicksPerDay = 864'000'000'000ull;
  SYSTEMTIME previous{};
  FILETIME start = FromTicks(0);
  ASSERT_TRUE(FileTimeToSystemTime(&start, &previous));
  // 300,000 days are about 821 years, which takes in 2000 and 2400, leap years, and 1700 to 1900
  // and 2100 to 2300, which are not.
  for (ULONGLONG day = 1; day < 300'000; ++day) {
    const FILETIME ft = FromTicks(day * kTicksPerDay);
    SYSTEMTIME st{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    const bool nextDay = st.wDay == previous.wDay + 1 && st.wMonth == previous.wMonth && st.wYear == previous.wYear;
    const bool nextMonth = st.wDay == 1 && ((st.wMonth == previous.wMonth + 1 && st.wYear == previous.wYear) ||
                                            (st.wMonth == 1 && previous.wMonth == 12 && st.wYear == previous.wYear + 1));
    ASSERT_TRUE(nextDay || nextMonth) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    // Saturday, 6, is followed by (6 + 1) % 7 = 0, Sunday.
    ASSERT_EQ(st.wDayOfWeek, (previous.wDayOfWeek + 1) % 7);
    FILETIME back{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &back));
    ASSERT_EQ(Ticks(back), day * kTicksPerDay);
    previous = st;
  }
}

TEST(Clock, RefusesFieldsOutOfRange) {
  // Each case has one thing wrong. 29 February 1900 is among them because a century year is a leap
  // year only when 400 divides it.
  const SYSTEMTIME cases[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {30828, 1, 0, 1, 0, 0, 0, 0}, {2000, 13, 0, 1, 0, 0, 0, 0},
      {2000, 0, 0, 1, 0, 0, 0, 0},   {1900, 2, 0, 29, 0, 0, 0, 0},  {2000, 2, 0, 30, 0, 0, 0, 0},
      {2000, 4, 0, 31, 0, 0, 0, 0},  {2000, 1, 0, 0, 0, 0, 0, 0},   {2000, 1, 0, 1, 24, 0, 0, 0},
      {2000, 1, 0, 1, 0, 60, 0, 0},  {2000, 1, 0, 1, 0, 0, 60, 0},  {2000, 1, 0, 1, 0, 0, 0, 1000},
  };
  for (const SYSTEMTIME& st : cases) {
    FILETIME ft{};
    // Cleared so that the error of the case before cannot pass for this one's.
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // The first value with the top bit set, one past the largest that converts.
  const FILETIME tooLate = FromTicks(0x8000000000000000ull);
  SYSTEMTIME st{};
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &st));
}

TEST(Clock, LocalFileTimesFollowTheHostZone) {
  constexpr LONGLONG kTicksPerHour = 36'000'000'000ll;
  struct Case {
    // A POSIX zone string, whose sign is the reverse of the usual one: "CST-8" is eight hours
    // ahead of UTC. "EST5EDT,M3.2.0,M11.1.0" has summer time from March to November, hence -5 in
    // January and -4 in July.
    const char* zone;
    SYSTEMTIME utc;
    int hoursAhead;
  } cases[] = {
      {"CST-8", {2008, 8, 0, 8, 12, 0, 0, 0}, 8},
      {"UTC0", {2008, 8, 0, 8, 12, 0, 0, 0}, 0},
      {"EST5EDT,M3.2.0,M11.1.0", {2008, 1, 0, 15, 12, 0, 0, 0}, -5},
      {"EST5EDT,M3.2.0,M11.1.0", {2008, 7, 0, 15, 12, 0, 0, 0}, -4},
  };
  for (const Case& c : cases) {
    UseTimeZone(c.zone);
    FILETIME utc{}, local{}, back{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &utc));
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    // The unsigned difference wraps when local time is behind UTC; the cast makes it negative
    // again, -180,000,000,000 ticks for five hours.
    EXPECT_EQ(static_cast<LONGLONG>(Ticks(local) - Ticks(utc)), c.hoursAhead * kTicksPerHour) << c.zone;
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(Ticks(back), Ticks(utc)) << c.zone;
  }
}

TEST(Clock, ComparesFileTimes) {
  // The smaller time has the larger low half, so a comparison that looked at the low halves first
  // would get the order wrong.
  const FILETIME small = FromTicks(0x00000001FFFFFFFFull);
  const FILETIME large = FromTicks(0x0000000200000000ull);
  EXPECT_EQ(CompareFileTime(&small, &large), -1);
  EXPECT_EQ(CompareFileTime(&large, &small), 1);
  EXPECT_EQ(CompareFileTime(&large, &large), 0);
}

TEST(Clock, OverrideRunsFromTheTimeSet) {
  UseTimeZone("CST-8");
  const SYSTEMTIME set = {2008, 8, 0, 8, 12, 0, 0, 0};
  // The time set is UTC: it reads back as 12 o'clock there and as 20 in the zone eight hours
  // ahead. The weekday given as 0 comes back as 5, Friday.
  platform::SetClockOverride(&set);
  SYSTEMTIME utc{}, local{};
  GetSystemTime(&utc);
  GetLocalTime(&local);
  EXPECT_EQ(utc.wYear, 2008);
  EXPECT_EQ(utc.wDayOfWeek, 5);
  EXPECT_EQ(utc.wHour, 12);
  EXPECT_EQ(local.wHour, 20);
  EXPECT_LT(utc.wSecond * 1000 + utc.wMilliseconds, 5000);
  Sleep(20);
  SYSTEMTIME later{};
  GetSystemTime(&later);
  EXPECT_GE(later.wSecond * 1000 + later.wMilliseconds, utc.wSecond * 1000 + utc.wMilliseconds + 20);

  platform::SetClockOverride(nullptr);
  GetSystemTime(&utc);
  const time_t now = time(nullptr);
  tm expected{};
  gmtime_r(&now, &expected);
  EXPECT_EQ(utc.wYear, expected.tm_year + 1900);
}

TEST(Clock, TickCountAdvancesWithSleep) {
  const ULONGLONG before = GetTickCount64();
  // Read between the two 64-bit counts, so it must lie between them even if the low half wraps:
  // from 0xFFFFFFF0 to 5 is still a step of 21.
  const DWORD narrow = GetTickCount();
  Sleep(30);
  const ULONGLONG after = GetTickCount64();
  EXPECT_GE(after - before, 30u);
  EXPECT_LT(after - before, 10'000u);
  // The 32-bit count is the low half of the 64-bit one (differences wrap alike).
  EXPECT_LE(narrow - static_cast<DWORD>(before), static_cast<DWORD>(after) - static_cast<DWORD>(before));
}

}  // namespace
