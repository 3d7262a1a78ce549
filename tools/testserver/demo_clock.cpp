#include "tools/testserver/demo_clock.h"

namespace testserver {

namespace {

constexpr time_t kSecondsPerDay = 24 * 3600;
// Days looked ahead for a trading day: past any weekend.
constexpr int kDaysAhead = 7;
// A client rolls its date on a minute past 23:00 followed by one before
// 01:00; two late minutes first, so that one of them differs from the time
// the client shows, whatever it is.
constexpr uint16_t kRollMinutes[] = {1438, 1439, 0};

bool InSession(const InstrumentClass& cls, int minute) {
  for (const Session& session : cls.sessions)
    if (minute >= session.open && minute < session.close) return true;
  return cls.sessions.empty();
}

bool Weekday(time_t day) {
  struct tm t;
  gmtime_r(&day, &t);
  return t.tm_wday != 0 && t.tm_wday != 6;
}

}  // namespace

DemoClock StartDemoClock(const Market& market, const InstrumentClass& cls, time_t realNow) {
  const time_t shift = static_cast<time_t>(market.hourOffset) * 3600;
  const time_t marketNow = realNow + shift;
  const int minute = static_cast<int>(marketNow % kSecondsPerDay / 60);
  if (Weekday(marketNow) && InSession(cls, minute)) return {};
  const time_t firstOpen = cls.sessions.empty() ? 0 : cls.sessions.front().open * 60;
  const time_t realDate = realNow / kSecondsPerDay;
  // Market dates from the one before the real UTC date on.
  for (time_t date = realDate - 1; date <= realDate + kDaysAhead; ++date) {
    if (!Weekday(date * kSecondsPerDay)) continue;
    const time_t opening = date * kSecondsPerDay + firstOpen - shift;  // UTC
    if (opening / kSecondsPerDay < realDate) continue;
    return {opening - realNow, static_cast<int>(opening / kSecondsPerDay - realDate)};
  }
  return {};
}

std::vector<uint16_t> DayRollRecords(int dayRolls) {
  std::vector<uint16_t> minutes;
  for (int i = 0; i < dayRolls; ++i) minutes.insert(minutes.end(), std::begin(kRollMinutes), std::end(kRollMinutes));
  return minutes;
}

}  // namespace testserver
