// Finding instruments across the loaded markets. Codes compare without regard
// to ASCII letter case; each name table is searched in order.
#pragma once

#include "marketdata/instruments/market_data.h"
#include "marketdata/instruments/stkptr.h"

// Null unless the market number is below gMarketCount, the market is loaded
// and the index is below its count.
STKNAME* GetInstrument(STKPTR instrument);
// As GetInstrument, for the extra code that only market 3 keeps.
STKEXTRA* GetInstrumentExtra(STKPTR instrument);

// Searches the markets from `market` upward; on a hit `market` becomes the
// market where the code was found.
STKNAME* FindInstrumentByCode(const char* code, int& market);
// Null for a market number not below gMarketCount.
STKNAME* FindInstrumentInMarket(const char* code, int market);
// Searches `market` first, then, with `searchOthers`, every other loaded
// market in ascending order, setting `market` to where the code was found.
// `out` is built from the record's market and index.
bool FindInstrumentPtr(const char* code, int& market, STKPTR& out, bool searchOthers);
STKNAME* LookupInstrument(const char* code, int& market, bool searchOthers);
// The loaded market whose directory name equals `directory`; null for an
// empty text.
TMarketData* FindMarketByName(const char* directory);

// The next / previous instrument of `table`, wrapping at the ends, when the
// pointer belongs to that market and it has instruments; else the pointer.
STKPTR NextInstrument(const TMarketData& table, STKPTR instrument);
STKPTR PrevInstrument(const TMarketData& table, STKPTR instrument);
