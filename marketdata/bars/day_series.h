// Loading today's tick, tick-summary and minute series of an instrument for
// the data agents. `buffer` points at the caller's heap block (MemAlloc; null
// for none), which is replaced when it is too small for the file. A non-zero
// request id asks the request client, when there is one, for what the file
// lacks, even when the file is missing or empty.
#pragma once

#include "marketdata/cache/cache_records.h"
#include "marketdata/instruments/stkptr.h"

// 1 with n records read (n = 0 for a missing file); 0 without a buffer
// reference, for an unknown instrument, or when memory ran out (n = 0).
int LoadTickSeries(void** buffer, STKPTR instrument, int& n, DWORD requestId);
// As LoadTickSeries for the .nnt file.
int LoadTickSummarySeries(void** buffer, STKPTR instrument, int& n, DWORD requestId);
// As LoadTickSeries for the .trd file; the header is zeroed, then read.
int LoadMinuteSeries(void** buffer, STKPTR instrument, int& n, TRADEHEADER& header, DWORD requestId);
