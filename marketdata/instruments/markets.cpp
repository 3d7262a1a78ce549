/*
 * Defines the storage behind the market table. The slots own their objects, and ReleaseMarkets
 * nulls each one, so calling it twice is harmless.
 */
#include "marketdata/instruments/markets.h"

int gMarketCount;
TMarketData* gMarkets[kMaxMarkets];
MKINFO gMarketInfos[kMaxMarkets];
int gDataLoadState;
int gFirstDataLoad;
unsigned gNameTablesRevision;
bool gQuotesStale = false;

TMarketData* MarketAt(int market) { return market >= 0 && market < kMaxMarkets ? gMarkets[market] : nullptr; }

void ReleaseMarkets() {
  for (TMarketData*& slot : gMarkets) {
    delete slot;
    slot = nullptr;
  }
}
