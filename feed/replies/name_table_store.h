// Storing a downloaded name table: the records are appended part by part and
// written to nametbl.<ext> once complete.
#pragma once

#include "marketdata/instruments/market_data.h"

// Appends the whole 32-byte records of `bytes`, as far as the capacity allows.
void AppendNameRecords(TMarketData& market, const BYTE* bytes, int length);
// Cuts trailing blanks of codes and names, sets each record's market, class
// (clamped to the market's classes) and index, creates "%sdata\%s" and writes
// "%sdata\%s\nametbl.%s" with exactly the table's records. False when the
// file could not be written.
bool StoreNameTable(TMarketData& market);
