/*
 * Rolls classes in two passes per market: reset all due classes, announce the market once, then
 * stamp and announce each class.
 */
#include "shell/frame/connection/trading_day_roll.h"

namespace {

constexpr int kSunday = 0;
constexpr int kSaturday = 6;

bool IsDue(RollHost& host, int market, int cls) {
  const PACKTIME now = host.MarketTime(market);
  const int weekday = DayOfWeek(now);
  // A class that falls due at a weekend waits for the first weekday.
  if (weekday == kSunday || weekday == kSaturday) return false;
  if (!host.IsClassDayOver(market, cls)) return false;
  return (host.RollDate(market, cls) >> kPackDayShift) != (now >> kPackDayShift);
}

}  // namespace

bool CheckTradingDay(RollHost& host) {
  // Must be asked before the loop, because stamping class 0 ends its being due.
  const bool nameTablesDue = host.HasRequestClient() && host.ClassCount(0) > 0 && IsDue(host, 0, 0);
  for (int m = 0; m < host.MarketCount(); ++m) {
    const int classes = host.ClassCount(m);
    bool rolled = false;
    for (int c = 0; c < classes; ++c) {
      if (!IsDue(host, m, c)) continue;
      host.ResetClass(m, c);
      rolled = true;
    }
    if (!rolled) continue;
    host.MarketRolled(m);
    for (int c = 0; c < classes; ++c) {
      // Still true for the classes reset above, as their roll dates are not stamped until the next
      // line.
      if (!IsDue(host, m, c)) continue;
      host.SetRollDate(m, c, host.MarketTime(m));
      host.ClassRolled(m, c);
    }
  }
  return nameTablesDue;
}
