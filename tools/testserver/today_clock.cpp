/*
 * Turns a moment into a position in a class's trading day: the market's date becomes a number that
 * counts weekdays only, and the clock time becomes trading seconds and a record count.
 * ClockMinuteOf walks the same sessions the other way, from trading minute to clock minute.
 * Sessions have to be in clock order without overlap, because the first open and the last close
 * serve as the bounds of the day.
 */
#include "tools/testserver/today_clock.h"

#include <chrono>

namespace testserver {

namespace {

constexpr int kSecondsPerDay = 24 * 3600;
constexpr int kDayRollDelay = 2;  // minutes after the roll minute at which the client starts the new day
// 1970-01-05 was a Monday.
constexpr int64_t kFirstMonday = 4;

std::chrono::sys_days DaysOf(Day day) {
  using namespace std::chrono;
  return sys_days{year{day.year} / month{static_cast<unsigned>(day.month)} / static_cast<unsigned>(day.day)};
}

int MinutesPerDay(const InstrumentClass& cls) {
  int minutes = 0;
  for (const Session& session : cls.sessions) minutes += session.close - session.open;
  return minutes;
}

}  // namespace

int64_t TradingDayNumber(Day day) {
  const int64_t days = DaysOf(day).time_since_epoch().count() - kFirstMonday;
  // Rounds down for dates before the first Monday too, where plain division would round towards
  // zero: day -1 gives (-1 - 6) / 7 = -1, not 0.
  const int64_t week = days >= 0 ? days / 7 : (days - 6) / 7;
  const int64_t weekday = days - week * 7;  // 0 Monday ... 6 Sunday
  return week * 5 + (weekday < 5 ? weekday : 4);
}

Day DayOfNumber(int64_t number) {
  // Rounds down in the same way: number -1 gives week -1 and weekday 4, which is Friday
  // 1970-01-02.
  const int64_t week = number >= 0 ? number / 5 : (number - 4) / 5;
  const int64_t weekday = number - week * 5;
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{kFirstMonday + week * 7 + weekday}}};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

int DaySeconds(const InstrumentClass& cls) {
  return cls.sessions.empty() ? kSecondsPerDay : MinutesPerDay(cls) * 60;
}

TradingMoment MomentOf(const Market& market, const InstrumentClass& cls, time_t now) {
  // The offset is added first and the sum read as UTC, so the host's own time zone plays no part.
  const time_t marketTime = now + static_cast<time_t>(market.hourOffset) * 3600;
  struct tm t;
  gmtime_r(&marketTime, &t);
  const Day date{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
  const int second = t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
  const int minute = second / 60;
  const int64_t day = TradingDayNumber(date);
  const int whole = DaySeconds(cls);
  const size_t wholeRecords = static_cast<size_t>(whole / 60) + 1;
  const bool weekend = t.tm_wday == 0 || t.tm_wday == 6;
  // TradingDayNumber has already moved a weekend date to its Friday, so `day` is not lowered here.
  // The next case does lower it, and on a Monday that gives the Friday before.
  if (weekend) return {day, whole, wholeRecords, false};
  if (minute < cls.rollMinute + kDayRollDelay) return {day - 1, whole, wholeRecords, false};
  if (cls.sessions.empty()) return {day, second, static_cast<size_t>(minute) + 2, true};
  if (minute < cls.sessions.front().open) return {day, 0, 1, true};
  if (minute >= cls.sessions.back().close) return {day, whole, wholeRecords, true};
  int elapsed = 0;
  for (const Session& session : cls.sessions) {
    // In a break the sessions already closed count in full: with 09:00-10:15 and 10:30-11:30,
    // 10:20 gives 4500 seconds.
    if (second <= session.open * 60) break;
    elapsed += (second < session.close * 60 ? second : session.close * 60) - session.open * 60;
  }
  int elapsedMinutes = 0;
  for (const Session& session : cls.sessions) {
    if (minute <= session.open) break;
    elapsedMinutes += (minute < session.close ? minute : session.close) - session.open;
  }
  // At 09:05:30 in a session from 09:00, 5 minutes are done: 330 seconds and 7 records, the
  // opening, those five and the current one.
  return {day, elapsed, static_cast<size_t>(elapsedMinutes) + 2, true};
}

size_t TodayMinuteCount(const Market& market, const InstrumentClass& cls, time_t now) {
  return MomentOf(market, cls, now).records;
}

// With sessions 09:00-10:15 and 10:30-11:30, index 80 passes the 75 minutes of the first and lands
// on 10:35. An index past the day's end gives the last trading minute.
int ClockMinuteOf(const InstrumentClass& cls, int index) {
  for (const Session& session : cls.sessions) {
    if (index < session.close - session.open) return session.open + index;
    index -= session.close - session.open;
  }
  return cls.sessions.empty() ? index : cls.sessions.back().close - 1;
}

}  // namespace testserver
