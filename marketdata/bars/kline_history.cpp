/*
 * Turns a chart period into one of four stored bar files, reads it into the shared scratch buffer
 * and aggregates it there in place. Only the finished bars are copied to the caller's block, so a
 * block smaller than the raw data still works. The scratch contents last only until the next user
 * of that buffer. Asking for more history comes last and depends on neither the read nor the copy.
 */
#include "marketdata/bars/kline_history.h"

#include <algorithm>
#include <cstring>

#include "foundation/files/packtime.h"
#include "foundation/containers/guarded_heap.h"
#include "marketdata/bars/bar_aggregation.h"
#include "marketdata/bars/bar_files.h"
#include "marketdata/cache/cache_requester.h"
#include "marketdata/bars/chart_periods.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/bars/max_data_records.h"

namespace {

constexpr int kMinutesPerFiveBars = 5;

// The base file of a period and the capacity passed to ReadBarFile; false for
// a period without one.
bool BaseFileOf(int periodCode, int n, int wanted, int longestDay, int& kind, int& capacity) {
  const int base = MinuteBaseOf(n);
  switch (periodCode) {
    case kPeriodDay:
    case kPeriodWeek:
    case kPeriodMonth:
    case kPeriodQuarter:
    case kPeriodNDays:
      kind = kBarFileDay;
      capacity = wanted - 1;
      return true;
    case kPeriodFiveMinutes:
    case kPeriodFifteenMinutes:
    case kPeriodThirtyMinutes:
      kind = kBarFileFiveMinutes;
      // Leaves room for one longest day counted in base bars: with wanted 2000 and a longest day
      // of 225 minutes, 2000 - 45 - 1 = 1954.
      capacity = wanted - longestDay / kMinutesPerFiveBars - 1;
      return true;
    case kPeriodSixtyMinutes:
    case kPeriod120Minutes:
    case kPeriod240Minutes:
      kind = kBarFileHour;
      capacity = wanted - longestDay / kMinutesPerHour - 1;
      return true;
    case kPeriodMinute:
    case kPeriodThreeMinutes:
      kind = kBarFileOneMinute;
      capacity = wanted - longestDay;
      return true;
    case kPeriodNMinutes:
      // N minutes borrows the case of a fixed period on the same base, so both get the same file
      // and capacity.
      if (base == kHourBase) return BaseFileOf(kPeriodSixtyMinutes, n, wanted, longestDay, kind, capacity);
      if (base == kFiveMinuteBase) return BaseFileOf(kPeriodFiveMinutes, n, wanted, longestDay, kind, capacity);
      return BaseFileOf(kPeriodMinute, n, wanted, longestDay, kind, capacity);
    default:
      return false;
  }
}

}  // namespace

int LoadKLineHistory(BARDATA** out, int market, const char* code, int& count, int periodCode, int n, int wanted,
                     int older, DWORD requestId, int& lastComplete, PACKTIME holdOutDay, BARDATA* held) {
  // Cleared before any check, so a refused call cannot leave an old bar in it.
  if (held) *held = BARDATA{};
  TMarketData* table = market < gMarketCount ? MarketAt(market) : nullptr;
  if (!out || !code || !*code || !table) return 0;
  count = 0;
  lastComplete = 1;
  int kind = 0;
  int capacity = 0;
  if (!BaseFileOf(periodCode, n, wanted, table->longestDay, kind, capacity)) return 0;
  auto* source = static_cast<BARDATA*>(GetBarScratchBuffer());
  if (!source) return 0;

  int read = 0;
  int result = ReadBarFile(market, &source, code, read, kind, capacity);
  // Dropping the bar may bring read to 0; aggregation is then skipped and count stays 0 while the
  // result is still 1.
  if (held && kind == kBarFileDay && result && read > 0 && CompareDate(source[read - 1].time, holdOutDay) == 0) {
    *held = source[--read];
  }
  if (result && read > 0) {
    if (!*out) *out = static_cast<BARDATA*>(MemAlloc(static_cast<SIZE_T>(gMaxDataRecords + kTodayBarSlack) *
                                                     sizeof(BARDATA)));
    if (*out) {
      int made = 0;
      AggregateBars(periodCode, n, source, read, source, made, table->description.type, lastComplete);
      count = std::min<int>(made, static_cast<int>(MemSize(*out) / sizeof(BARDATA)));
      // Skips the oldest bars when the block is short: 15 made with room for 5 copies from index
      // 10.
      memcpy(*out, source + (made - count), sizeof(BARDATA) * count);
    } else {
      result = 0;
    }
  }

  if (requestId && gCacheRequester) {
    const int index = table->FindInstrumentIndex(code);
    if (index >= 0) gCacheRequester->RequestHistory(market, index, periodCode, n, older, requestId);
  }
  return result;
}
