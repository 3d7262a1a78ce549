// The last completed trading day of a market class, of a file and of now:
// before the class's day-roll minute the day still counts as the previous
// weekday.
#pragma once

#include "foundation/files/packtime.h"
#include "marketdata/instruments/market_data.h"

// Of a file's UTC last-write time; time bits 0.
PACKTIME CompletedDayOfFile(const TMarketData& market, int cls, PACKTIME lastWriteUtc);
// Of the market time now; time bits 0.
PACKTIME CompletedDayNow(const TMarketData& market, int cls);
