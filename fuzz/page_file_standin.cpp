// What the page-file reader's records need of the profile functions and the
// market tables, for the fuzz build: every [UI] key at its default, and no
// market loaded, so that instruments get no class.
#include "marketdata/instruments/markets.h"
#include "platform/win/winapi.h"

#include <cstring>

UINT GetPrivateProfileIntA(LPCSTR, LPCSTR, INT defaultValue, LPCSTR) { return static_cast<UINT>(defaultValue); }

DWORD GetPrivateProfileStringA(LPCSTR, LPCSTR, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR) {
  if (!buffer || size == 0) return 0;
  std::strncpy(buffer, defaultValue ? defaultValue : "", size - 1);
  buffer[size - 1] = 0;
  return static_cast<DWORD>(std::strlen(buffer));
}

TMarketData* MarketAt(int) { return nullptr; }

BYTE TMarketData::ClassOfInstrument(int) const { return kNoClass; }
