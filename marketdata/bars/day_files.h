// Today's day files of an instrument: ticks (.tik), the tick summary (.nnt)
// and the minute series (.trd). The instrument is named by market number and
// name-table index; every operation first deletes a stale file.
#pragma once

#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/cache_records.h"
#include "marketdata/instruments/stkptr.h"

// Deletes the instrument's day file of that kind when its last-write time says
// it was written before the class's current trading day.
void PurgeStaleDayFile(int market, int index, CacheFile kind);

// Records in the file; 0 when it is missing or the index is outside the name
// table. The minute file counts (size - 16) / 28, 0 below 16 bytes.
int CountTickFile(int market, int index);
int CountTickSummaryFile(int market, int index);
int CountMinuteFile(int market, int index);
int CountTickFileOf(STKPTR instrument);

// Reads min(n, records) records from the start into `buffer` (room for n) and
// sets n; 0 when the file or the instrument is missing.
int ReadTickFile(int market, TICKREC* buffer, int index, int& n);
int ReadTickSummaryFile(int market, TICKREC* buffer, int index, int& n);
// The same for the minute file with its header. A file of 15 bytes or less
// reads nothing and leaves n and the header as they are, with result 1.
int ReadMinuteFile(int market, TRADEREC* buffer, int index, int& n, TRADEHEADER& header);
