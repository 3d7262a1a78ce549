/*
 * Reads bar history from the cache in two ways: ReadBarFile loads the newest bars of a file into a
 * heap block, and ReadDayBar maps the day file and searches it for one date. Both resolve the
 * market and the cache path first and close their file handles before returning. Neither changes a
 * file, and a block that ReadBarFile allocates passes to the caller.
 */
#include "marketdata/bars/bar_files.h"

#include <algorithm>

#include "foundation/containers/bar_search.h"
#include "foundation/files/file_io.h"
#include "foundation/containers/guarded_heap.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/instruments/markets.h"

namespace {

constexpr int kBarSize = sizeof(BARDATA);

bool FileKind(int kind, CacheFile& out) {
  switch (kind) {
    case kBarFileOneMinute:
      out = CacheFile::kOneMinuteBars;
      return true;
    case kBarFileFiveMinutes:
      out = CacheFile::kFiveMinuteBars;
      return true;
    case kBarFileHour:
      out = CacheFile::kHourBars;
      return true;
    case kBarFileDay:
      out = CacheFile::kDayBars;
      return true;
    default:
      return false;
  }
}

TMarketData* CountedMarket(int market) { return market < gMarketCount ? MarketAt(market) : nullptr; }

}  // namespace

int ReadBarFile(int market, BARDATA** buffer, const char* code, int& count, int kind, int wanted) {
  CacheFile file;
  TMarketData* table = CountedMarket(market);
  if (!buffer || !code || !table || !FileKind(kind, file)) return 0;
  count = 0;
  const int slack = table->longestDay + kTodayBarSlack;
  char path[MAX_PATH];
  const int handle = FileOpen(CacheFilePath(*table, file, code, path, sizeof path), "rb");
  if (handle == -1) {
    if (!*buffer) *buffer = static_cast<BARDATA*>(MemAlloc(static_cast<SIZE_T>(slack) * kBarSize));
    return *buffer ? 1 : 0;
  }
  const int inFile = static_cast<int>(FileGetSize(handle) / kBarSize);
  int n = inFile;
  // The room for today comes out of the wanted number: with a longest day of 240 minutes the slack
  // is 256, so wanted 1000 reads at most 744 bars and wanted 200 reads none.
  if (wanted != 0) n = std::clamp(wanted - slack, 0, inFile);
  if (!*buffer) {
    *buffer = static_cast<BARDATA*>(MemAlloc(static_cast<SIZE_T>(n + slack) * kBarSize));
    if (!*buffer) {
      FileClose(handle);
      return 0;
    }
  } else {
    // A given block is not enlarged, and no room for today is held back in it, so a caller that
    // appends bars must bring a block larger than the history.
    n = std::min<int>(n, static_cast<int>(MemSize(*buffer) / kBarSize));
  }
  // Bars ascend in time, so skipping the first inFile - n records leaves the newest n. After a
  // short read, count covers just the whole bars that arrived.
  if (n > 0 && FileSeek(handle, (inFile - n) * kBarSize, kFileSeekStart) != -1) {
    count = FileRead(handle, *buffer, kBarSize, n) / kBarSize;
  }
  FileClose(handle);
  return 1;
}

bool ReadDayBar(int market, const char* code, PACKTIME date, BARDATA& previous, BARDATA& found) {
  TMarketData* table = CountedMarket(market);
  if (!table || !code || !*code) return false;
  char path[MAX_PATH];
  const HANDLE file = CreateFileA(CacheFilePath(*table, CacheFile::kDayBars, code, path, sizeof path), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const int bars = static_cast<int>(GetFileSize(file, nullptr) / kBarSize);
  const HANDLE mapping = bars > 0 ? CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr;
  // The mapping keeps the file open by itself, and the view does the same for the mapping, so both
  // handles can be closed early and just the view has to be released at the end.
  CloseHandle(file);
  if (!mapping) return false;
  const auto* view = static_cast<const BARDATA*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  CloseHandle(mapping);
  if (!view) return false;
  const int at = FindBarByTime(view, bars, date);
  if (at >= 0) {
    found = view[at];
    if (at > 0) {
      previous = view[at - 1];
    } else {
      previous = BARDATA{};
      previous.close = found.open;
    }
  }
  UnmapViewOfFile(view);
  return at >= 0;
}
