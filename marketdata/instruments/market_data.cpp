/*
 * Owns the in-memory tables of one market and moves them between memory and the market's cache
 * files. The constructor allocates them by capacity, LoadTables fills the names and then the
 * quotes, and the destructor saves the quotes and frees everything. The same instrument index
 * addresses all tables, so the name table's order decides which quote belongs to which instrument.
 * A failed allocation leaves `error` set, and loading is then refused.
 */
#include "marketdata/instruments/market_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/files/create_directories.h"
#include "foundation/files/file_io.h"
#include "foundation/files/gbk_text.h"
#include "foundation/containers/guarded_heap.h"
#include "foundation/files/text_buffer.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/cache/replace_file.h"
#include "marketdata/instruments/field_text.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/instruments/name_table_source.h"
#include "marketdata/program_clock.h"

namespace {

constexpr char kOfflineWithoutNames[] = "市场信息不存在，不能脱机浏览。请连接服务器查看。  ";
constexpr char kDownloadFailed[] = "网络故障，下载市场信息失败。  ";
constexpr char kErrorCaption[] = "错误";

// A zero-filled table of `items` records (one byte at least, so that an empty
// market still owns its tables).
template <typename T>
T* AllocTable(DWORD items, int perItem = 1) {
  // `perItem` gives an instrument several values in a row, as recentPrices needs. Asking for at
  // least one byte lets the constructor take null as a failed allocation.
  const SIZE_T bytes = static_cast<SIZE_T>(items) * sizeof(T) * static_cast<SIZE_T>(perItem);
  return static_cast<T*>(MemAlloc(bytes ? bytes : 1));
}

void ShowError(const char* text) { MessageBoxA(nullptr, text, kErrorCaption, MB_OK | MB_ICONERROR | MB_TOPMOST); }

// Terminates a fixed text field inside its bytes, keeps its whole characters
// and cuts its trailing blanks.
void TidyField(char* field, int size) {
  (void)CopyWholeText(field, static_cast<size_t>(size), field, static_cast<size_t>(size));
  // TrimRight gets no size, so the field must be terminated before it.
  TrimRight(field);
}

}  // namespace

TMarketData::TMarketData(int marketNumber, const MKINFO& info)
    : market(static_cast<BYTE>(marketNumber >= 0 && marketNumber < kMaxMarkets ? marketNumber : 0)),
      description(info) {
  // Must come before anything uses the description: capacity sizes the tables, and classCount
  // bounds the loops over the per-class arrays below.
  ClampMkInfoCounts(description);
  capacity = description.capacity;

  char folder[MAX_PATH];
  snprintf(folder, sizeof folder, "%sdata", gDataRoot);
  (void)CreateDirectories(folder);  // the cache's writes into it report their own failure

  ++gNameTablesRevision;
  names = AllocTable<STKNAME>(capacity);
  if (market == kMarketWithExtras) extras = AllocTable<STKEXTRA>(capacity);
  quotes = AllocTable<STKREAL>(capacity);
  recentPrices = AllocTable<DWORD>(capacity, kRecentPriceSlots);
  infos = AllocTable<STKINFO>(capacity);
  exInfos = AllocTable<STKEXINFO>(capacity);
  // extras is not tested because null is a normal state for it, which ReadNameTable and
  // GetInstrumentExtra check. On failure the object still exists and its destructor frees what was
  // allocated.
  if (!names || !quotes || !recentPrices || !infos || !exInfos) {
    error = kMarketTableAllocError;
    return;
  }

  // Comes before SetMarketTime, which updates the classes' minute indexes and needs the length of
  // each trading day for that.
  for (int c = 0; c < description.classCount; ++c) {
    const WORD minutes = MinutesPerDay(c);
    description.classes[c].minutesPerDay = minutes;
    longestDay = std::max(longestDay, minutes);
  }
  SetMarketTime(gClock);
  for (int c = 0; c < description.classCount; ++c) {
    rollDates[c] = marketTime;
    // Before the roll the quotes still belong to the previous trading day, so its date is stored.
    if (!IsClassDayOver(c)) PrevDay(rollDates[c]);
  }
  // SetMarketTime computed the indexes while the roll dates were still zero, so they are computed
  // again from the dates just set.
  UpdateClassMinuteIndex();
}

TMarketData::~TMarketData() {
  // Without this condition a market that never loaded would replace its cached quotes with an
  // empty file.
  if (loaded_) SaveQuotes();
  ++gNameTablesRevision;
  MemFree(names);
  MemFree(extras);
  MemFree(quotes);
  MemFree(recentPrices);
  MemFree(infos);
  MemFree(exInfos);
}

char* TMarketData::TableFilePath(const char* stem, char* out, int size) const {
  // The whole file name is checked, so that a market without an extension still has its tables.
  char name[16 + sizeof description.extension + 1];
  // The extension may fill its field without a NUL, so its length is measured and passed to the
  // format as a limit.
  const int length = FieldLength(description.extension, sizeof description.extension);
  snprintf(name, sizeof name, "%s.%.*s", stem, length, description.extension);
  MarketDataPath(*this, nullptr, nullptr, name, nullptr, out, size);
  return out;
}

int TMarketData::LoadTables(bool withNameTable) {
  if (error) return 0;
  if (withNameTable) {
    // No name table source means offline work, where the cached file is the only source of names.
    if (!gNameTableSource) {
      char path[MAX_PATH];
      if (GetFileAttributesA(TableFilePath("nametbl", path, sizeof path)) == INVALID_FILE_ATTRIBUTES) {
        ShowError(kOfflineWithoutNames);
        return 0;
      }
      ReadNameTable();
    } else if (gNameTableSource->DownloadNameTable(*this) == -1) {
      NameTableSource* source = gNameTableSource;
      // Dropping the source after a failed download makes later loads take the cache branch above.
      // The global is cleared first, so that it no longer points to the source while that is being
      // discarded.
      gNameTableSource = nullptr;
      source->Discard();
      ShowError(kDownloadFailed);
      return 0;
    }
  }
  // A reload starts from empty tables. The first load finds them zero-filled as
  // they were allocated (only the name table is written before it), and
  // clearing them again would bring in memory that nothing else touches.
  if (loaded_) {
    memset(quotes, 0, static_cast<size_t>(capacity) * sizeof(STKREAL));
    memset(recentPrices, 0, static_cast<size_t>(capacity) * kRecentPriceSlots * sizeof(DWORD));
    memset(infos, 0, static_cast<size_t>(count) * sizeof(STKINFO));
  }
  // Follows the name table because `count` limits how many quotes are read. A missing quote file
  // is no error: the quotes stay zero and the market counts as loaded.
  ReadQuotes();
  loaded_ = true;
  return 1;
}

void TMarketData::ReadNameTable() {
  ++gNameTablesRevision;
  // Set first, so that each early return leaves an empty table instead of the old count.
  count = 0;
  if (error) return;
  char path[MAX_PATH];
  int file = FileOpen(TableFilePath("nametbl", path, sizeof path), "rb");
  if (file == -1) return;
  // A file of 3210 bytes holds 100 whole records of 32 bytes; the last 10 bytes are ignored.
  const DWORD records = std::min<DWORD>(capacity, FileGetSize(file) / kStkNameSize);
  // Counts the bytes really read, so a short read gives fewer instruments.
  count = FileRead(file, names, kStkNameSize, static_cast<int>(records)) / kStkNameSize;
  FileClose(file);

  const BYTE lastClass = description.classCount ? static_cast<BYTE>(description.classCount - 1) : 0;
  for (int i = 0; i < count; ++i) {
    STKNAME& record = names[i];
    // Market and index are set from the slot, whatever the file holds, because FindInstrumentPtr
    // builds its result from them.
    record.market = market;
    // In a market with three classes a stored class 5 becomes 2, which keeps it usable as an index
    // into the classes.
    record.cls = std::min(record.cls, lastClass);
    record.index = static_cast<WORD>(i);
    // FieldEqualsNoCase compares blanks too, so "AB  " would not be found as "AB" without this.
    TidyField(record.code, kCodeSize);
    TidyField(record.name, kInstrumentNameSize);
  }

  if (!extras) return;
  file = FileOpen(TableFilePath("nametble", path, sizeof path), "rb");
  if (file == -1) return;
  // Record i belongs to name record i, hence the same count.
  FileRead(file, extras, sizeof(STKEXTRA), count);
  FileClose(file);
}

void TMarketData::ReadQuotes() {
  char path[MAX_PATH];
  const int file = FileOpen(TableFilePath("real", path, sizeof path), "rb");
  if (file == -1) return;
  const DWORD size = FileGetSize(file);
  // A size that is not a whole number of records marks the file as unusable, and the quotes stay
  // as they are. A file with more records than instruments is normal, since ResetClassQuotes
  // writes the full capacity.
  if (size % kStkRealSize == 0) {
    const DWORD records = std::min<DWORD>(size / kStkRealSize, static_cast<DWORD>(count));
    FileRead(file, quotes, kStkRealSize, static_cast<int>(records));
  }
  FileClose(file);
}

void TMarketData::SaveQuotes() const {
  char path[MAX_PATH];
  if (count < 0 || (count > 0 && !quotes)) return;
  // A crash while saving leaves the last saved quotes whole. A cache: the server sends the quotes again.
  (void)ReplaceFileContents(TableFilePath("real", path, sizeof path), quotes, static_cast<size_t>(count) * kStkRealSize);
}

BYTE TMarketData::ClassOfInstrument(int index) const {
  if (index >= 0 && index < count) return names[index].cls;
  return static_cast<BYTE>(description.classCount ? description.classCount - 1 : 0);
}

int TMarketData::FindInstrumentIndex(const char* code) const {
  // An empty code would otherwise match the first record whose code is blank.
  if (!code || !*code) return -1;
  for (int i = 0; i < count; ++i) {
    // The search is linear, and among equal codes the lowest index wins.
    if (FieldEqualsNoCase(names[i].code, kCodeSize, code)) return i;
  }
  return -1;
}

STKNAME* TMarketData::FindInstrument(const char* code) {
  const int index = FindInstrumentIndex(code);
  return index < 0 ? nullptr : &names[index];
}

int TMarketData::ResetClassQuotes(int cls) {
  for (int i = 0; i < count; ++i) {
    if (names[i].cls != cls) continue;
    STKREAL& quote = quotes[i];
    // For market type 2 the amount field carries the open interest, which has to outlast the
    // clearing below.
    const float openInterest = quote.amount;
    memset(&quote, 0, sizeof quote);
    if (description.type == 2) quote.amount = openInterest;
    // Instrument i owns the kRecentPriceSlots values starting at i * kRecentPriceSlots.
    memset(&recentPrices[static_cast<size_t>(i) * kRecentPriceSlots], 0, kRecentPriceSlots * sizeof(DWORD));
  }
  char path[MAX_PATH];
  // Writes the quotes of all classes, not just the one reset. If it fails, the reset in memory
  // still stands.
  return ReplaceFileContents(TableFilePath("real", path, sizeof path), quotes,
                             static_cast<size_t>(capacity) * kStkRealSize)
             ? 1
             : 0;
}

// Clears infos only; exInfos keeps its contents.
void TMarketData::ResetClassExtra(int cls) {
  for (int i = 0; i < count; ++i) {
    if (names[i].cls == cls) memset(&infos[i], 0, sizeof(STKINFO));
  }
}

void TMarketData::ResetClass(int cls) {
  ResetClassQuotes(cls);
  ResetClassExtra(cls);
}
