#include "tools/testserver/demo_clock.h"

#include <algorithm>

namespace testserver {

namespace {

constexpr time_t kSecondsPerDay = 24 * 3600;
// Days looked ahead for a trading day: past any weekend.
constexpr int kDaysAhead = 8;
// A client rolls its date on a minute past 23:00 followed by one before
// 01:00; two late minutes first, so that one of them differs from the time
// the client shows, whatever it is: one roll each, whatever came before.
constexpr uint16_t kRollMinutes[] = {1438, 1439, 0};

bool Weekday(time_t day) {
  struct tm t;
  gmtime_r(&day, &t);
  return t.tm_wday != 0 && t.tm_wday != 6;
}

time_t Shift(const Market& market) { return static_cast<time_t>(market.hourOffset) * 3600; }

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

time_t NextOpening(const Market& market, const InstrumentClass& cls, time_t moment) {
  const time_t shift = Shift(market);
  const time_t date = UtcDay(moment + shift);
  for (time_t d = date; d <= date + kDaysAhead; ++d) {
    if (!Weekday(d * kSecondsPerDay)) continue;
    if (cls.sessions.empty()) return std::max(moment, d * kSecondsPerDay - shift);
    for (const Session& session : cls.sessions) {
      const time_t opening = d * kSecondsPerDay + session.open * 60 - shift;
      if (opening >= moment) return opening;
    }
  }
  return moment;
}

time_t DemoStart(const Market& market, const InstrumentClass& cls, time_t realNow) {
  if (Trades(market, cls, realNow)) return realNow;
  const time_t shift = Shift(market);
  const time_t firstOpen = cls.sessions.empty() ? 0 : cls.sessions.front().open * 60;
  const time_t realDate = UtcDay(realNow);
  // Market dates from the one before the real UTC date on.
  for (time_t date = realDate - 1; date <= realDate + kDaysAhead; ++date) {
    if (!Weekday(date * kSecondsPerDay)) continue;
    const time_t opening = date * kSecondsPerDay + firstOpen - shift;  // UTC
    if (UtcDay(opening) >= realDate) return opening;
  }
  return realNow;
}

DemoClock::DemoClock(const Market& market, const InstrumentClass& cls, bool demo, std::function<time_t()> realClock)
    : market_(market), cls_(cls), demo_(demo), realClock_(std::move(realClock)) {}

time_t DemoClock::Real() const { return realClock_ ? realClock_() : std::time(nullptr); }

time_t DemoClock::Now() {
  const time_t real = Real();
  if (!demo_) return real;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!started_) {
    started_ = true;
    offset_ = DemoStart(market_, cls_, real) - real;
  }
  time_t played = std::max(real + offset_, last_);
  if (!Trades(market_, cls_, played)) played = NextOpening(market_, cls_, played);
  offset_ = played - real;
  last_ = played;
  return played;
}

std::vector<uint16_t> DayRollRecords(int64_t dayRolls) {
  std::vector<uint16_t> minutes;
  for (int64_t i = 0; i < dayRolls; ++i) minutes.insert(minutes.end(), std::begin(kRollMinutes), std::end(kRollMinutes));
  return minutes;
}

}  // namespace testserver
