#include "feed/replies/name_table_store.h"

#include <algorithm>
#include <cstring>

#include "feed/replies/cache_file_io.h"
#include "foundation/files/create_directories.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/cache/replace_file.h"

namespace {

void CutTrailingBlanks(char* field, int size) {
  field[size - 1] = 0;
  for (int i = static_cast<int>(strnlen(field, size)) - 1; i >= 0 && field[i] == ' '; --i) field[i] = 0;
}

}  // namespace

void AppendNameRecords(TMarketData& market, const BYTE* bytes, int length) {
  if (!market.names || length <= 0) return;
  ++gNameTablesRevision;
  const int room = static_cast<int>(market.capacity) - market.count;
  const int records = std::min(length / kStkNameSize, std::max(room, 0));
  std::memcpy(market.names + market.count, bytes, static_cast<size_t>(records) * kStkNameSize);
  market.count += records;
}

bool StoreNameTable(TMarketData& market) {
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
  CreateDirectories(folder);
  if (!ReplaceFileContents(path, market.names, static_cast<size_t>(market.count) * kStkNameSize)) return false;
  StampCacheFileAt(path);
  return true;
}
