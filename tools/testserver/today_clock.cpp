#include "tools/testserver/today_clock.h"

namespace testserver {

size_t TodayMinuteCount(const Market& market, const InstrumentClass& cls, time_t now) {
  int minutesPerDay = 0;
  for (const Session& session : cls.sessions) minutesPerDay += session.close - session.open;
  const size_t wholeDay = static_cast<size_t>(minutesPerDay) + 1;
  if (cls.sessions.empty()) return wholeDay;
  const time_t marketTime = now + static_cast<time_t>(market.hourOffset) * 3600;
  struct tm t;
  gmtime_r(&marketTime, &t);
  if (t.tm_wday == 0 || t.tm_wday == 6) return wholeDay;
  const int minute = t.tm_hour * 60 + t.tm_min;
  if (minute < cls.sessions.front().open) return 1;
  if (minute >= cls.sessions.back().close) return wholeDay;
  int elapsed = 0;
  for (const Session& session : cls.sessions) {
    if (minute <= session.open) break;
    elapsed += (minute < session.close ? minute : session.close) - session.open;
  }
  return static_cast<size_t>(elapsed) + 2;
}

}  // namespace testserver
