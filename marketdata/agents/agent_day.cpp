#include "marketdata/agents/agent_day.h"

#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/instruments/trading_day.h"

bool GetAgentMarket(STKPTR instrument, AgentMarket& out) {
  STKNAME* name = GetInstrument(instrument);
  if (!name) return false;
  TMarketData* table = MarketAt(instrument.market);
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

bool IsTradingToday(const TMarketData& table, int cls) { return RunningTradingDay(table, cls).running; }

int CurrentMinuteRecord(const TMarketData& table, int cls) { return RunningTradingDay(table, cls).minuteRecord; }

PACKTIME TodayBarDate(const TMarketData& table, int cls) { return RunningTradingDay(table, cls).date; }

DWORD FallbackPrice(const STKNAME& name) { return name.priceDivisor ? name.priceDivisor : 1; }
