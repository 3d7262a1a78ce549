// Storing a downloaded name table: the records are gathered part by part and
// written to nametbl.<ext> once complete.
#pragma once

#include <functional>

#include "marketdata/instruments/market_data.h"

// Appends the whole 32-byte records of `bytes`, as far as the capacity allows.
void AppendNameRecords(TMarketData& market, const BYTE* bytes, int length);
// Takes part `index` of `count` of a name-table reply. The parts are gathered
// aside, so that the table in use stays whole until a complete new one
// replaces it: true once the last part of an unbroken sequence from part 0 has
// come and its records are the market's table (count included). Part 0 drops
// any table still being gathered for the market; a part out of sequence drops
// it too.
// `replacing` runs once the table is whole, just before it replaces the
// market's table.
bool GatherNameTablePart(TMarketData& market, int index, int count, const BYTE* bytes, int length,
                         const std::function<void()>& replacing = {});
// Drops the tables still being gathered (the link closed).
void DropGatheredNameTables();
// Cuts trailing blanks of codes and names, sets each record's market, class
// (clamped to the market's classes) and index, creates "%sdata\%s" and writes
// "%sdata\%s\nametbl.%s" with exactly the table's records. False when the
// file could not be written.
[[nodiscard]] bool StoreNameTable(TMarketData& market);
