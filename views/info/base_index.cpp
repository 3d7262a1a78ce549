/*
 * Turns an instrument and a file kind into a path, reads fixed-size records from the start or end
 * of the index, and cuts the text section that a record points at. Both index readers and
 * CutSection get their path from BaseFilePath, which needs a name record from InstrumentName, so
 * an unknown instrument ends in an empty result or kNoTextFile, not in an error. No state is kept
 * here between calls: each read opens the file, takes its bytes and closes the handle again.
 */
#include "views/info/base_index.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "feed/link/normal_clnt.h"
#include "feed/requests/request_operations.h"
#include "foundation/files/gbk_text.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/markets.h"

namespace {

constexpr DWORD kChunk = 4096;

// Sharing for writing lets the file be read while another handle has it open for writing; without
// it such an open would fail and look like a missing file.
HANDLE OpenShared(const char* path) {
  return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::vector<BASEINDEXREC> ReadRecords(HANDLE file, DWORD first, int count) {
  std::vector<BASEINDEXREC> records(static_cast<size_t>(count));
  DWORD read = 0;
  if (SetFilePointer(file, static_cast<LONG>(first * kBaseIndexRecordSize), nullptr, FILE_BEGIN) ==
          INVALID_SET_FILE_POINTER ||
      !ReadFile(file, records.data(), static_cast<DWORD>(count) * kBaseIndexRecordSize, &read, nullptr))
    read = 0;
  // The buffer is sized for the full request first and then cut to the whole records that arrived:
  // 600 bytes read give 600 / 256 = 2 records, and the last 88 bytes are dropped. A failed seek or
  // read leaves none.
  records.resize(read / kBaseIndexRecordSize);
  return records;
}

}  // namespace

const STKNAME* InstrumentName(STKPTR instrument) {
  const TMarketData* market = MarketAt(instrument.market);
  if (!market || !market->names || instrument.index >= market->count) return nullptr;
  // The pointer leads into the market's own name table and is not a copy, so callers must not free
  // it.
  return &market->names[instrument.index];
}

bool BaseFilePath(STKPTR instrument, int kind, const char* extension, char* out, int size) {
  const STKNAME* name = InstrumentName(instrument);
  const TMarketData* market = MarketAt(instrument.market);
  if (!name || !market) return false;
  // The extra zero byte ends the string even when the code fills its whole field.
  char code[kCodeSize + 1] = {};
  std::memcpy(code, name->code, kCodeSize);
  char suffix[32];
  const int n = std::snprintf(suffix, sizeof suffix, "%u%s", static_cast<unsigned>(kind), extension);
  // snprintf returns the length it needed, so a value of 32 or more means the suffix was cut;
  // refusing it avoids opening a file of another name.
  return n > 0 && n < static_cast<int>(sizeof suffix) &&
         MarketDataPath(*market, "base", nullptr, code, suffix, out, size, "Data");
}

std::vector<BASEINDEXREC> ReadBaseIndexHead(STKPTR instrument, int kind, int limit) {
  char path[MAX_PATH];
  if (!BaseFilePath(instrument, kind, ".idx", path, sizeof path)) return {};
  const HANDLE file = OpenShared(path);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::vector<BASEINDEXREC> records = ReadRecords(file, 0, limit);
  CloseHandle(file);
  return records;
}

std::vector<BASEINDEXREC> ReadBaseIndexTail(STKPTR instrument, int kind, int limit) {
  char path[MAX_PATH];
  if (!BaseFilePath(instrument, kind, ".idx", path, sizeof path)) return {};
  const HANDLE file = OpenShared(path);
  if (file == INVALID_HANDLE_VALUE) return {};
  const DWORD n = GetFileSize(file, nullptr) / kBaseIndexRecordSize;
  // With 10 records and a limit of 4, reading starts at record 6. An incomplete record at the end
  // of the file is not counted.
  const DWORD taken = std::min<DWORD>(n, static_cast<DWORD>(limit));
  std::vector<BASEINDEXREC> records = taken ? ReadRecords(file, n - taken, static_cast<int>(taken)) : std::vector<BASEINDEXREC>{};
  CloseHandle(file);
  return records;
}

std::string BaseTitle(const BASEINDEXREC& record, size_t maxBytes) {
  const std::string_view whole(record.title, WholeFieldLength(record.title, kBaseTitleSize));
  return std::string(whole.substr(0, WholeCharactersLength(whole, maxBytes)));
}

std::string BaseKey(const BASEINDEXREC& record) {
  const std::string_view whole(record.key, WholeFieldLength(record.key, kBaseKeySize));
  return std::string(whole.substr(0, WholeCharactersLength(whole, kBaseKeySize - 1)));
}

SectionCut CutSection(STKPTR instrument, int kind, const BASEINDEXREC& record, std::string& text) {
  text.clear();
  char path[MAX_PATH];
  if (!BaseFilePath(instrument, kind, ".txt", path, sizeof path)) return SectionCut::kNoTextFile;
  const HANDLE file = OpenShared(path);
  if (file == INVALID_HANDLE_VALUE) return SectionCut::kNoTextFile;
  DWORD offset = record.offset, length = record.length;
  // The marker is not a position, so it is replaced before the seek, and the record's own length
  // is ignored. After this the offset can no longer equal the value SetFilePointer returns on
  // failure, which the comparison below relies on.
  if (offset == kBaseWholeFile) {
    offset = 0;
    length = GetFileSize(file, nullptr);
  }
  if (length != 0 && SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == offset) {
    char chunk[kChunk];
    while (text.size() < length) {
      // A length of 10,000 is read as 4,096, 4,096 and 1,808 bytes. If the file ends sooner, what
      // was read so far is kept.
      const DWORD want = std::min<DWORD>(kChunk, length - static_cast<DWORD>(text.size()));
      DWORD read = 0;
      if (!ReadFile(file, chunk, want, &read, nullptr)) break;
      text.append(chunk, read);
      if (read < want) break;
    }
  }
  CloseHandle(file);
  if (text.empty() || text[0] == 0) {
    text.clear();
    return SectionCut::kEmpty;
  }
  return SectionCut::kText;
}

bool MayRequestBase(STKPTR instrument) {
  const STKNAME* name = InstrumentName(instrument);
  // The name is tested before its class is used, as the right depends on both market and class.
  return gNormalClnt && name && HasMarketRight(instrument.market, name->cls);
}
