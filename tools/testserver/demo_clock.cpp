#include "tools/testserver/demo_clock.h"

#include "tools/testserver/today_clock.h"

namespace testserver {

namespace {

constexpr int64_t kSecondsPerDay = 24 * 3600;
// UTC day 0, 1970-01-01, was a Thursday: weekday (0 Sunday) of day d is (d + 4) mod 7.
constexpr int64_t kWeekdayOfDayZero = 4;
constexpr int64_t kSaturday = 6;
constexpr int64_t kSunday = 0;
constexpr int64_t kMonday = 1;
// A client rolls its date on a minute past 23:00 followed by one before
// 01:00; two late minutes first, so that one of them differs from the time
// the client shows, whatever it is: one roll each, whatever came before.
constexpr uint16_t kRollMinutes[] = {1438, 1439, 0};

int64_t WeekdayOf(int64_t day) { return ((day + kWeekdayOfDayZero) % 7 + 7) % 7; }

bool Weekday(time_t moment) {
  struct tm t;
  gmtime_r(&moment, &t);
  return t.tm_wday != 0 && t.tm_wday != 6;
}

time_t Shift(const Market& market) { return static_cast<time_t>(market.hourOffset) * 3600; }

// The first real UTC day that plays weekday `played`: a Monday's is the Saturday before.
int64_t FirstRealDayOf(int64_t played) { return WeekdayOf(played) == kMonday ? played - 2 : played; }

// The clock second of the day at which the class has traded `traded` seconds.
int64_t ClockSecondOf(const InstrumentClass& cls, int64_t traded) {
  for (const Session& session : cls.sessions) {
    const int64_t length = static_cast<int64_t>(session.close - session.open) * 60;
    if (traded < length) return session.open * 60 + traded;
    traded -= length;
  }
  return cls.sessions.empty() ? traded : cls.sessions.back().close * 60 - 1;
}

}  // namespace

bool Trades(const Market& market, const InstrumentClass& cls, time_t moment) {
  const time_t local = moment + Shift(market);
  if (!Weekday(local)) return false;
  if (cls.sessions.empty()) return true;
  const int minute = static_cast<int>((local % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay / 60);
  for (const Session& session : cls.sessions)
    if (minute >= session.open && minute < session.close) return true;
  return false;
}

int64_t PlayedDay(int64_t realDay) {
  const int64_t weekday = WeekdayOf(realDay);
  if (weekday == kSaturday) return realDay + 2;
  if (weekday == kSunday) return realDay + 1;
  return realDay;
}

time_t DemoMoment(const Market& market, const InstrumentClass& cls, time_t real) {
  const int64_t played = PlayedDay(UtcDay(real));
  const int64_t from = FirstRealDayOf(played) * kSecondsPerDay;
  const int64_t span = (played + 1) * kSecondsPerDay - from;
  const int64_t traded = (static_cast<int64_t>(real) - from) * DaySeconds(cls) / span;
  return static_cast<time_t>(played * kSecondsPerDay + ClockSecondOf(cls, traded) - Shift(market));
}

DemoClock::DemoClock(const Market& market, const InstrumentClass& cls, bool demo, std::function<time_t()> realClock)
    : market_(market), cls_(cls), demo_(demo), realClock_(std::move(realClock)) {}

time_t DemoClock::Real() const { return realClock_ ? realClock_() : std::time(nullptr); }

time_t DemoClock::Now() const { return demo_ ? DemoMoment(market_, cls_, Real()) : Real(); }

std::vector<uint16_t> DayRollRecords(int64_t dayRolls) {
  std::vector<uint16_t> minutes;
  for (int64_t i = 0; i < dayRolls; ++i) minutes.insert(minutes.end(), std::begin(kRollMinutes), std::end(kRollMinutes));
  return minutes;
}

}  // namespace testserver
