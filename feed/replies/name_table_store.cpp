/*
 * Fills a market's instrument table from the network in one of two ways and writes it to disk.
 * AppendNameRecords adds straight to the live table, while GatherNameTablePart collects the parts
 * in a buffer per market number and swaps them in after the last. StoreNameTable then normalises
 * the records in memory and writes them out. All three raise gNameTablesRevision when they touch
 * the live table.
 */
#include "feed/replies/name_table_store.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "feed/replies/cache_file_io.h"
#include "foundation/files/create_directories.h"
#include "foundation/files/gbk_text.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/cache/replace_file.h"

namespace {

void CutTrailingBlanks(char* field, int size) {
  (void)CopyWholeText(field, static_cast<size_t>(size), field, static_cast<size_t>(size));
  // A field holding "AB  " becomes "AB"; blanks inside the text stay, since the loop stops at the
  // first other character.
  for (int i = static_cast<int>(strnlen(field, size)) - 1; i >= 0 && field[i] == ' '; --i) field[i] = 0;
}

// A name table arriving in parts, gathered until its last part.
struct GatheredNameTable {
  std::unique_ptr<STKNAME[]> records;
  int capacity = 0;
  int count = 0;
  // The one index above 0 that is accepted next; a repeated or skipped part drops the whole table.
  int nextPart = 0;

  void Drop() { *this = GatheredNameTable{}; }
};

GatheredNameTable gGathered[kMaxMarkets];

}  // namespace

bool GatherNameTablePart(TMarketData& market, int index, int count, const BYTE* bytes, int length,
                         const std::function<void()>& replacing) {
  if (!market.names || market.market >= kMaxMarkets) return false;
  GatheredNameTable& table = gGathered[market.market];
  if (index == 0) {
    table.Drop();
    table.records.reset(new (std::nothrow) STKNAME[market.capacity]);
    if (!table.records) return false;
    table.capacity = static_cast<int>(market.capacity);
  } else if (!table.records || index != table.nextPart) {
    table.Drop();
    return false;
  }
  // An empty part still advances the sequence. Bytes short of a whole record are dropped: with
  // 32-byte records, 100 bytes give 3.
  if (length > 0) {
    const int records = std::min(length / kStkNameSize, table.capacity - table.count);
    std::memcpy(table.records.get() + table.count, bytes, static_cast<size_t>(records) * kStkNameSize);
    table.count += records;
  }
  table.nextPart = index + 1;
  if (index + 1 < count) return false;
  // The callback runs while market.names still holds the old table, so its users can let go of it
  // first.
  if (replacing) replacing();
  const int kept = std::min(table.count, static_cast<int>(market.capacity));
  std::memcpy(market.names, table.records.get(), static_cast<size_t>(kept) * kStkNameSize);
  market.count = kept;
  ++gNameTablesRevision;
  table.Drop();
  return true;
}

void DropGatheredNameTables() {
  for (GatheredNameTable& table : gGathered) table.Drop();
}

void AppendNameRecords(TMarketData& market, const BYTE* bytes, int length) {
  if (!market.names || length <= 0) return;
  ++gNameTablesRevision;
  const int room = static_cast<int>(market.capacity) - market.count;
  const int records = std::min(length / kStkNameSize, std::max(room, 0));
  std::memcpy(market.names + market.count, bytes, static_cast<size_t>(records) * kStkNameSize);
  market.count += records;
}

bool StoreNameTable(TMarketData& market) {
  // With 5 classes a record of class 9 becomes 4; a market with none puts every record in class 0.
  const BYTE lastClass = market.description.classCount ? static_cast<BYTE>(market.description.classCount - 1) : 0;
  ++gNameTablesRevision;
  for (int i = 0; i < market.count; ++i) {
    STKNAME& record = market.names[i];
    CutTrailingBlanks(record.code, kCodeSize);
    CutTrailingBlanks(record.name, kInstrumentNameSize);
    record.market = market.market;
    record.cls = std::min(record.cls, lastClass);
    record.index = static_cast<WORD>(i);
  }
  char folder[MAX_PATH], path[MAX_PATH];
  if (!MarketDataPath(market, nullptr, nullptr, nullptr, nullptr, folder, sizeof folder) ||
      !*market.TableFilePath("nametbl", path, sizeof path))
    return false;
  (void)CreateDirectories(folder);  // the replacement below reports
  if (!ReplaceFileContents(path, market.names, static_cast<size_t>(market.count) * kStkNameSize)) return false;
  StampCacheFileAt(path);
  return true;
}
