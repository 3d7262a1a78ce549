// Showing menus with Qt's menu widgets. Internal to platform/.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <string>

#include "platform/win/menu/menu.h"

class QMenu;

namespace platform {

// How a menu opened from the menu bar by keyboard behaves, and how it was left.
struct MenuKeys {
  bool selectFirst = false;  // in: its first item is highlighted as it opens
  int step = 0;              // out: -1 or +1 when Left or Right left it for the bar's neighbour
  bool escaped = false;      // out: Esc closed it (the bar keeps the keyboard)
};

// Shows menu at `at` (screen) for owner and runs the menu loop; the chosen
// item's id, or 0. notify: WM_INITMENUPOPUP to the owner before each menu opens.
UINT TrackMenu(HMENU menu, QPoint at, HWND owner, bool notify, MenuKeys* keys = nullptr);

// A menu item's GBK text as Qt shows it.
QString MenuText(const std::string& gbk);

// Called with every tracked menu once it is on the screen, inside its menu
// loop. Tests install one that answers menus as a user would; without one a
// menu waits for the user.
using MenuShownHook = std::function<void(QMenu*)>;
void SetMenuShownHook(MenuShownHook hook);

}  // namespace platform
