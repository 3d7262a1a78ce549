// Popup menus: a menu handle's items shown as a QMenu for as long as the user
// takes to choose.
#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "platform/win/input/input_internal.h"
#include "platform/win/menu/menu_table.h"
#include "platform/win/menu/menu_tracking.h"
#include "platform/win/window/message_queue.h"
#include "platform/win/window/messages.h"
#include "platform/win/text/text.h"
#include "platform/win/window/window.h"

namespace platform {
namespace {

MenuShownHook& ShownHook() {
  static auto* hook = new MenuShownHook;
  return *hook;
}

// The QMenu tree of one tracking; submenus are filled again as they open, so
// that an owner answering WM_INITMENUPOPUP can change them first.
class MenuBuilder {
 public:
  MenuBuilder(HWND owner, bool notify) : owner_(owner), notify_(notify) {}

  void Open(QMenu* qmenu, HMENU menu, int position) {
    if (notify_ && IsWindow(owner_))
      SendMessageA(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(static_cast<WORD>(position), 0));
    Fill(qmenu, menu);
  }

 private:
  void Fill(QMenu* qmenu, HMENU menu) {
    for (QAction* a : qmenu->actions())
      if (QMenu* sub = a->menu()) sub->deleteLater();
    qmenu->clear();
    std::shared_ptr<MenuRecord> record = FindMenuRecord(menu);
    if (!record) return;
    QActionGroup* radios = nullptr;
    int position = 0;
    for (const MenuItemRecord& item : record->items) {
      int at = position++;
      if (item.type & MFT_SEPARATOR) {
        qmenu->addSeparator();
        radios = nullptr;
        continue;
      }
      QAction* action = qmenu->addAction(MenuText(item.text));
      action->setData(QVariant::fromValue<uint>(item.id));
      action->setEnabled(!(item.state & MFS_GRAYED));
      bool radio = item.type & MFT_RADIOCHECK;
      action->setCheckable((item.state & MFS_CHECKED) || radio);
      action->setChecked(item.state & MFS_CHECKED);
      // Neighbouring radio items share a group, which draws them as radio buttons.
      if (radio) {
        if (!radios) radios = new QActionGroup(qmenu);
        radios->addAction(action);
      } else {
        radios = nullptr;
      }
      if (item.state & MFS_DEFAULT) qmenu->setDefaultAction(action);
      if (item.submenu) {
        auto* sub = new QMenu(qmenu);
        HMENU handle = item.submenu;
        QObject::connect(sub, &QMenu::aboutToShow, sub, [this, sub, handle, at] { Open(sub, handle, at); });
        Fill(sub, handle);
        action->setMenu(sub);
      }
    }
  }

  HWND owner_;
  bool notify_;
};

// Keys of a menu opened from the bar by keyboard: Left, and Right on an item
// without a submenu, leave it for the neighbouring bar item; Esc is noted.
// Keys of its submenus go to them, not here.
class BarMenuKeys : public QObject {
 public:
  explicit BarMenuKeys(MenuKeys* keys) : keys_(keys) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* menu = static_cast<QMenu*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) keys_->escaped = true;
    const bool opensSubmenu = menu->activeAction() && menu->activeAction()->menu();
    if (key != Qt::Key_Left && (key != Qt::Key_Right || opensSubmenu)) return false;
    keys_->step = key == Qt::Key_Left ? -1 : 1;
    menu->close();
    return true;
  }

 private:
  MenuKeys* keys_;
};

QAction* FirstItem(QMenu* menu) {
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->isEnabled()) return a;
  return nullptr;
}

}  // namespace

QString MenuText(const std::string& gbk) {
  std::u16string u = GbkToUtf16(gbk);
  return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

void SetMenuShownHook(MenuShownHook hook) { ShownHook() = std::move(hook); }

UINT TrackMenu(HMENU menu, QPoint at, HWND owner, bool notify, MenuKeys* keys) {
  if (!FindMenuRecord(menu)) return 0;
  QMenu qmenu;
  MenuBuilder builder(owner, notify);
  builder.Open(&qmenu, menu, 0);
  if (qmenu.isEmpty()) return 0;
  BarMenuKeys barKeys(keys);
  if (keys) qmenu.installEventFilter(&barKeys);
  QTimer::singleShot(0, &qmenu, [&qmenu, keys] {
    if (keys && keys->selectFirst && qmenu.isVisible()) qmenu.setActiveAction(FirstItem(&qmenu));
    if (ShownHook() && qmenu.isVisible()) ShownHook()(&qmenu);
  });
  SetMenuHoldsMouse(true);
  // The release of the press that opened the menu is the menu's: waiting,
  // it would reach the window under the menu as a right click of its own
  // and open a second menu over this one.
  DiscardPendingReleases();
  QAction* chosen = qmenu.exec(at);
  SetMenuHoldsMouse(false);
  ReadKeysFromHost();
  return chosen ? chosen->data().toUInt() : 0;
}

}  // namespace platform

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!platform::FindMenuRecord(menu)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  UINT id = platform::TrackMenu(menu, QPoint(x, y), owner, !(flags & TPM_NONOTIFY));
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
  if (id && IsWindow(owner)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
  return TRUE;
}
