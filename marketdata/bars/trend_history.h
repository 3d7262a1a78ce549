// The trend-day history of an instrument, trend\<code>.trn: a u32 header R
// (the class's minutes per day + 1), then one block per day in ascending date
// order, each a date (time bits 0) and R TRENDMIN records.
#pragma once

#include "marketdata/cache/cache_records.h"
#include "marketdata/instruments/stkptr.h"

// Reads the day `date` (time bits ignored) into `buffer`, which holds
// `capacity` records, and sets `count` to R. A history written for other
// sessions is emptied; a block with an invalid date or a short read is cut
// off with everything after it. 1 when found.
int ReadTrendDayFromFile(int market, int index, PACKTIME date, TRENDMIN* buffer, int capacity, int& count);
// As ReadTrendDayFromFile; a day that is not there is asked for when the
// request id is non-zero and a request client exists.
int LoadTrendDay(STKPTR instrument, PACKTIME date, TRENDMIN* buffer, int capacity, int& count, DWORD requestId);

// Merges the downloaded day file trend\<code><date>.trn into the history: it
// replaces a block of the same date or is inserted in date order; missing
// minutes repeat the last price with volume 0. A day file of fewer than 12
// bytes, or a date that is not a valid packed date, leaves the history as it
// is and the day file is deleted. The history is stamped
// with gClock. True when the history holds data afterwards.
[[nodiscard]] bool StoreTrendDay(STKPTR instrument, PACKTIME date);
