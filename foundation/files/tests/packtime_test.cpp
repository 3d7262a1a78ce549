#include "foundation/files/packtime.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

namespace chr = std::chrono;

PACKTIME Pack(const chr::year_month_day& d, unsigned hour = 0, unsigned minute = 0) {
  return MakePackTime(static_cast<int>(d.year()), static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()),
                      hour, minute);
}

TEST(PackTimeTest, EveryDayFrom1990To2100MatchesTheHostCalendar) {
  const chr::sys_days first = chr::year{1990} / chr::January / 1;
  const chr::sys_days last = chr::year{2100} / chr::December / 31;
  for (chr::sys_days day = first; day < last; day += chr::days{1}) {
    const PACKTIME t = Pack(day, 13, 37);
    const PACKTIME next = Pack(day + chr::days{1}, 13, 37);
    PACKTIME stepped = t;
    NextDay(stepped);
    ASSERT_EQ(stepped, next) << std::hex << t;
    ASSERT_EQ(NextDayValue(t), next) << std::hex << t;
    PrevDay(stepped);
    ASSERT_EQ(stepped, t) << std::hex << next;

    const int weekday = static_cast<int>(chr::weekday(day).c_encoding());
    ASSERT_EQ(DayOfWeek(t), weekday) << std::hex << t;
    const chr::sys_days saturday = day + chr::days{6 - weekday};
    ASSERT_EQ(WeekEnd(t), Pack(saturday, 13, 37)) << std::hex << t;
    ASSERT_EQ(IsSameWeek(t, next), weekday != 6) << std::hex << t;
  }
}

TEST(PackTimeTest, DayStepsAcrossBoundaries) {
  struct Case {
    PACKTIME from;
    PACKTIME next;  // NextDay
    PACKTIME prev;  // PrevDay
  };
  const Case cases[] = {
      {MakePackTime(2008, 2, 28), MakePackTime(2008, 2, 29), MakePackTime(2008, 2, 27)},
      {MakePackTime(2009, 2, 28), MakePackTime(2009, 3, 1), MakePackTime(2009, 2, 27)},
      {MakePackTime(1900, 2, 28), MakePackTime(1900, 3, 1), MakePackTime(1900, 2, 27)},
      {MakePackTime(2000, 2, 28), MakePackTime(2000, 2, 29), MakePackTime(2000, 2, 27)},
      {MakePackTime(2008, 12, 31, 23, 59), MakePackTime(2009, 1, 1, 23, 59), MakePackTime(2008, 12, 30, 23, 59)},
      {MakePackTime(2008, 3, 1), MakePackTime(2008, 3, 2), MakePackTime(2008, 2, 29)},
      {MakePackTime(2009, 1, 1), MakePackTime(2009, 1, 2), MakePackTime(2008, 12, 31)},
      {MakePackTime(2100, 3, 1), MakePackTime(2100, 3, 2), MakePackTime(2100, 2, 28)},
      // Invalid values: NextDay leaves them, PrevDay only tests the fields' ranges.
      {MakePackTime(2008, 0, 5), MakePackTime(2008, 0, 5), MakePackTime(2008, 0, 5)},
      {MakePackTime(2008, 13, 5), MakePackTime(2008, 13, 5), MakePackTime(2008, 13, 5)},
      {MakePackTime(2008, 5, 0), MakePackTime(2008, 5, 0), MakePackTime(2008, 5, 0)},
      {MakePackTime(2008, 5, 5, 24), MakePackTime(2008, 5, 5, 24), MakePackTime(2008, 5, 5, 24)},
      {MakePackTime(2008, 5, 5, 0, 60), MakePackTime(2008, 5, 5, 0, 60), MakePackTime(2008, 5, 5, 0, 60)},
      {MakePackTime(2009, 2, 30), MakePackTime(2009, 2, 30), MakePackTime(2009, 2, 29)},
  };
  for (const Case& c : cases) {
    PACKTIME next = c.from;
    NextDay(next);
    EXPECT_EQ(next, c.next) << std::hex << c.from;
    PACKTIME prev = c.from;
    PrevDay(prev);
    EXPECT_EQ(prev, c.prev) << std::hex << c.from;
  }
  // NextDayValue makes no validity test but never reads past the month table.
  EXPECT_EQ(NextDayValue(MakePackTime(2009, 2, 30)), MakePackTime(2009, 3, 1));
  EXPECT_EQ(NextDayValue(MakePackTime(2009, 14, 3)), MakePackTime(2009, 14, 3));
}

TEST(PackTimeTest, SamePeriodAndCompare) {
  const PACKTIME sat15 = MakePackTime(2008, 11, 15);
  const PACKTIME sun16 = MakePackTime(2008, 11, 16);
  const PACKTIME sun9 = MakePackTime(2008, 11, 9);
  EXPECT_EQ(DayOfWeek(MakePackTime(2008, 11, 13)), 4);
  EXPECT_EQ(DayOfWeek(MakePackTime(2000, 1, 1)), 6);
  EXPECT_FALSE(IsSameWeek(sat15, sun16));
  EXPECT_TRUE(IsSameWeek(sun9, sat15));
  EXPECT_TRUE(IsSameWeek(MakePackTime(2008, 12, 31), MakePackTime(2009, 1, 3)));  // a week across the year end

  struct Case {
    PACKTIME a, b;
    bool day, month, quarter;
  };
  const Case cases[] = {
      {MakePackTime(2008, 3, 5), MakePackTime(2008, 4, 5), false, false, false},
      {MakePackTime(2008, 4, 1), MakePackTime(2008, 6, 30), false, false, true},
      {MakePackTime(2008, 6, 1, 9), MakePackTime(2008, 6, 1, 15), true, true, true},
      {MakePackTime(2008, 6, 1), MakePackTime(2009, 6, 1), false, false, false},
      {MakePackTime(2008, 10, 2), MakePackTime(2008, 12, 31), false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSameDay(c.a, c.b), c.day) << std::hex << c.a;
    EXPECT_EQ(IsSameMonth(c.a, c.b), c.month) << std::hex << c.a;
    EXPECT_EQ(IsSameQuarter(c.a, c.b), c.quarter) << std::hex << c.a;
  }

  EXPECT_EQ(CompareDate(MakePackTime(2008, 11, 10, 9, 30), MakePackTime(2008, 11, 10, 15, 0)), 0);
  EXPECT_EQ(CompareDate(MakePackTime(2008, 11, 11, 0, 0), MakePackTime(2008, 11, 10, 23, 59)), 1);
  EXPECT_EQ(CompareDate(MakePackTime(2008, 11, 10, 23, 59), MakePackTime(2008, 11, 11, 0, 0)), -1);
  EXPECT_EQ(CompareUInt(0xFFFFFFFFu, 1), 1);
  EXPECT_EQ(CompareUInt(1, 0xFFFFFFFFu), -1);
  EXPECT_EQ(CompareUInt(7, 7), 0);
}

TEST(PackTimeTest, TickElapsedAcrossTheWrap) {
  constexpr DWORD kBeforeWrap = 0xFFFFFFFFu - 255;  // 256 ms before the counter wraps
  struct Case {
    DWORD start, now, period;
    bool elapsed;
  };
  const Case cases[] = {
      {1000, 1499, 500, false},
      {1000, 1500, 500, true},
      {1000, 999, 500, true},  // the counter wrapped all the way round
      {kBeforeWrap, kBeforeWrap + 100, 512, false},  // only the end wrapped
      {kBeforeWrap, 15, 512, false},  // both wrapped, not yet at the end
      {kBeforeWrap, 256, 512, true},  // both wrapped, end reached
      {kBeforeWrap, 300, 100, true},  // only now wrapped
      {5, 5, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TickElapsed(c.start, c.now, c.period), c.elapsed) << c.start << " " << c.now << " " << c.period;
  }
}

}  // namespace
