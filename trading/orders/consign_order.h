// One order handed to the outside trading client on its command line, and
// the settings of that route in ..\CFG\TRADING.INI [CONSIGN].
#pragma once

#include "platform/win/winapi.h"
#include "trading/orders/trading_code.h"

constexpr char kTradingIni[] = "..\\CFG\\TRADING.INI";
constexpr char kConsignSection[] = "CONSIGN";
constexpr int kConsignPathSize = 1024;
// The client reports its window with the first number and its end with the
// second (the frame's WM_TRADE_FLAG_SET and WM_TRADE_FLAG_CLEAR).
constexpr int kTradeFlagSet = WM_USER + 3001;
constexpr int kTradeFlagClear = WM_USER + 3002;

// Exe0 as a full path and the folder it lies in; both empty when Exe0 is.
struct ConsignClient {
  char exe[kConsignPathSize] = {};
  char folder[kConsignPathSize] = {};
  // Reads Exe0. A relative one is taken from the current folder, so the
  // client's folder is never the root or empty. False when Exe0 is empty, or
  // it or its full path does not fit.
  bool Load();
};

class ConsignOrder {
 public:
  static constexpr int kLineSize = 512;

  void SetCode(const char* code);
  void SetSide(int side) { side_ = side; }
  void SetOpenClose(int openClose) { openClose_ = openClose; }
  void SetPrice(double price) { price_ = price; }
  // The instrument's decimals, which a fractional price goes out with.
  void SetDecimals(int decimals) { decimals_ = decimals; }
  void SetLots(int lots) { lots_ = lots; }
  void SetDirect(bool direct) { direct_ = direct ? 1 : 0; }
  // Field 3, the value from the client's own configuration; empty by default.
  void SetClientValue(const char* value);

  // The fourteen fields, each followed by "|", after a leading "|". Whole
  // prices for route 1, else a fractional price with HandOffDecimals.
  // Returns the length; the line is cut to fit kLineSize.
  int BuildCommandLine(HWND frame, int route);
  const char* CommandLine() const { return line_; }
  // Starts the client with the built line in its folder; does not wait.
  bool Start(const ConsignClient& client, HWND frame, int route);

 private:
  int requestCode_ = 1001;
  char code_[kConsignCodeSize] = {};
  char clientValue_[kConsignCodeSize] = {};
  int reserved_ = 0;
  int side_ = -1;
  int openClose_ = -1;
  int option_ = -1;
  double price_ = 0;
  int decimals_ = 2;
  int lots_ = 0;
  BYTE direct_ = 0;
  int length_ = 0;
  char line_[kLineSize] = {};
};

// The price of route 1 (whole numbers only): false for a fractional price.
bool IsWholePrice(double price);

// The decimals a fractional price is handed to the client with: the
// instrument's own (EURUSD's four), and never fewer than two, so that a price
// between the ticks of a whole-number instrument goes out as it is (3.50).
int HandOffDecimals(int instrumentDecimals);

// The running client's top-level window of the order dialog's styles,
// followed up to its topmost parent or owner; null when there is none.
HWND FindConsignClient();
