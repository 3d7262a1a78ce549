// Route 7: the order typed into the client's order dialog "委托下单".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/desktop/desktop.h"
#include "trading/orders/consign_order.h"
#include "trading/orders/input_script.h"
#include "trading/orders/order_driver.h"

namespace {

constexpr DWORD kWaitBound = 5000;
constexpr int kCodeItem = 1411;
constexpr int kLotsItem = 1412;
constexpr int kMarkerItem = 1446;
constexpr char kOrderDialogTitle[] = "委托下单";
constexpr char kNoCode[] = "不支持此商品。  ";
constexpr char kNoOrderDialog[] = "无法确定下单窗口位置，操作失败。  ";
constexpr long kLastMonth = 12;

// Yields until `done` holds or `bound` ms have passed; the result is `done`.
template <typename F>
bool WaitYielding(F done, DWORD bound = kWaitBound) {
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32 ms.
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= bound) return false;
    Sleep(0);
  }
  return true;
}

// WM_GETTEXT is sent directly because GetWindowText does not fetch the text of a control in
// another process. If the control is missing, the buffer stays zeroed and the answer is false.
bool HasText(HWND dialog, int item) {
  char text[32] = {};
  SendMessageA(GetDlgItem(dialog, item), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text[0] != 0;
}

struct DialogSearch {
  HWND client;
  HWND found;
};

BOOL CALLBACK TakeOrderDialog(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<DialogSearch*>(lParam);
  if (GetParent(hwnd) != search->client) return TRUE;
  // The buffer holds more than the sought title, so a longer title that is cut to fit still
  // differs from it.
  char title[15] = {};
  GetWindowTextA(hwnd, title, sizeof title);
  if (std::strcmp(title, kOrderDialogTitle) != 0) return TRUE;
  search->found = hwnd;
  // Returning FALSE ends the enumeration at the first match.
  return FALSE;
}

HWND FindOrderDialog(HWND client) {
  DialogSearch search{client, nullptr};
  EnumWindows(TakeOrderDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Input stays blocked for as long as the object lives.
struct InputBlock {
  InputBlock() { BlockInput(TRUE); }
  ~InputBlock() { BlockInput(FALSE); }
};

// Reads the last two characters as the contract month: "cu0905" gives 5 and "m1312" gives 12,
// while an ending of 13 or more is refused by the caller. An ending that does not start with a
// number gives 0.
long TrailingNumber(const char* code) {
  const size_t length = std::strlen(code);
  return std::atol(code + (length > 2 ? length - 2 : 0));
}

}  // namespace

// Reuses an open order dialog or opens one, then fills it in. True means the fields were typed,
// not that the order was sent: the last step only moves the pointer, and the user clicks.
bool OrderDriver::PlaceByTyping(STKPTR instrument, int side, int openClose, int lots, double price) {
  char code[kConsignCodeSize];
  if (!services_.convert(instrument, code, true) || TrailingNumber(code) > kLastMonth) {
    MessageBoxA(services_.frame(), kNoCode, "提示", MB_TOPMOST | MB_ICONINFORMATION);
    return false;
  }
  HWND client = ConsignWindow();
  if (!client) {
    PostMessageA(services_.frame(), WM_KEYDOWN, VK_F12, 0);
    return false;
  }
  HWND dialog = nullptr;
  {
    // The user's own mouse and keys would mix with the scripted ones, so input is blocked for the
    // whole sequence. The scope ends before the failure message below, which the user must be able
    // to answer.
    InputBlock block;
    BringForward(client, true);
    services_.sleep(100);
    dialog = FindOrderDialog(client);
    if (dialog) {
      RECT d{};
      GetWindowRect(dialog, &d);
      SetCursorPos(d.left + 45, d.top + 5);
      Click();
    } else if (!OpenOrderDialog(client, dialog)) {
      dialog = nullptr;
    }
    if (dialog) FillOrderDialog(dialog, code, side, openClose, lots, price, DecimalsOf(instrument));
  }
  if (!dialog) {
    MessageBoxA(services_.frame(), kNoOrderDialog, "错误", MB_TOPMOST | MB_ICONERROR);
    return false;
  }
  return true;
}

bool OrderDriver::OpenOrderDialog(HWND client, HWND& dialog) {
  const int border = GetSystemMetrics(SM_CXBORDER);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  RECT r{};
  GetWindowRect(client, &r);
  SetCursorPos(r.left + 15, r.bottom - 15);
  DoubleClick();
  // The control after the marker is taken before F2 is pressed, and its becoming visible shows
  // that the client has reacted. The wait also ends if there is no such control or it is
  // destroyed.
  HWND following = GetWindow(GetDlgItem(client, kMarkerItem), GW_HWNDNEXT);
  PressKey(VK_F2);
  WaitYielding([&] { return !following || !IsWindow(following) || IsWindowVisible(following); });
  SetCursorPos(r.left + border + 29, r.top + caption + 55);
  Click();
  // Alt is held down across both digits, so it needs separate down and up events instead of
  // PressKey.
  keybd_event(VK_MENU, 0, 0, 0);
  PressKey('6');
  PressKey('5');
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  PressKey(VK_TAB);
  PressKey(VK_LEFT);
  SetCursorPos(r.left + border + 24, r.top + caption + 251);
  DoubleClick();
  constexpr int kLooks = 5;
  // Looks five times, 100 ms apart, so a dialog that never appears costs about half a second.
  for (int i = 0; i < kLooks && !dialog; ++i) {
    services_.sleep(100);
    dialog = FindOrderDialog(client);
  }
  if (!dialog) return false;
  WaitYielding([&] { return IsWindowVisible(dialog) != FALSE; });
  PressKey('1');
  WaitYielding([&] { return HasText(dialog, kLotsItem); });
  return true;
}

void OrderDriver::FillOrderDialog(HWND dialog, const char* code, int side, int openClose, int lots, double price,
                                  int decimals) {
  const int border = GetSystemMetrics(SM_CXBORDER);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  RECT d{};
  GetWindowRect(dialog, &d);
  const int x = d.left + border;
  const int y = d.top + caption;
  // Clicking and deleting are part of the condition, so they run at least once and repeat until
  // the code field reads empty; otherwise the new code would be added to the old one.
  WaitYielding([&] {
    SetCursorPos(x + 91, y + 55);
    Click();
    PressKey(VK_DELETE);
    return !HasText(dialog, kCodeItem);
  });
  TypeKeys(TypedKeys(code, false));
  SetCursorPos(x + 165, y + 132);
  Click();
  char text[32];
  std::snprintf(text, sizeof text, "%d", lots);
  TypeKeys(TypedKeys(text, true));
  // Typed keys are handled by the client in its own time, so Tab waits until the lots have shown
  // up in their field.
  WaitYielding([&] { return HasText(dialog, kLotsItem); });
  PressKey(VK_TAB);
  std::snprintf(text, sizeof text, "%.*f", HandOffDecimals(decimals), price);
  TypeKeys(TypedKeys(text, true));
  // Side and open/close are chosen by clicking at fixed offsets from the dialog's inner corner: a
  // sell that closes clicks at y + 87, then at y + 108.
  SetCursorPos(x + 30, side == 0 ? y + 111 : y + 87);
  Click();
  SetCursorPos(x + 94, openClose == 0 ? y + 88 : openClose == 1 ? y + 108 : y + 129);
  Click();
  SetCursorPos(x + 428, y + 83);
}
