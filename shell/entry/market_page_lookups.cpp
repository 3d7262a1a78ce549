/*
 * Answers the page file's questions from the block catalogue and the market tables, translating
 * between stored names and the ids used at run time. Each lookup that fails returns false and
 * leaves the caller's output as it was, so the output may be read only after true.
 */
#include "shell/entry/market_page_lookups.h"

#include <cstdio>
#include <cstring>

#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "shell/entry/block_catalogue.h"

static_assert(kBlockNameSize == kPageBlockNameSize, "block names fit the page file's name fields");

bool MarketPageLookups::FindBlockByName(const char* name, WORD& id) const {
  const BLOCKINFO* block = FindBlockNamed(name);
  if (!block) return false;
  id = block->blockId;
  return true;
}

bool MarketPageLookups::FindBlockById(WORD id, char (&name)[kPageBlockNameSize]) const {
  const BLOCKINFO* block = gBlockGroup ? gBlockGroup->FindBlockById(id) : nullptr;
  if (!block) return false;
  std::memcpy(name, block->name, sizeof name);
  // The copy takes the whole field, so the last byte is forced to zero in case the name fills it.
  name[kPageBlockNameSize - 1] = 0;
  return true;
}

bool MarketPageLookups::FindInstrument(const char* marketDirectory, const char* code, STKPTR& instrument) const {
  TMarketData* market = FindMarketByName(marketDirectory);
  const STKNAME* name = market ? market->FindInstrument(code) : nullptr;
  if (!name) return false;
  instrument = STKPTR(market->market, 0, name->index);
  return true;
}

bool MarketPageLookups::HasInstrument(const STKPTR& instrument) const { return GetInstrument(instrument) != nullptr; }

bool MarketPageLookups::InstrumentText(const STKPTR& instrument, char (&text)[kPageInstrumentTextSize]) const {
  const STKNAME* name = GetInstrument(instrument);
  const TMarketData* market = name ? MarketAt(instrument.market) : nullptr;
  if (!market) return false;
  // One byte longer than the field and zeroed, so a directory name that fills its field still ends
  // in a null.
  char directory[sizeof market->description.directory + 1] = {};
  std::memcpy(directory, market->description.directory, sizeof market->description.directory);
  char code[kCodeSize + 1] = {};
  std::memcpy(code, name->code, kCodeSize);
  // Clears the whole buffer first, so the bytes after the text are zero too and not left from
  // earlier use.
  std::memset(text, 0, sizeof text);
  std::snprintf(text, sizeof text, "%s %s", directory, code);
  return true;
}
