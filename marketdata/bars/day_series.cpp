/*
 * Loads an instrument's day series from its cache file and asks the cache requester for more. The
 * public functions differ in the series they name, and LoadSeries does the work for them: it
 * counts the records, makes the caller's block large enough, reads the file and then sends the
 * request. The count returned describes what the file held, not what the request may bring.
 */
#include "marketdata/bars/day_series.h"

#include "foundation/containers/guarded_heap.h"
#include "marketdata/cache/cache_requester.h"
#include "marketdata/bars/day_files.h"
#include "marketdata/instruments/instrument_lookup.h"

namespace {

// The count tick-summary requests ask for.
constexpr int kTickSummaryRequestValue = 30;

enum class Series { kTicks, kTickSummary, kMinutes };

void Ask(Series series, STKPTR instrument, DWORD requestId) {
  // With an id of 0, or with no requester set, the load works from the file alone.
  if (!requestId || !gCacheRequester) return;
  switch (series) {
    case Series::kTicks:
      gCacheRequester->RequestTicks(instrument.market, instrument.index, requestId);
      break;
    case Series::kTickSummary:
      gCacheRequester->RequestTickSummary(instrument.market, instrument.index, kTickSummaryRequestValue, requestId);
      break;
    case Series::kMinutes:
      gCacheRequester->RequestTrades(instrument.market, instrument.index, requestId);
      break;
  }
}

// Makes *buffer hold at least n records; false (buffer freed) when memory ran out.
bool EnsureRecords(void** buffer, int n, int recordSize) {
  const SIZE_T bytes = static_cast<SIZE_T>(n) * static_cast<SIZE_T>(recordSize);
  // The old records are about to be overwritten, so a block that is too small is freed and
  // allocated anew, not grown with a copy. Pointers into the old block are invalid afterwards; a
  // block that is large enough stays in place.
  if (*buffer && MemSize(*buffer) < bytes) {
    MemFree(*buffer);
    *buffer = nullptr;
  }
  if (!*buffer) *buffer = MemAlloc(bytes);
  return *buffer != nullptr;
}

int LoadSeries(Series series, void** buffer, STKPTR instrument, int& n, TRADEHEADER* header, DWORD requestId) {
  if (!buffer || !GetInstrument(instrument)) return 0;
  const int market = instrument.market;
  const int index = instrument.index;
  int recordSize = kTickRecSize;
  switch (series) {
    case Series::kTicks:
      n = CountTickFile(market, index);
      break;
    case Series::kTickSummary:
      n = CountTickSummaryFile(market, index);
      break;
    case Series::kMinutes:
      n = CountMinuteFile(market, index);
      recordSize = kTradeRecSize;
      break;
  }
  // An empty or missing file is no failure: the series is requested and the call succeeds with the
  // block left as it was, so *buffer may still be null.
  if (n == 0) {
    Ask(series, instrument, requestId);
    return 1;
  }
  if (!EnsureRecords(buffer, n, recordSize)) {
    n = 0;
    return 0;
  }
  int result = 0;
  switch (series) {
    case Series::kTicks:
      result = ReadTickFile(market, static_cast<TICKREC*>(*buffer), index, n);
      break;
    case Series::kTickSummary:
      result = ReadTickSummaryFile(market, static_cast<TICKREC*>(*buffer), index, n);
      break;
    case Series::kMinutes:
      *header = TRADEHEADER{};
      result = ReadMinuteFile(market, static_cast<TRADEREC*>(*buffer), index, n, *header);
      break;
  }
  // A file with records may still lack the latest ones, so the request follows here too, whatever
  // the read returned.
  Ask(series, instrument, requestId);
  return result;
}

}  // namespace

int LoadTickSeries(void** buffer, STKPTR instrument, int& n, DWORD requestId) {
  return LoadSeries(Series::kTicks, buffer, instrument, n, nullptr, requestId);
}

int LoadTickSummarySeries(void** buffer, STKPTR instrument, int& n, DWORD requestId) {
  return LoadSeries(Series::kTickSummary, buffer, instrument, n, nullptr, requestId);
}

int LoadMinuteSeries(void** buffer, STKPTR instrument, int& n, TRADEHEADER& header, DWORD requestId) {
  return LoadSeries(Series::kMinutes, buffer, instrument, n, &header, requestId);
}
