#include "marketdata/bars/trend_history.h"

#include <cstring>

#include "foundation/files/file_io.h"
#include "marketdata/cache/cache_file_time.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/cache_requester.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/bars/record_search.h"

namespace {

constexpr int kTrendHeaderSize = 4;
constexpr int kBlockDateSize = 4;

// The history of one instrument, opened for reading and writing.
class HistoryFile {
 public:
  HistoryFile(const char* path, DWORD disposition)
      : handle_(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HistoryFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HistoryFile(const HistoryFile&) = delete;
  HistoryFile& operator=(const HistoryFile&) = delete;

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE handle() const { return handle_; }
  DWORD Size() const { return GetFileSize(handle_, nullptr); }

  // True when all `size` bytes at `offset` were read.
  bool ReadAt(DWORD offset, void* out, DWORD size) const {
    DWORD read = 0;
    return SetFilePointer(handle_, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == offset &&
           ReadFile(handle_, out, size, &read, nullptr) && read == size;
  }
  // A cache: a tail not cut here reads as damaged and is cut at the next read.
  void EndAt(DWORD offset) const {
    if (SetFilePointer(handle_, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == offset) (void)SetEndOfFile(handle_);
  }

 private:
  HANDLE handle_;
};

TMarketData* InstrumentMarket(int market, int index) {
  TMarketData* table = market < gMarketCount ? MarketAt(market) : nullptr;
  return table && index >= 0 && index < table->count ? table : nullptr;
}

int RecordsPerDay(const TMarketData& table, int index) {
  return table.description.classes[table.ClassOfInstrument(index)].minutesPerDay + 1;
}

// Reads the days of one history, cutting damaged blocks off.
class TrendReader {
 public:
  TrendReader(const HistoryFile& file, int records) : file_(file), records_(records) {}

  DWORD BlockOffset(int block) const {
    return kTrendHeaderSize + static_cast<DWORD>(block) * (kBlockDateSize + kTrendMinSize * records_);
  }
  // The block's date; on an unreadable or invalid date the file ends at the block.
  bool DateAt(int block, PACKTIME& date) const {
    if (file_.ReadAt(BlockOffset(block), &date, sizeof date) && IsValidPackDate(date)) return true;
    file_.EndAt(BlockOffset(block));
    return false;
  }
  // 1 with the block's records in `buffer`; a short read cuts the file at the block.
  int ReadBlock(int block, TRENDMIN* buffer, int& count) const {
    if (!file_.ReadAt(BlockOffset(block) + kBlockDateSize, buffer, static_cast<DWORD>(kTrendMinSize * records_))) {
      file_.EndAt(BlockOffset(block));
      return 0;
    }
    count = records_;
    return 1;
  }

 private:
  const HistoryFile& file_;
  int records_;
};

int SearchDay(const TrendReader& reader, int blocks, PACKTIME d, TRENDMIN* buffer, int& count) {
  PACKTIME date;
  if (!reader.DateAt(0, date)) return 0;
  int order = CompareDate(d, date);
  if (order < 0) return 0;
  if (order == 0) return reader.ReadBlock(0, buffer, count);
  if (!reader.DateAt(blocks - 1, date)) return 0;
  order = CompareDate(d, date);
  if (order > 0) return 0;
  if (order == 0) return reader.ReadBlock(blocks - 1, buffer, count);

  int lo = 0;
  int hi = blocks - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (!reader.DateAt(mid, date)) return 0;
    order = CompareDate(d, date);
    if (order == 0) return reader.ReadBlock(mid, buffer, count);
    if (order < 0) {
      hi = mid - 1;
      if (hi < 0 || !reader.DateAt(hi, date) || CompareDate(date, d) < 0) return 0;
    } else {
      lo = mid + 1;
      if (lo >= blocks || !reader.DateAt(lo, date) || CompareDate(date, d) > 0) return 0;
    }
  }
  return 0;
}

// Fills the minutes that the download lacks (from `copied` on) and minutes
// without a price from the minute before, with volume 0.
void FillDay(TRENDMIN* day, int copied, int records, bool sumsAmount) {
  for (int k = copied; k < records; ++k) {
    day[k].price = day[copied - 1].price;
    day[k].volume = 0;
    day[k].amount = sumsAmount ? 0 : day[copied - 1].amount;
  }
  for (int k = 1; k < records; ++k) {
    if (day[k].price != 0) continue;
    day[k].price = day[k - 1].price;
    day[k].volume = 0;
    day[k].amount = sumsAmount ? 0 : day[k - 1].amount;
  }
}

// Reads the downloaded day; the records copied, 0 when it is missing or too short.
int ReadDownloadedDay(const char* path, TRENDMIN* day, int records) {
  const int file = FileOpen(path, "rb");
  if (file == -1) return 0;
  int copied = 0;
  if (FileGetSize(file) >= static_cast<DWORD>(kTrendMinSize)) {
    copied = FileRead(file, day, kTrendMinSize, records) / kTrendMinSize;
  }
  FileClose(file);
  return copied;
}

// Puts the day block into the mapped history of `blocks` complete blocks
// whose header is R; the file's new length.
DWORD MergeBlock(BYTE* base, int blocks, bool sameLayout, const BYTE* dayBlock, DWORD blockSize, DWORD records) {
  BYTE* first = base + kTrendHeaderSize;
  if (!sameLayout || blocks == 0) {
    memcpy(base, &records, sizeof records);
    memcpy(first, dayBlock, blockSize);
    return kTrendHeaderSize + blockSize;
  }
  DWORD date;
  memcpy(&date, dayBlock, sizeof date);
  const int p = LowerBoundU32(first, blocks, static_cast<int>(blockSize), date);
  DWORD found = 0;
  if (p < blocks) memcpy(&found, first + static_cast<size_t>(p) * blockSize, sizeof found);
  int total = blocks + 1;
  if (p < blocks && found == date) {
    total = blocks;
  } else if (p < blocks) {
    memmove(first + static_cast<size_t>(p + 1) * blockSize, first + static_cast<size_t>(p) * blockSize,
            static_cast<size_t>(blocks - p) * blockSize);
  }
  memcpy(first + static_cast<size_t>(p) * blockSize, dayBlock, blockSize);
  return kTrendHeaderSize + static_cast<DWORD>(total) * blockSize;
}

}  // namespace

int ReadTrendDayFromFile(int market, int index, PACKTIME date, TRENDMIN* buffer, int capacity, int& count) {
  TMarketData* table = InstrumentMarket(market, index);
  if (!buffer || !table) return 0;
  char path[MAX_PATH];
  HistoryFile file(CacheFilePath(*table, CacheFile::kTrendHistory, table->names[index].code, path, sizeof path),
                   OPEN_EXISTING);
  if (!file.IsOpen()) return 0;
  const int records = RecordsPerDay(*table, index);
  DWORD header = 0;
  if (!file.ReadAt(0, &header, sizeof header) || header != static_cast<DWORD>(records)) {
    file.EndAt(0);
    return 0;
  }
  if (records > capacity) return 0;
  const DWORD blockSize = kBlockDateSize + kTrendMinSize * static_cast<DWORD>(records);
  const int blocks = static_cast<int>((file.Size() - kTrendHeaderSize) / blockSize);
  if (blocks == 0) return 0;
  return SearchDay(TrendReader(file, records), blocks, date, buffer, count);
}

int LoadTrendDay(STKPTR instrument, PACKTIME date, TRENDMIN* buffer, int capacity, int& count, DWORD requestId) {
  if (ReadTrendDayFromFile(instrument.market, instrument.index, date, buffer, capacity, count)) return 1;
  if (requestId && gCacheRequester && GetInstrument(instrument)) {
    gCacheRequester->RequestTrend(instrument.market, instrument.index, date & ~kPackTimeBits, requestId);
  }
  return 0;
}

bool StoreTrendDay(STKPTR instrument, PACKTIME date) {
  TMarketData* table = GetInstrument(instrument) ? MarketAt(instrument.market) : nullptr;
  if (!table) return false;
  const char* code = table->names[instrument.index].code;
  const int records = RecordsPerDay(*table, instrument.index);
  if (records > kMaxDayRecords) return false;

  struct DayBlock {
    PACKTIME date;
    TRENDMIN minutes[kMaxDayRecords];
  } day{};
  char dayPath[MAX_PATH];
  TrendDayFilePath(*table, code, date, dayPath, sizeof dayPath);
  day.date = date & ~kPackTimeBits;
  // A download that holds no minute would empty the history, and a block
  // without a valid date would make the next lookup cut the history there:
  // keep the history and drop the download.
  const int copied = IsValidPackDate(day.date) ? ReadDownloadedDay(dayPath, day.minutes, records) : 0;
  if (copied == 0) {
    (void)DeleteFileA(dayPath);  // a download not taken; the next one replaces it
    return false;
  }
  FillDay(day.minutes, copied, records, SumsAmount(table->description.type));

  char path[MAX_PATH];
  HistoryFile file(CacheFilePath(*table, CacheFile::kTrendHistory, code, path, sizeof path), OPEN_ALWAYS);
  if (!file.IsOpen()) return false;
  const DWORD blockSize = kBlockDateSize + kTrendMinSize * static_cast<DWORD>(records);
  const DWORD size = file.Size();
  const int blocks = size >= kTrendHeaderSize ? static_cast<int>((size - kTrendHeaderSize) / blockSize) : 0;
  DWORD header = 0;
  const bool sameLayout = file.ReadAt(0, &header, sizeof header) && header == static_cast<DWORD>(records);

  const DWORD mapped = kTrendHeaderSize + static_cast<DWORD>(blocks + 1) * blockSize;
  const HANDLE mapping = CreateFileMappingA(file.handle(), nullptr, PAGE_READWRITE, 0, mapped, nullptr);
  if (!mapping) return false;
  auto* base = static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  CloseHandle(mapping);
  if (!base) return false;
  const DWORD length =
      MergeBlock(base, blocks, sameLayout, reinterpret_cast<const BYTE*>(&day), blockSize, static_cast<DWORD>(records));
  UnmapViewOfFile(base);
  file.EndAt(length);
  StampCacheFile(file.handle());
  return length != 0;
}
