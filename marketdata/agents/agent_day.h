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
// The market date is a weekday equal to the class's roll date: today's
// trading day is running.
bool IsTradingToday(const TMarketData& table, int cls);
// 0 before the class's first open, the elapsed-minute index of the clock
// minute plus 1 during the sessions, minutes-per-day at or after the last
// close; minutes-per-day when today is not a trading day.
int CurrentMinuteRecord(const TMarketData& table, int cls);
// The date (time bits 0) of today's bars: the market date, one day back when
// it is not the class's roll date, then back over Saturdays and Sundays.
PACKTIME TodayBarDate(const TMarketData& table, int cls);
// A price that stands in for a missing one: the instrument's price divisor
// (a price of 1.0), at least 1.
DWORD FallbackPrice(const STKNAME& name);
