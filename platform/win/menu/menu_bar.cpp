// The menu bar of a top-level window: a QMenuBar over the top of the
// window's widget, whose items open the submenus as popup menus.
#include <QMenuBar>
#include <QProxyStyle>

#include "platform/win/menu/menu_keys.h"
#include "platform/win/menu/menu_table.h"
#include "platform/win/menu/menu_tracking.h"
#include "platform/win/window/messages.h"
#include "platform/win/window/paint.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform {
namespace {

// The host toolkit's bar would answer Alt by itself: take the keyboard focus
// and then Esc and the arrows, unseen by the window system's own bar mode
// (menu_keys), which would stay on and swallow the next Alt or F10. The bar's
// keyboard is the window system's alone.
class NoAltNavigationStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// Runs the bar item at `position` of hwnd's menu: opens its submenu below it,
// or posts its command.
void ChooseBarItem(HWND hwnd, int position, QRect itemOnScreen) {
  Window* w = FindWindowRecord(hwnd);
  std::shared_ptr<MenuRecord> bar = w ? FindMenuRecord(w->menu) : nullptr;
  if (!bar || position < 0 || static_cast<size_t>(position) >= bar->items.size()) return;
  MenuKeysInterrupted();  // a click on the bar ends its keyboard mode
  const MenuItemRecord item = bar->items[static_cast<size_t>(position)];
  if (item.state & MFS_GRAYED) return;
  if (!item.submenu) {
    PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(item.id), 0), 0);
    return;
  }
  UINT id = TrackMenu(item.submenu, itemOnScreen.bottomLeft() + QPoint(0, 1), hwnd, true);
  if (id && IsWindow(hwnd)) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

// Lays the window's widget out again: the bar takes its strip, the client
// area keeps the rest.
void BarChanged(Window* w) {
  SyncBackingImage(w);
  InvalidateRect(w->handle, nullptr, TRUE);
  if ((w = FindWindowRecord(w->handle))) ReportGeometry(w);
}

// Fills the bar from the window's menu and gives it the height its items
// need (an item the bar cannot hold whole would not open).
void FillBar(Window* w) {
  auto* qbar = static_cast<QMenuBar*>(w->menuBar);
  qbar->clear();
  std::shared_ptr<MenuRecord> bar = FindMenuRecord(w->menu);
  if (!bar) return;
  HWND hwnd = w->handle;
  for (size_t i = 0; i < bar->items.size(); ++i) {
    const MenuItemRecord& item = bar->items[i];
    if (item.type & MFT_SEPARATOR) continue;
    QAction* action = qbar->addAction(MenuText(item.text));
    action->setEnabled(!(item.state & MFS_GRAYED));
    int position = static_cast<int>(i);
    action->setData(position);
    // The submenu opens from the loop, not inside the bar's own mouse handling.
    QObject::connect(action, &QAction::triggered, qbar, [hwnd, position, qbar, action] {
      QRect r(qbar->mapToGlobal(qbar->actionGeometry(action).topLeft()), qbar->actionGeometry(action).size());
      QMetaObject::invokeMethod(qbar, [hwnd, position, r] { ChooseBarItem(hwnd, position, r); }, Qt::QueuedConnection);
    });
  }
  int height = std::max(GetSystemMetrics(SM_CYMENU), qbar->sizeHint().height());
  qbar->setFixedHeight(height);
  qbar->setGeometry(0, 0, w->widget->width(), height);
  qbar->show();
  qbar->raise();
}

}  // namespace

QAction* BarAction(Window* w, int position) {
  if (!w || !w->menuBar) return nullptr;
  for (QAction* a : static_cast<QMenuBar*>(w->menuBar)->actions())
    if (a->data().toInt() == position) return a;
  return nullptr;
}

QRect BarItemOnScreen(Window* w, int position) {
  QAction* action = BarAction(w, position);
  if (!action) return {};
  auto* qbar = static_cast<QMenuBar*>(w->menuBar);
  QRect local = qbar->actionGeometry(action);
  return QRect(qbar->mapToGlobal(local.topLeft()), local.size());
}

}  // namespace platform

using platform::FindWindowRecord;
using platform::Window;

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || w->parent || (menu && !platform::FindMenuRecord(menu))) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  w->menu = menu;
  const int oldHeight = platform::MenuBarHeight(w);
  if (!menu) {
    if (w->menuBar) {
      delete w->menuBar;
      w->menuBar = nullptr;
      platform::ShiftChildren(w, -oldHeight);
      platform::BarChanged(w);
    }
    return TRUE;
  }
  if (!w->menuBar) {
    auto* qbar = new QMenuBar(w->widget);
    qbar->setNativeMenuBar(false);
    auto* style = new platform::NoAltNavigationStyle;
    style->setParent(qbar);
    qbar->setStyle(style);
    w->menuBar = qbar;
  }
  platform::FillBar(w);
  platform::ShiftChildren(w, platform::MenuBarHeight(w) - oldHeight);
  platform::BarChanged(w);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !w->menuBar) return FALSE;
  int height = platform::MenuBarHeight(w);
  platform::FillBar(w);
  if (platform::MenuBarHeight(w) != height) {
    platform::ShiftChildren(w, platform::MenuBarHeight(w) - height);
    platform::BarChanged(w);
  }
  return TRUE;
}
