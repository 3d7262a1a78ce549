// The menu bar from the keyboard. The bar enters a mode in which it has the
// keyboard: Left and Right move the highlight, Enter, Down or Up open the
// highlighted item, a letter opens the item of that mnemonic, Esc or Alt
// leaves. An opened popup runs its own loop; Esc there goes back to the bar,
// Left and Right to the neighbouring item's popup.
#include "platform/win/menu/menu_keys.h"

#include <QMenuBar>
#include <QTimer>
#include <cctype>

#include "platform/win/input/input.h"
#include "platform/win/menu/menu_table.h"
#include "platform/win/menu/menu_tracking.h"
#include "platform/win/shell/dialogs.h"
#include "platform/win/text/mnemonic.h"
#include "platform/win/window/messages.h"
#include "platform/win/window/window_system.h"

namespace platform {
namespace {

constexpr LPARAM kRepeatBit = 1 << 30;
constexpr LPARAM kAltDownBit = 1 << 29;

struct BarMode {
  HWND window = nullptr;  // whose bar has the keyboard; null outside the mode
  int item = -1;          // the highlighted item's position in the bar's menu
  bool popupOpen = false;
};
BarMode gMode;
bool gAltAlone = false;  // Alt went down and no other key or click since
bool gF10 = false;       // F10 went down and no other key since

HWND TopLevelOf(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  while (w && w->parent) w = FindWindowRecord(w->parent);
  return w ? w->handle : nullptr;
}

std::shared_ptr<MenuRecord> BarOf(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w && w->menuBar ? FindMenuRecord(w->menu) : nullptr;
}

// The next item from `from` in direction `step`, round the bar; -1 when it has none.
int NextItem(const MenuRecord& bar, int from, int step) {
  const int count = static_cast<int>(bar.items.size());
  for (int i = 1; i <= count; ++i) {
    const int at = ((from + step * i) % count + count) % count;
    if (!(bar.items[static_cast<size_t>(at)].type & MFT_SEPARATOR)) return at;
  }
  return -1;
}

int ItemOfMnemonic(const MenuRecord& bar, char letter) {
  const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (size_t i = 0; i < bar.items.size(); ++i)
    if (!(bar.items[i].type & MFT_SEPARATOR) && MnemonicOf(bar.items[i].text) == wanted) return static_cast<int>(i);
  return -1;
}

QMenuBar* QtBar(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? static_cast<QMenuBar*>(w->menuBar) : nullptr;
}

void Highlight(int item) {
  gMode.item = item;
  if (QMenuBar* qbar = QtBar(gMode.window)) qbar->setActiveAction(BarAction(FindWindowRecord(gMode.window), item));
}

void Leave() {
  if (QMenuBar* qbar = QtBar(gMode.window)) qbar->setActiveAction(nullptr);
  gMode = BarMode{};
}

// Shows the highlighted item's popup, and the neighbours' as Left and Right
// move on, until an item is chosen or the popups are left.
void RunPopups() {
  while (gMode.window) {
    const HWND hwnd = gMode.window;
    std::shared_ptr<MenuRecord> bar = BarOf(hwnd);
    if (!bar || gMode.item < 0 || static_cast<size_t>(gMode.item) >= bar->items.size()) return Leave();
    const MenuItemRecord item = bar->items[static_cast<size_t>(gMode.item)];
    if (!item.submenu || (item.state & MFS_GRAYED)) return;  // highlighted, nothing to open
    MenuKeys keys;
    keys.selectFirst = true;
    gMode.popupOpen = true;
    const QRect at = BarItemOnScreen(FindWindowRecord(hwnd), gMode.item);
    const UINT id = TrackMenu(item.submenu, at.bottomLeft() + QPoint(0, 1), hwnd, true, &keys);
    gMode.popupOpen = false;
    if (gMode.window != hwnd) return;  // left meanwhile
    if (id) {
      Leave();
      if (IsWindow(hwnd)) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
      return;
    }
    if (keys.escaped) return;  // back on the bar, the item still highlighted
    if (!keys.step) return Leave();  // a click elsewhere
    bar = BarOf(hwnd);
    if (!bar) return Leave();
    Highlight(NextItem(*bar, gMode.item, keys.step));
  }
}

// Opens the highlighted item: its popup (from the message loop, not inside
// the handling of the key that asked), or its command.
void OpenHighlighted() {
  std::shared_ptr<MenuRecord> bar = BarOf(gMode.window);
  if (!bar || gMode.item < 0 || static_cast<size_t>(gMode.item) >= bar->items.size()) return Leave();
  const MenuItemRecord& item = bar->items[static_cast<size_t>(gMode.item)];
  if (item.state & MFS_GRAYED) return;
  if (!item.submenu) {
    const HWND hwnd = gMode.window;
    Leave();
    PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(item.id), 0), 0);
    return;
  }
  gMode.popupOpen = true;  // until it runs, keys typed ahead wait for it
  QTimer::singleShot(0, QtBar(gMode.window), [] { RunPopups(); });
}

void SendContextMenu(HWND hwnd) {
  SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(0xFFFF, 0xFFFF));
}

}  // namespace

void EnterMenuBar(HWND hwnd, char mnemonic) {
  const HWND top = TopLevelOf(hwnd);
  std::shared_ptr<MenuRecord> bar = BarOf(top);
  const int item = !bar ? -1 : mnemonic ? ItemOfMnemonic(*bar, mnemonic) : NextItem(*bar, -1, 1);
  if (item < 0) {
    if (mnemonic && mnemonic != ' ') MessageBeep(0);
    return;
  }
  if (gMode.window) Leave();
  gMode.window = top;
  Highlight(item);
  if (mnemonic) OpenHighlighted();
}

void DefaultMenuKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wParam == VK_MENU) {
        if (!(lParam & kRepeatBit)) gAltAlone = true;
      } else {
        gAltAlone = false;
      }
      gF10 = wParam == VK_F10 && !shift;
      if (wParam == VK_F10 && shift) SendContextMenu(hwnd);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const bool enter = (wParam == VK_MENU && gAltAlone) || (wParam == VK_F10 && gF10);
      gAltAlone = gF10 = false;
      if (enter) SendMessageA(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
      if (wParam == VK_APPS) SendContextMenu(hwnd);
      return;
    }
    case WM_SYSCHAR:
      if (!(lParam & kAltDownBit) || wParam == '\t' || wParam == 0x1B) return;
      SendMessageA(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      return;
  }
}

bool MenuBarTakesKey(const MSG& key) {
  if (!gMode.window) return false;
  if (!IsWindow(gMode.window) || GetActiveWindow() != gMode.window) {
    Leave();
    return false;
  }
  if (key.message != WM_KEYDOWN && key.message != WM_SYSKEYDOWN) return true;
  if (gMode.popupOpen) return true;
  std::shared_ptr<MenuRecord> bar = BarOf(gMode.window);
  if (!bar) {
    Leave();
    return true;
  }
  const int vk = static_cast<int>(key.wParam);
  switch (vk) {
    case VK_MENU:
    case VK_F10:
    case VK_ESCAPE:
      Leave();
      break;
    case VK_LEFT:
    case VK_RIGHT:
      Highlight(NextItem(*bar, gMode.item, vk == VK_LEFT ? -1 : 1));
      break;
    case VK_RETURN:
    case VK_DOWN:
    case VK_UP:
      OpenHighlighted();
      break;
    default:
      if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        const int item = ItemOfMnemonic(*bar, static_cast<char>(vk));
        if (item < 0) {
          MessageBeep(0);
          break;
        }
        Highlight(item);
        OpenHighlighted();
      }
  }
  return true;
}

void MenuKeyRetrieved(const MSG& key) {
  if (key.message != WM_KEYDOWN && key.message != WM_SYSKEYDOWN) return;
  if (key.wParam != VK_MENU) gAltAlone = false;
  if (key.wParam != VK_F10) gF10 = false;
}

void MenuKeysInterrupted() {
  gAltAlone = gF10 = false;
  if (gMode.window && !gMode.popupOpen) Leave();
}

int MenuBarKeyItem(HWND hwnd) { return gMode.window && gMode.window == hwnd ? gMode.item : -1; }

}  // namespace platform
