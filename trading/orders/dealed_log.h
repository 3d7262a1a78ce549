// Dealed.dat of the user folder: the log of placed conditional orders, a
// version word (2) and one 104-byte record per placement.
#pragma once

#include <string>
#include <vector>

#include "trading/alarm/alarm_files.h"

constexpr int kDealedLogVersion = 2;
constexpr char kDealedLogFile[] = "Dealed.dat";

// Appends the order as the user placed it after the last whole record (a
// torn tail is written over) and syncs it; a file that did not exist starts
// with the version word, and one of another version is first set aside
// ("Dealed.dat.unread", ...). False when the file could not be written.
bool AppendDealedLog(const std::string& userDir, const DealData& deal, const InstrumentNaming& naming);

// Empties the log: ours is deleted; one of another version, whose records
// were never listed, is set aside as AppendDealedLog does. False when the
// log is still there (it could not be deleted or set aside).
[[nodiscard]] bool ClearDealedLog(const std::string& userDir);

// The placed orders of a log's bytes, in file order: whole records only (a
// torn tail is left out), orders whose instruments are not found skipped.
// A log of another version gives none.
std::vector<DealData> ParseDealedLog(const std::vector<char>& bytes, const InstrumentNaming& naming);
// The same of the log file `path`, read whole whatever its length; none when
// it cannot be read.
std::vector<DealData> ReadDealedLog(const std::string& path, const InstrumentNaming& naming);
