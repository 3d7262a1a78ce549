#include "trading/orders/dealed_log.h"

#include "foundation/files/file_io.h"

bool AppendDealedLog(const std::string& userDir, const DealData& deal, const InstrumentNaming& naming) {
  const std::string path = userDir + kDealedLogFile;
  const DealData_Save record = SaveFormOf(deal, naming, deal.kind != kDealPrice);
  const bool exists = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  const int file = FileOpen(path.c_str(), exists ? "ab" : "wb");
  if (file == -1) return false;
  bool written = true;
  if (!exists) {
    const int version = kDealedLogVersion;
    written = FileWrite(file, &version, sizeof version, 1) == sizeof version;
  }
  written = written && FileWrite(file, &record, sizeof record, 1) == static_cast<int>(sizeof record);
  FileClose(file);
  return written;
}
