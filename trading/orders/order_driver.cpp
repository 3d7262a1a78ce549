/*
 * Places an order by the route read from the settings and reports failures to the user in message
 * boxes. PlaceOrder checks the lots, has ChooseRoute prepare the client, then branches to the
 * library, command-line or typing method. The services supply instrument data, the frame's windows
 * and the delay, so the driver does not reach for the main frame itself. With confirm set, the
 * library and command-line routes also bring the client forward and leave the pointer at a fixed
 * offset in its window.
 */
#include "trading/orders/order_driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "marketdata/instruments/instrument_lookup.h"
#include "platform/win/desktop/desktop.h"
#include "shell/frame/main_frame.h"
#include "trading/orders/input_script.h"

namespace {

constexpr char kNoLots[] = "请先填写下单手数。  ";
constexpr char kNoCode[] = "不支持此商品。  ";
constexpr char kLibraryClientDown[] = "恒生交易程序没有启动，请先从主菜单“交易”中启动交易程序。  ";
constexpr char kRouteFailed[] = "无法使用交易设置中的下单程序，委托未发出。  ";
constexpr char kClientNotStarted[] = "无法启动下单程序，委托未发出。  ";
constexpr char kWholePriceOnly[] = "此下单程序只接受整数价格，委托未发出。  ";
constexpr char kNotice[] = "提示";
constexpr char kError[] = "错误";
constexpr UINT kInfo = MB_TOPMOST | MB_ICONINFORMATION;
constexpr UINT kStop = MB_TOPMOST | MB_ICONERROR;

// Clears the flag on every return path of PlaceOrder, so an early return cannot block later
// orders.
struct Guard {
  bool& flag;
  explicit Guard(bool& f) : flag(f) { flag = true; }
  ~Guard() { flag = false; }
};

}  // namespace

OrderDriverServices DefaultOrderDriverServices() {
  OrderDriverServices s;
  s.frame = [] { return gMainFrame ? gMainFrame->Handle() : nullptr; };
  s.tradeWindow = [] { return gMainFrame ? gMainFrame->TradeWindow() : nullptr; };
  s.setTradeWindow = [](HWND window) {
    if (gMainFrame) gMainFrame->SetTradeWindow(window);
  };
  s.convert = [](STKPTR instrument, char (&out)[kConsignCodeSize], bool keep) {
    return ConvertConsignCode(instrument, out, keep);
  };
  s.quoteCode = [](STKPTR instrument) -> const char* {
    const STKNAME* name = GetInstrument(instrument);
    return name ? name->code : nullptr;
  };
  s.decimalsOf = [](STKPTR instrument) {
    const STKNAME* name = GetInstrument(instrument);
    return name ? static_cast<int>(name->decimals) : 0;
  };
  s.sleep = [](DWORD ms) { Sleep(ms); };
  return s;
}

void OrderDriver::BringForward(HWND window, bool restore) {
  ShowWindow(window, SW_SHOW);
  if (restore) ShowWindow(window, SW_RESTORE);
  BringWindowToTop(window);
}

OrderDriver::OrderDriver(OrderDriverServices services) : services_(std::move(services)) {}

void OrderDriver::Message(const char* text, const char* title, UINT icon) const {
  MessageBoxA(services_.frame(), text, title, icon);
}

// A route_ of 0 means not yet chosen, so a Company of 0 is read again at the next order. A failed
// set-up puts route_ back to 0 for the same effect. A ready route is kept, and later calls return
// at once without loading anything.
bool OrderDriver::ChooseRoute() {
  if (route_ != 0) return true;
  route_ = static_cast<int>(GetPrivateProfileIntA(kConsignSection, "Company", 0, kTradingIni));
  bool ready = true;
  switch (route_) {
    case 2:
    case 4:
    case 6:
      ready = library_.SetUp(route_);
      break;
    case 1:
    case 3:
    case 5:
    case 7:
      ready = client_.Load();
      break;
    default:
      return false;
  }
  if (!ready) {
    route_ = 0;
    Message(kRouteFailed, kError, kStop);
  }
  return ready;
}

// The handle kept by the frame may outlive its window, so it is tested before use. A fresh lookup
// is stored back even when it finds nothing, which replaces the stale handle with null.
HWND OrderDriver::ConsignWindow() {
  HWND window = services_.tradeWindow();
  if (window && !IsWindow(window)) window = nullptr;
  if (!window) {
    window = FindConsignClient();
    services_.setTradeWindow(window);
  }
  return window;
}

bool OrderDriver::PlaceOrder(STKPTR instrument, int side, int openClose, int lots, double price, bool confirm) {
  // A message box runs its own message loop, so a second request can arrive while the first is
  // still on the stack; it is turned away here without a message.
  if (placing_) return false;
  Guard guard(placing_);
  if (lots < 1) {
    Message(kNoLots, kNotice, kInfo);
    return false;
  }
  if (!ChooseRoute()) return false;
  switch (route_) {
    case 2:
    case 4:
      return PlaceByLibrary(instrument, side, openClose, lots, price, confirm);
    case 1:
    case 3:
    case 5:
      return PlaceByCommandLine(instrument, side, openClose, lots, price, confirm);
    case 7:
      return PlaceByTyping(instrument, side, openClose, lots, price);
    default:
      return false;
  }
}

bool OrderDriver::PlaceByLibrary(STKPTR instrument, int side, int openClose, int lots, double price,
                                 bool confirm) {
  char code[kConsignCodeSize];
  if (!services_.convert(instrument, code, false)) {
    Message(kNoCode, kNotice, kInfo);
    return false;
  }
  const EntrustRecord record =
      MakeEntrustRecord(code, services_.quoteCode(instrument), price, lots, openClose, side, confirm);
  if (library_.Entrust(record) == -1) {
    Message(kLibraryClientDown, kError, kStop);
    return false;
  }
  // From here on only the pointer is placed for the user's confirmation. The library has already
  // taken the order, so a client window that cannot be found still counts as success.
  if (!confirm) return true;
  if (libraryWindow_ && !IsWindow(libraryWindow_)) libraryWindow_ = nullptr;
  if (!libraryWindow_) libraryWindow_ = FindLibraryClient();
  if (!libraryWindow_) return true;
  BringForward(libraryWindow_, false);
  InvalidateRect(libraryWindow_, nullptr, TRUE);
  UpdateWindow(libraryWindow_);
  // The repaint and this pause come before the rectangle is read, giving the window time to settle
  // after being raised.
  services_.sleep(100);
  RECT r{};
  GetWindowRect(libraryWindow_, &r);
  const int border = GetSystemMetrics(SM_CXBORDER);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  if (route_ == 2)
    SetCursorPos(r.left + border + 372, r.top + caption + 244);
  else
    SetCursorPos(r.left + border + 345, r.top + caption + 200);
  return true;
}

bool OrderDriver::PlaceByCommandLine(STKPTR instrument, int side, int openClose, int lots, double price,
                                     bool confirm) {
  ConsignOrder order;
  char code[kConsignCodeSize];
  if (!services_.convert(instrument, code, route_ == 5)) {
    Message(kNoCode, kNotice, kInfo);
    return false;
  }
  const bool gold = (code[0] == 'A' || code[0] == 'a') && (code[1] == 'U' || code[1] == 'u');
  // Route 1 takes gold in hundredths and accepts whole numbers only: a gold price of 243.15 is
  // handed over as 24315, while 243.155 would become 24315.5 and is refused.
  const double handed = route_ == 1 && gold ? price * 100.0 : price;
  if (route_ == 1 && !IsWholePrice(handed)) {
    Message(kWholePriceOnly, kNotice, kInfo);
    return false;
  }
  const int border = GetSystemMetrics(SM_CXBORDER);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  HWND window = nullptr;
  // Routes 3 and 5 raise a client that is already running and press F2 in it before the order is
  // started. Route 1 looks for the window only after the start.
  if (route_ != 1 && confirm) {
    window = ConsignWindow();
    if (window) {
      BringForward(window, true);
      services_.sleep(100);
      PressKey(VK_F2);
    }
  }
  order.SetCode(code);
  order.SetSide(side);
  order.SetOpenClose(openClose);
  order.SetPrice(handed);
  order.SetDecimals(DecimalsOf(instrument));
  order.SetLots(lots);
  order.SetDirect(!confirm);
  if (!order.Start(client_, services_.frame(), route_)) {
    Message(kClientNotStarted, kError, kStop);
    return false;
  }
  if (!confirm) return true;
  if (route_ == 1) {
    window = ConsignWindow();
    if (!window) return true;
    services_.sleep(300);
    RECT r{};
    GetWindowRect(window, &r);
    SetCursorPos(r.left + 50, r.top + 8);
    Click();
    services_.sleep(100);
    PressKey(VK_TAB);
    SetCursorPos(r.right - border - 135, r.top + caption + 240);
    return true;
  }
  // The window was looked up before the start, so it may have been absent or have closed since.
  // The order is already handed over, and only the pointer placement is skipped.
  if (!window || !IsWindow(window)) return true;
  BringForward(window, true);
  services_.sleep(100);
  RECT r{};
  GetWindowRect(window, &r);
  SetCursorPos(r.left + border + 363, r.top + caption + 139);
  return true;
}
