/*
 * Builds the client's binary order record and passes it to the client's own library. SetUp must
 * have loaded the library before Entrust can reach it; until then Entrust answers -1. The record
 * is filled at fixed byte offsets, with character digits for the coded choices and raw memory
 * copies for the numbers. A separate search finds the client's window by its executable and window
 * styles.
 */
#include "trading/orders/library_order.h"

#include <cstdio>
#include <cstring>

#include "platform/win/process/library.h"
#include "trading/orders/client_lookup.h"

namespace {

constexpr int kExchangeAt = 22;
constexpr int kPriceAt = 24;
constexpr int kLotsAt = 28;
constexpr int kOpenCloseAt = 32;
constexpr int kSideAt = 34;
constexpr int kFlagAt = 36;
constexpr int kDirectAt = 48;

// Gives 0 for a null or empty code; testing the first character also keeps the read of the second
// within the string.
BYTE ExchangeOf(const char* quoteCode) {
  if (!quoteCode || !quoteCode[0]) return 0;
  switch (quoteCode[1]) {
    case '1': return '3';
    case '2': return '2';
    case '3': return '1';
    default: return 0;
  }
}

}  // namespace

EntrustRecord MakeEntrustRecord(const char* code, const char* quoteCode, double price, int lots, int openClose,
                                int side, bool confirm) {
  EntrustRecord record;
  BYTE* b = record.bytes;
  // At most 21 characters are copied, so byte 21 stays zero and ends the code.
  if (code) std::memcpy(b, code, strnlen(code, kEntrustCodeSize - 1));
  b[kExchangeAt] = ExchangeOf(quoteCode);
  const float single = static_cast<float>(price);
  std::memcpy(b + kPriceAt, &single, sizeof single);
  const int32_t count = lots;
  std::memcpy(b + kLotsAt, &count, sizeof count);
  b[kOpenCloseAt] = openClose == 0 ? '1' : openClose == 1 ? '2' : '4';
  b[kSideAt] = side == 0 ? '1' : '2';
  b[kFlagAt] = '0';
  const int32_t direct = confirm ? 0 : 1;
  std::memcpy(b + kDirectAt, &direct, sizeof direct);
  return record;
}

LibraryRoute::~LibraryRoute() { Unload(); }

void LibraryRoute::Unload() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
  entrust_ = nullptr;
}

bool LibraryRoute::SetUp(int route) {
  constexpr int kSetUpOnly = 6;
  const bool found = client_.Load();
  if (route == kSetUpOnly || entrust_) return true;
  if (!found) return false;
  char path[kConsignPathSize + 16];
  std::snprintf(path, sizeof path, "%s\\WENHUA.DLL", client_.folder);
  module_ = LoadLibraryA(path);
  if (!module_) return false;
  FARPROC entrust = GetProcAddress(module_, "fEntrust");
  if (!entrust || !GetProcAddress(module_, "fQueryAmount") || !GetProcAddress(module_, "fIsOpen")) {
    Unload();
    return false;
  }
  // Set last, once all three names are found, so a non-null pointer means a loaded library and
  // later calls return early.
  entrust_ = reinterpret_cast<EntrustFn>(entrust);
  return true;
}

int LibraryRoute::Entrust(const EntrustRecord& record) const {
  return entrust_ ? entrust_(record.bytes, 0, client_.folder) : -1;
}

HWND FindLibraryClient() {
  ConsignClient client;
  client.Load();
  return FindClientWindow(client.exe, [](HWND hwnd) {
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
    constexpr DWORD kNeeded = WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    constexpr DWORD kNeededEx = WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
    return (style & WS_OVERLAPPEDWINDOW) != 0 && (style & kNeeded) == kNeeded && (exStyle & kNeededEx) == kNeededEx;
  });
}
