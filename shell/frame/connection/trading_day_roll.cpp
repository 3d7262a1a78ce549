#include "shell/frame/connection/trading_day_roll.h"

namespace {

constexpr int kSunday = 0;
constexpr int kSaturday = 6;

// The date of the class's last roll by the market's clock: the market time
// itself once the class's roll minute passed on a weekday, else the date
// before, stepped back over Saturdays and Sundays.
PACKTIME LastRollDate(RollHost& host, int market, int cls) {
  const PACKTIME now = host.MarketTime(market);
  const auto weekend = [](PACKTIME t) { return DayOfWeek(t) == kSunday || DayOfWeek(t) == kSaturday; };
  if (host.IsClassDayOver(market, cls) && !weekend(now)) return now;
  PACKTIME date = now & ~kPackTimeBits;
  if (!host.IsClassDayOver(market, cls)) PrevDay(date);
  while (weekend(date)) PrevDay(date);
  return date;
}

// A roll passed since the class's roll date: on the day, or missed while the
// clock jumped or the program slept.
bool IsDue(RollHost& host, int market, int cls) {
  return CompareDate(LastRollDate(host, market, cls), host.RollDate(market, cls)) > 0;
}

}  // namespace

bool CheckTradingDay(RollHost& host) {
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
      if (!IsDue(host, m, c)) continue;
      host.SetRollDate(m, c, LastRollDate(host, m, c));
      host.ClassRolled(m, c);
    }
  }
  return nameTablesDue;
}
