/*
 * Loads and saves the chart period order as one line of settings text. Loading scans the text into
 * two parallel arrays, where the same position holds a period code and its flag, then fills in the
 * codes the text lacked; saving walks the arrays and writes the same form. Both arrays start as
 * zeros, so LoadCycleOrder has to run before a save, which would otherwise write code 0 fifteen
 * times.
 */
#include "marketdata/bars/cycle_order.h"

#include <cstring>

#include "foundation/files/set_aside.h"
#include "marketdata/cache/data_paths.h"

BYTE gCycleCodes[kPeriodCodes];
BYTE gCycleShown[kPeriodCodes];

namespace {

constexpr char kDefaultCycleOrder[] = "0T,11,13,15,115,130,160,1120,1240,0Y,1D,1W,1M,1S,0X";
constexpr int kCycleOrderSize = 64;

// The token of each period code, by code.
constexpr const char* kPeriodTokens[kPeriodCodes] = {"T", "1",  "3", "Y", "5", "15", "30", "60",
                                                     "D", "W",  "M", "S", "X", "120", "240"};

// The code whose token stands at `text` followed by "," or the end, and the
// token's length; -1 when none.
int MatchToken(const char* text, int& length) {
  for (int code = 0; code < kPeriodCodes; ++code) {
    const int n = static_cast<int>(strlen(kPeriodTokens[code]));
    // The character after the token must end the item, or "1" would match the start of "15" and
    // "120".
    if (strncmp(text, kPeriodTokens[code], n) == 0 && (text[n] == ',' || text[n] == '\0')) {
      length = n;
      return code;
    }
  }
  return -1;
}

void ParseCycleOrder(const char* text) {
  bool stored[kPeriodCodes] = {};
  int count = 0;
  const char* p = text;
  while (*p && count < kPeriodCodes) {
    const bool cycled = *p != '0';
    int length = 0;
    const int code = MatchToken(p + 1, length);
    if (code < 0) {
      // With "1Q,1D" the scan fails at "1", "Q" and ",", then finds "D" behind the second flag.
      ++p;
      continue;
    }
    p += 1 + length;
    if (*p == ',') ++p;
    if (stored[code]) continue;
    stored[code] = true;
    gCycleCodes[count] = static_cast<BYTE>(code);
    gCycleShown[count] = cycled ? 1 : 0;
    ++count;
  }
  for (int code = 0; code < kPeriodCodes; ++code) {
    if (stored[code]) continue;
    gCycleCodes[count] = static_cast<BYTE>(code);
    gCycleShown[count] = 0;
    ++count;
  }
}

}  // namespace

void LoadCycleOrder() {
  char settings[MAX_PATH];
  char text[kCycleOrderSize];
  UserFilePath("SETTING.INI", settings, sizeof settings);
  SetAsideUnlessText(settings);  // an order read from no settings file would be saved over it
  GetPrivateProfileStringA("Parameter", "CycleOrder", kDefaultCycleOrder, text, sizeof text, settings);
  ParseCycleOrder(text);
}

bool SaveCycleOrder() {
  // The longest item is a flag, a three-digit token and a comma, 5 characters in all, so fifteen
  // items and the terminator fit.
  char text[kPeriodCodes * 5 + 1] = "";
  for (int i = 0; i < kPeriodCodes; ++i) {
    const BYTE code = gCycleCodes[i] < kPeriodCodes ? gCycleCodes[i] : 0;
    strcat(text, gCycleShown[i] ? "1" : "0");
    strcat(text, kPeriodTokens[code]);
    if (i + 1 < kPeriodCodes) strcat(text, ",");
  }
  char settings[MAX_PATH];
  return WritePrivateProfileStringA("Parameter", "CycleOrder", text,
                                    UserFilePath("SETTING.INI", settings, sizeof settings)) != FALSE;
}
