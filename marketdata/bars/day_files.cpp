/*
 * Counts and reads the records of an instrument's day files, deleting a file left from an earlier
 * trading day first. Counting and reading both go through OpenDayFile, which checks the
 * instrument, purges and then opens, so a stale file is seen only if its deletion failed. A caller
 * can count to size its buffer and then read with n as that size; each step opens the file anew,
 * and the read works out its limit from the file as it is then.
 */
#include "marketdata/bars/day_files.h"

#include <algorithm>

#include "foundation/files/file_io.h"
#include "marketdata/cache/cache_file_time.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"

namespace {

// The market when the index is in its name table, else null.
TMarketData* InstrumentMarket(int market, int index) {
  TMarketData* table = market < gMarketCount ? MarketAt(market) : nullptr;
  return table && index >= 0 && index < table->count ? table : nullptr;
}

// Opens the purged day file for reading; -1 when the instrument or the file is missing.
int OpenDayFile(int market, int index, CacheFile kind) {
  TMarketData* table = InstrumentMarket(market, index);
  if (!table) return -1;
  PurgeStaleDayFile(market, index, kind);
  char path[MAX_PATH];
  return FileOpen(CacheFilePath(*table, kind, table->names[index].code, path, sizeof path), "rb");
}

int CountRecords(int market, int index, CacheFile kind, int headerSize, int recordSize) {
  const int file = OpenDayFile(market, index, kind);
  if (file == -1) return 0;
  const DWORD size = FileGetSize(file);
  FileClose(file);
  // The sizes are subtracted unsigned, so without the test a file shorter than its header would
  // wrap to a huge count. With a 16-byte header and 28-byte records, 105 bytes give 3 records and
  // the partial fourth is ignored.
  return size < static_cast<DWORD>(headerSize) ? 0 : static_cast<int>((size - headerSize) / recordSize);
}

int ReadTicks(int market, TICKREC* buffer, int index, int& n, CacheFile kind) {
  const int file = OpenDayFile(market, index, kind);
  if (file == -1) return 0;
  const int records = static_cast<int>(FileGetSize(file) / kTickRecSize);
  // n comes in as the room in the buffer and goes out as the number of records read. The file may
  // have changed since it was counted, so the smaller limit applies, and a negative n becomes 0.
  n = std::max(0, std::min(n, records));
  n = FileRead(file, buffer, kTickRecSize, n) / kTickRecSize;
  FileClose(file);
  return 1;
}

}  // namespace

void PurgeStaleDayFile(int market, int index, CacheFile kind) {
  TMarketData* table = InstrumentMarket(market, index);
  if (!table) return;
  char path[MAX_PATH];
  CacheFilePath(*table, kind, table->names[index].code, path, sizeof path);
  const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  PACKTIME written = 0;
  const bool known = GetPackedWriteTime(file, written);
  // Windows removes a deleted file once its last handle is closed, so this handle goes before the
  // delete.
  CloseHandle(file);
  // A file whose write time cannot be read is kept, because its age is unknown.
  if (known && table->IsCacheFileStale(table->ClassOfInstrument(index), written))
    (void)DeleteFileA(path);  // a stale cache file that stays is checked again at the next load
}

int CountTickFile(int market, int index) { return CountRecords(market, index, CacheFile::kTicks, 0, kTickRecSize); }

int CountTickSummaryFile(int market, int index) {
  return CountRecords(market, index, CacheFile::kTickSummary, 0, kTickRecSize);
}

int CountMinuteFile(int market, int index) {
  return CountRecords(market, index, CacheFile::kMinutes, kTradeHeaderSize, kTradeRecSize);
}

int CountTickFileOf(STKPTR instrument) {
  return GetInstrument(instrument) ? CountTickFile(instrument.market, instrument.index) : 0;
}

int ReadTickFile(int market, TICKREC* buffer, int index, int& n) {
  return ReadTicks(market, buffer, index, n, CacheFile::kTicks);
}

int ReadTickSummaryFile(int market, TICKREC* buffer, int index, int& n) {
  return ReadTicks(market, buffer, index, n, CacheFile::kTickSummary);
}

int ReadMinuteFile(int market, TRADEREC* buffer, int index, int& n, TRADEHEADER& header) {
  const int file = OpenDayFile(market, index, CacheFile::kMinutes);
  if (file == -1) return 0;
  const DWORD size = FileGetSize(file);
  if (size >= static_cast<DWORD>(kTradeHeaderSize)) {
    const int records = static_cast<int>((size - kTradeHeaderSize) / kTradeRecSize);
    n = std::max(0, std::min(n, records));
    // Reading the header also moves the file position to the first record, so it has to come
    // before the records.
    FileRead(file, &header, kTradeHeaderSize, 1);
    n = FileRead(file, buffer, kTradeRecSize, n) / kTradeRecSize;
  }
  FileClose(file);
  return 1;
}
