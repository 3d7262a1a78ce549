// Where a class's trading day stands at a moment on its market's clock: which
// trading day runs, how far it has run and how many of its minute records
// exist, so that every answer and every pushed quote read for one moment
// agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "tools/testserver/universe.h"

namespace testserver {

// A calendar date of the generated data.
struct Day {
  int year;
  int month;
  int day;
  bool operator==(const Day&) const = default;
};

// Weekdays counted from Monday 1970-01-05 (0); a Saturday or Sunday counts as the Friday before.
int64_t TradingDayNumber(Day day);
// The weekday of that number.
Day DayOfNumber(int64_t number);

// The trading seconds of a class's day: its sessions' minutes, or a whole day without sessions.
int DaySeconds(const InstrumentClass& cls);

// The running trading day of a class at a moment.
struct TradingMoment {
  int64_t day;     // trading day number
  int second;      // trading seconds run, 0 to DaySeconds
  size_t records;  // minute records: the opening and one for each minute run so far plus the current one
  // The day is the market date's own, after its roll: a client draws it from
  // the quotes. Else (before the roll, at weekends) the day stands whole as
  // the last one done, and the history holds it.
  bool running;
};

// Read on the market's clock at `now` (UTC seconds). On a weekday the class's
// day starts at its roll minute + 2 and runs through its sessions: the
// opening record alone before its first session, one record more for each
// minute begun, the whole day after its last session. Before the roll, and
// on Saturdays and Sundays, the weekday before stands whole.
TradingMoment MomentOf(const Market& market, const InstrumentClass& cls, time_t now);

// The minute records of the class's day at `now`.
size_t TodayMinuteCount(const Market& market, const InstrumentClass& cls, time_t now);

// The clock minute in which the class trades its day's minute `index` (0: the first session's first minute).
int ClockMinuteOf(const InstrumentClass& cls, int index);

}  // namespace testserver
