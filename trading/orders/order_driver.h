// The order driver: places one order in the outside trading client chosen
// by [CONSIGN] Company of ..\CFG\TRADING.INI (0 none; 1, 3, 5 command line;
// 2, 4 library; 6 library set-up only; 7 typed into the client's order
// dialog), then puts the mouse pointer where the user confirms it. The route
// is read once per run; a route whose set-up failed is read again next time.
#pragma once

#include <functional>

#include "marketdata/instruments/stkptr.h"
#include "platform/win/winapi.h"
#include "trading/orders/library_order.h"

struct OrderDriverServices {
  // Owner of the messages and the window written into the command line.
  std::function<HWND()> frame;
  // The command-line client's window the frame keeps (set by the client's
  // report and by the driver's own lookup).
  std::function<HWND()> tradeWindow;
  std::function<void(HWND)> setTradeWindow;
  // The client's code of an instrument (see ConvertConsignCode).
  std::function<bool(STKPTR, char (&)[kConsignCodeSize], bool keep)> convert;
  // The instrument's quote code (its name-table code), or null.
  std::function<const char*(STKPTR)> quoteCode;
  // The decimals of the instrument's prices (0 when unknown).
  std::function<int(STKPTR)> decimalsOf;
  std::function<void(DWORD)> sleep;
};
// Over the loaded markets and the main frame.
OrderDriverServices DefaultOrderDriverServices();

class OrderDriver {
 public:
  explicit OrderDriver(OrderDriverServices services);
  // side 0 buy, 1 sell; openClose 0 open, 1 close, 2 close today; price in
  // display units. True when the order was handed to the client. A call made
  // while another placement runs places nothing.
  bool PlaceOrder(STKPTR instrument, int side, int openClose, int lots, double price, bool confirm);
  int Route() const { return route_; }

 private:
  bool ChooseRoute();
  bool PlaceByLibrary(STKPTR instrument, int side, int openClose, int lots, double price, bool confirm);
  bool PlaceByCommandLine(STKPTR instrument, int side, int openClose, int lots, double price, bool confirm);
  bool PlaceByTyping(STKPTR instrument, int side, int openClose, int lots, double price);
  bool OpenOrderDialog(HWND client, HWND& dialog);
  void FillOrderDialog(HWND dialog, const char* code, int side, int openClose, int lots, double price, int decimals);
  HWND ConsignWindow();
  int DecimalsOf(STKPTR instrument) const { return services_.decimalsOf ? services_.decimalsOf(instrument) : 0; }
  static void BringForward(HWND window, bool restore);
  void Message(const char* text, const char* title, UINT icon) const;

  OrderDriverServices services_;
  int route_ = 0;
  bool placing_ = false;
  LibraryRoute library_;
  ConsignClient client_;
  HWND libraryWindow_ = nullptr;
};
