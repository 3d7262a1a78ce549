/*
 * Resolves an instrument to its market table, quote row and class, and answers trading-day
 * questions for that class. The answers come from the table's own market time, clock minute and
 * per-class roll dates, so they hold only for the moment of the call.
 */
#include "marketdata/agents/agent_day.h"

#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"

namespace {

constexpr int kSaturday = 6;
constexpr int kSunday = 0;

bool IsWeekend(PACKTIME date) {
  const int weekday = DayOfWeek(date);
  return weekday == kSaturday || weekday == kSunday;
}

}  // namespace

bool GetAgentMarket(STKPTR instrument, AgentMarket& out) {
  STKNAME* name = GetInstrument(instrument);
  if (!name) return false;
  TMarketData* table = MarketAt(instrument.market);
  // Both lookups are checked before out is written, so a failure leaves it untouched.
  if (!table || !table->quotes) return false;
  out.table = table;
  out.name = name;
  out.quote = &table->quotes[instrument.index];
  out.cls = table->ClassOfInstrument(instrument.index);
  out.type = table->description.type;
  const bool flagged = out.cls < kMaxClasses && table->description.classes[out.cls].flags != 0;
  out.admitsFlatVolume = out.type == 3 || out.type == 4 || out.type == 7 || (out.type == 6 && flagged);
  return true;
}

bool IsTradingToday(const TMarketData& table, int cls) {
  if (cls < 0 || cls >= table.description.classCount) return false;
  return !IsWeekend(table.marketTime) && CompareDate(table.marketTime, table.rollDates[cls]) == 0;
}

// MinuteCountCut in agent_load.cpp takes the same branches and returns this index plus one, as a
// count, so change both together.
int CurrentMinuteRecord(const TMarketData& table, int cls) {
  const int minutesPerDay = table.MinutesPerDay(cls);
  if (!IsTradingToday(table, cls)) return minutesPerDay;
  const MKCLASS& c = table.description.classes[cls];
  if (c.sessionCount == 0) return minutesPerDay;
  const int minute = table.clockMinute;
  if (minute < c.openTimes[0]) return 0;
  if (minute >= c.closeTimes[c.sessionCount - 1]) return minutesPerDay;
  return table.ElapsedTradingMinutes(minute, cls) + 1;
}

PACKTIME TodayBarDate(const TMarketData& table, int cls) {
  PACKTIME date = table.marketTime & ~kPackTimeBits;
  const bool rolled = cls >= 0 && cls < table.description.classCount &&
                      CompareDate(date, table.rollDates[cls]) == 0;
  // A Monday market date that has not rolled steps to Sunday here, and the loop then carries it to
  // Friday.
  if (!rolled) PrevDay(date);
  while (IsWeekend(date)) PrevDay(date);
  return date;
}

DWORD FallbackPrice(const STKNAME& name) { return name.priceDivisor ? name.priceDivisor : 1; }
