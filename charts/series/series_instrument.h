// What the intraday series need to know of the instrument they show: its
// market table (sessions, clock), type and class, price divisor, decimals,
// volume unit, the minutes of its trading day and its live quote.
#pragma once

#include "marketdata/instruments/market_data.h"
#include "marketdata/instruments/stkptr.h"

struct SeriesInstrument {
  const TMarketData* table = nullptr;  // null: no such instrument
  STKPTR instrument;
  int marketType = 0;
  int cls = 0;
  DWORD divisor = 1;
  DWORD decimals = 0;
  DWORD volumeUnit = 1;
  // The class's minutes per trading day + 1 (the opening record).
  DWORD minutesPerDay = 1;
  bool classFlag = false;  // the class has no order book (index instruments)
  const STKREAL* quote = nullptr;
};

// The instrument as the loaded market tables describe it; `table` null when
// the market or the instrument is not loaded.
SeriesInstrument DescribeInstrument(STKPTR instrument);

// The display multiplier: with k the number of decimal digits of the divisor
// (100 has 3) and d the price decimals, 10^(k - d - 1), at least 1.
DWORD PriceUnit(DWORD divisor, DWORD decimals);

// "内存不足，图形无法显示。" as an error box on top: a series buffer could not be had.
void ReportNoChartMemory();

// The last trading date of the class: the market's current date, stepped
// back a day at least once and until a weekday when it falls on a Saturday
// or Sunday or differs from the class's trading date; time bits cleared.
PACKTIME LastTradingDate(const TMarketData& table, int cls);
