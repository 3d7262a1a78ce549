// The global table of loaded markets, indexed by market number (the position
// of the market's record in ..\cfg\mkinfo.cfg).
#pragma once

#include "marketdata/instruments/market_data.h"

// Markets described by the last load, 0-48.
extern int gMarketCount;
// One slot per market number; null when not loaded.
extern TMarketData* gMarkets[kMaxMarkets];
// The descriptions as read from mkinfo.cfg, counts clamped.
extern MKINFO gMarketInfos[kMaxMarkets];
// 0 after a good load, -1 after a failed one.
extern int gDataLoadState;
// 1 while the first load runs, 0 once it succeeded.
extern int gFirstDataLoad;

// Moves on whenever a market is made or freed or its name table is read,
// received or tidied: what keeps names derived from the tables knows by it
// that they are stale.
extern unsigned gNameTablesRevision;

// Set while the real-time quotes in the tables have stopped being live (the
// real-time link silent in trading hours, or lost after it was up): views
// draw their prices greyed until the next real-time frame clears it.
extern bool gQuotesStale;

// The loaded market of that number, or null (also for numbers outside 0-47).
TMarketData* MarketAt(int market);
// Destroys every loaded market and clears its slot.
void ReleaseMarkets();
