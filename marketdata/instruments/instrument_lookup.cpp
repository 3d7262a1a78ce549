/*
 * Resolves instrument pointers, codes and directory names to records of the loaded markets, and
 * steps through one market's instruments in a ring. Lookups by market number pass through
 * CountedMarket, and a miss comes back as null or false. The records returned lie in the market's
 * own tables, so they are valid only as long as that TMarketData exists.
 */
#include "marketdata/instruments/instrument_lookup.h"

#include "marketdata/instruments/field_text.h"
#include "marketdata/instruments/markets.h"

namespace {

// The result can also be null for a number below the count, so callers test it.
TMarketData* CountedMarket(int market) { return market < gMarketCount ? MarketAt(market) : nullptr; }

}  // namespace

STKNAME* GetInstrument(STKPTR instrument) {
  TMarketData* table = CountedMarket(instrument.market);
  if (!table || instrument.index >= table->count) return nullptr;
  return &table->names[instrument.index];
}

STKEXTRA* GetInstrumentExtra(STKPTR instrument) {
  TMarketData* table = CountedMarket(instrument.market);
  // A market without the extra table gives null, like an index out of range.
  if (!table || !table->extras || instrument.index >= table->count) return nullptr;
  return &table->extras[instrument.index];
}

STKNAME* FindInstrumentByCode(const char* code, int& market) {
  // A negative start means market 0. On a miss `market` keeps its value.
  for (int m = market < 0 ? 0 : market; m < gMarketCount; ++m) {
    if (STKNAME* found = FindInstrumentInMarket(code, m)) {
      market = m;
      return found;
    }
  }
  return nullptr;
}

STKNAME* FindInstrumentInMarket(const char* code, int market) {
  TMarketData* table = CountedMarket(market);
  return table ? table->FindInstrument(code) : nullptr;
}

bool FindInstrumentPtr(const char* code, int& market, STKPTR& out, bool searchOthers) {
  const STKNAME* found = FindInstrumentInMarket(code, market);
  // Skips the market already searched and stops at the first hit. On a miss both `market` and
  // `out` stay unchanged.
  for (int m = 0; !found && searchOthers && m < gMarketCount; ++m) {
    if (m == market) continue;
    found = FindInstrumentInMarket(code, m);
    if (found) market = m;
  }
  if (!found) return false;
  out = STKPTR(found->market, 0, found->index);
  return true;
}

STKNAME* LookupInstrument(const char* code, int& market, bool searchOthers) {
  STKPTR instrument;
  return FindInstrumentPtr(code, market, instrument, searchOthers) ? GetInstrument(instrument) : nullptr;
}

TMarketData* FindMarketByName(const char* directory) {
  if (!directory || !*directory) return nullptr;
  for (int m = 0; m < gMarketCount; ++m) {
    TMarketData* table = MarketAt(m);
    if (table && FieldEqualsNoCase(table->description.directory, sizeof table->description.directory, directory)) {
      return table;
    }
  }
  return nullptr;
}

STKPTR NextInstrument(const TMarketData& table, STKPTR instrument) {
  if (instrument.market != table.market || table.count <= 0) return instrument;
  // With three instruments the order is 0, 1, 2, 0; an index past the end also goes to 0.
  const int next = instrument.index + 1 < table.count ? instrument.index + 1 : 0;
  return STKPTR(table.market, 0, next);
}

STKPTR PrevInstrument(const TMarketData& table, STKPTR instrument) {
  if (instrument.market != table.market || table.count <= 0) return instrument;
  // With three instruments 0 goes to 2, and so does any index past the end.
  const int previous = instrument.index > 0 && instrument.index <= table.count ? instrument.index - 1 : table.count - 1;
  return STKPTR(table.market, 0, previous);
}
