// One order handed to the outside trading client through its library
// WENHUA.DLL in the client's folder: the 52-byte order record and the
// library's three entry points.
#pragma once

#include "marketdata/instruments/stkptr.h"
#include "platform/win/winapi.h"
#include "trading/orders/consign_order.h"

constexpr int kEntrustRecordSize = 52;
constexpr int kEntrustCodeSize = 22;

// The record passed to fEntrust; zero-filled before it is set.
struct EntrustRecord {
  BYTE bytes[kEntrustRecordSize] = {};
};

// `quoteCode` is the instrument's quote code (its name-table code): its
// second character gives the exchange. The code is cut to 21 characters.
EntrustRecord MakeEntrustRecord(const char* code, const char* quoteCode, double price, int lots, int openClose,
                                int side, bool confirm);

using EntrustFn = int (*)(const void* record, int zero, const char* folder);

// The loaded library of the client; the entry points stay for the run.
class LibraryRoute {
 public:
  ~LibraryRoute();
  // Reads Exe0; for route 6 nothing more. Otherwise loads WENHUA.DLL from the
  // client's folder (never from the root or an empty folder) and takes all
  // three entry points; false, with the library unloaded, when one is missing.
  bool SetUp(int route);
  // fEntrust's result; -1 (client not running) when the library is not loaded.
  int Entrust(const EntrustRecord& record) const;
  bool Loaded() const { return entrust_ != nullptr; }

 private:
  void Unload();

  ConsignClient client_;
  HMODULE module_ = nullptr;
  EntrustFn entrust_ = nullptr;
};

// The running client's main window of the library route's styles, or null.
HWND FindLibraryClient();
