/*
 * Keeps a comma-separated list of codes per block in an ini file and filters quote rows against
 * it. Adding reads the stored list, checks it for the code and writes the longer one back, so
 * nothing is cached between calls. The row filter works on a list the caller has already read.
 */
#include "views/quotelist/hidden_codes.h"

#include <cstring>

#include "marketdata/instruments/markets.h"
#include "shell/entry/user_files.h"

namespace {

constexpr char kHideFile[] = "HideCode.ini";
constexpr char kHideSection[] = "Hide";

}  // namespace

std::string ReadHiddenCodes(const char* blockName) {
  if (!blockName || !*blockName) return {};
  char text[kHiddenListSize] = {};
  GetPrivateProfileStringA(kHideSection, blockName, "", text, sizeof text, UserFile(kHideFile).path);
  return text;
}

bool HiddenListHolds(const std::string& list, const char* code) {
  const size_t length = code ? std::strlen(code) : 0;
  if (length == 0) return false;
  // A hit inside a longer code is passed over and the search goes on one character later. Looking
  // for 600 in "600000,600", the hit at 0 is followed by a 0 and fails, while the one at 7 has a
  // comma before it and the end after it.
  for (size_t at = list.find(code); at != std::string::npos; at = list.find(code, at + 1)) {
    const bool starts = at == 0 || list[at - 1] == ',';
    const bool ends = at + length == list.size() || list[at + length] == ',';
    if (starts && ends) return true;
  }
  return false;
}

HideOutcome AddHiddenCode(const char* blockName, const char* code) {
  if (!blockName || !*blockName || !code || !*code) return HideOutcome::kRefused;
  std::string list = ReadHiddenCodes(blockName);
  if (HiddenListHolds(list, code)) return HideOutcome::kRefused;
  std::string longer = list.empty() ? std::string(code) : list + "," + code;
  // ReadHiddenCodes needs one byte of its buffer for the terminator, so 4,095 characters come back
  // whole and 4,096 would be cut.
  if (longer.size() >= kHiddenListSize) return HideOutcome::kRefused;
  if (!WritePrivateProfileStringA(kHideSection, blockName, longer.c_str(), UserFile(kHideFile).path))
    return HideOutcome::kNotWritten;
  return HideOutcome::kHidden;
}

bool ClearHiddenCodes(const char* blockName) {
  if (!blockName || !*blockName) return true;
  return WritePrivateProfileStringA(kHideSection, blockName, "", UserFile(kHideFile).path) ||
         ReadHiddenCodes(blockName).empty();
}

const char* RowCode(const STKITEM& row) {
  const TMarketData* market = MarketAt(row.market);
  if (!market || !market->names || row.index >= market->count) return nullptr;
  return market->names[row.index].code;
}

int RemoveHiddenRows(STKITEM* rows, int count, const std::string& list) {
  if (list.empty()) return count;
  // Going from the last row down, the move shifts only rows already checked, so none is skipped. A
  // row without a code stays.
  for (int i = count - 1; i >= 0; --i) {
    const char* code = RowCode(rows[i]);
    if (!code || !HiddenListHolds(list, code)) continue;
    std::memmove(&rows[i], &rows[i + 1], sizeof(STKITEM) * (count - i - 1));
    --count;
  }
  return count;
}
