// The market context of a data agent's instrument and the trading-day
// questions that loading, merging and building ask of it.
#pragma once

#include "marketdata/instruments/market_data.h"
#include "marketdata/instruments/stkptr.h"

struct AgentMarket {
  TMarketData* table;
  STKNAME* name;
  STKREAL* quote;
  int cls;
  int type;  // the market type
  // Markets whose volume may stand still between ticks: types 3, 4 and 7,
  // and type 6 for a class with its flag byte set.
  bool admitsFlatVolume;
};

// False when the market is not loaded or the index is outside its table.
bool GetAgentMarket(STKPTR instrument, AgentMarket& out);
// The running trading day's questions (trading_day.h): whether it runs, the
// minute record a trade at the clock lands in (0 before the first open,
// minutes-per-day after the last close or when no day runs) and the date of
// its bars.
bool IsTradingToday(const TMarketData& table, int cls);
int CurrentMinuteRecord(const TMarketData& table, int cls);
PACKTIME TodayBarDate(const TMarketData& table, int cls);
// A price that stands in for a missing one: the instrument's price divisor
// (a price of 1.0), at least 1.
DWORD FallbackPrice(const STKNAME& name);
