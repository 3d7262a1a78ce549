#include "trading/orders/dealed_log.h"

#include <cstring>

#include "foundation/files/file_io.h"
#include "foundation/files/set_aside.h"

namespace {

// Whether the open file begins with a version word other than ours; a file
// too short for one is taken as a log that starts anew.
bool OfAnotherVersion(int file) {
  int found = 0;
  return FileGetSize(file) >= sizeof found && FileRead(file, &found, sizeof found, 1) == sizeof found &&
         found != kDealedLogVersion;
}

}  // namespace

bool AppendDealedLog(const std::string& userDir, const DealData& deal, const InstrumentNaming& naming) {
  const std::string path = userDir + kDealedLogFile;
  const DealData_Save record = SaveFormOf(deal, naming, deal.kind != kDealPrice);
  int file = FileOpen(path.c_str(), "r+b");
  if (file == -1) return false;
  // A log of another version is never read as ours, so records appended to it
  // would never be listed: it is set aside whole and a new log begins.
  if (OfAnotherVersion(file)) {
    FileClose(file);
    if (!SetFileAside(path.c_str())) return false;
    file = FileOpen(path.c_str(), "r+b");
    if (file == -1) return false;
  }
  // A torn earlier append (a crash, a full disk) leaves part of a record at
  // the end; the new record goes where that part starts, so that every record
  // stays at its place. A file too short for its version word starts anew.
  const int version = kDealedLogVersion;
  const DWORD size = FileGetSize(file);
  bool written = true;
  LONG end = 0;
  if (size < sizeof version) {
    written = FileTruncate(file, 0) == 0 && FileWrite(file, &version, sizeof version, 1) == sizeof version;
    end = sizeof version;
  } else {
    end = static_cast<LONG>(sizeof version + (size - sizeof version) / sizeof record * sizeof record);
  }
  // The torn part is shorter than a record: the new record covers it.
  written = written && FileSeek(file, end, kFileSeekStart) == end &&
            FileWrite(file, &record, sizeof record, 1) == static_cast<int>(sizeof record) && FileFlush(file);
  FileClose(file);
  return written;
}

bool ClearDealedLog(const std::string& userDir) {
  const std::string path = userDir + kDealedLogFile;
  const int file = FileOpen(path.c_str(), "rb");
  if (file == -1) return true;
  const bool foreign = OfAnotherVersion(file);
  FileClose(file);
  return foreign ? SetFileAside(path.c_str()) : DeleteFileA(path.c_str()) != FALSE;
}

namespace {

// The order of one record, or false when its instruments are not found.
bool OrderOfRecord(const char* at, const InstrumentNaming& naming, DealData& deal) {
  DealData_Save record;
  std::memcpy(&record, at, sizeof record);
  record.market1[kMarketNameField - 1] = record.code1[kCodeField - 1] = 0;
  record.market2[kMarketNameField - 1] = record.code2[kCodeField - 1] = 0;
  std::memcpy(static_cast<void*>(&deal), record.image, sizeof deal);
  if (!naming.find || !naming.find(record.market1, record.code1, deal.instrument1)) return false;
  return !deal.TwoLegged() || naming.find(record.market2, record.code2, deal.instrument2);
}

}  // namespace

std::vector<DealData> ParseDealedLog(const std::vector<char>& bytes, const InstrumentNaming& naming) {
  std::vector<DealData> deals;
  int version = 0;
  if (bytes.size() >= sizeof version) std::memcpy(&version, bytes.data(), sizeof version);
  DealData deal;
  for (size_t at = sizeof version; version == kDealedLogVersion && at + sizeof(DealData_Save) <= bytes.size();
       at += sizeof(DealData_Save))
    if (OrderOfRecord(bytes.data() + at, naming, deal)) deals.push_back(deal);
  return deals;
}

std::vector<DealData> ReadDealedLog(const std::string& path, const InstrumentNaming& naming) {
  std::vector<DealData> deals;
  const int file = FileOpen(path.c_str(), "rb");
  if (file == -1) return deals;
  int version = 0;
  if (FileRead(file, &version, sizeof version, 1) == sizeof version && version == kDealedLogVersion) {
    // Records a chunk at a time: the log grows with every placement, without a bound.
    constexpr int kChunkRecords = 4096;
    std::vector<char> chunk(kChunkRecords * sizeof(DealData_Save));
    DealData deal;
    for (;;) {
      const int got = FileRead(file, chunk.data(), sizeof(DealData_Save), kChunkRecords);
      const int records = got / static_cast<int>(sizeof(DealData_Save));
      for (int i = 0; i < records; ++i)
        if (OrderOfRecord(chunk.data() + i * sizeof(DealData_Save), naming, deal)) deals.push_back(deal);
      if (records < kChunkRecords) break;
    }
  }
  FileClose(file);
  return deals;
}
