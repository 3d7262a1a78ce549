/*
 * Finds the last finished trading day, either at the time a file was written or at the market's
 * present time. An unfinished day falls back to the weekday before it; holidays are not
 * considered.
 */
#include "feed/replies/completed_trading_day.h"

#include "marketdata/instruments/time_zones.h"
#include "foundation/files/packtime.h"

namespace {

constexpr int kSunday = 0;
constexpr int kSaturday = 6;

PACKTIME StepBackToWeekday(PACKTIME date) {
  // Steps back at least once, so Monday gives Friday.
  PrevDay(date);
  while (DayOfWeek(date) == kSunday || DayOfWeek(date) == kSaturday) PrevDay(date);
  return date;
}

}  // namespace

PACKTIME CompletedDayOfFile(const TMarketData& market, int cls, PACKTIME lastWriteUtc) {
  PACKTIME written = lastWriteUtc;
  // Shifted before the date is taken: 02:00 UTC at -8 hours is 18:00 on the previous day.
  ShiftPackTimeHours(written, market.description.hourOffset);
  const int minute = static_cast<int>(PackHour(written) * kMinutesPerHour + PackMinute(written));
  const PACKTIME date = written & ~kPackTimeBits;
  return market.IsMinuteDayOver(cls, minute) ? date : StepBackToWeekday(date);
}

PACKTIME CompletedDayNow(const TMarketData& market, int cls) {
  const PACKTIME date = market.marketTime & ~kPackTimeBits;
  return market.IsClassDayOver(cls) ? date : StepBackToWeekday(date);
}
