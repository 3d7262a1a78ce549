/*
 * Answers menus from a test's script while they are open. ExpectNoMenu installs Answer as the hook
 * for shown menus; AnswerNextMenu queues a path of captions, and must do so before the menu opens.
 * Answer takes the oldest entry, walks down the submenus with real key and mouse events, records
 * each level for LastMenusShown, clicks the last caption and closes what is still open. A menu
 * that finds the queue empty fails the test.
 */
#include "platform/testing/input/menu_driver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <deque>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "platform/win/input/input_internal.h"
#include "platform/win/menu/menu_tracking.h"
#include "platform/win/text/text.h"
#include "platform/win/window/window_system.h"

namespace platform::testing {
namespace {

struct MenuAnswer {
  std::vector<std::string> path;
  std::function<void()> whileShown;
};

std::deque<MenuAnswer>& Answers() {
  // Allocated once and never freed, so the queue stays usable while other static objects are
  // destroyed at exit.
  static auto* answers = new std::deque<MenuAnswer>;
  return *answers;
}

std::vector<ShownMenu>& Shown() {
  static auto* shown = new std::vector<ShownMenu>;
  return *shown;
}

// Counts each menu that reaches Answer, including those that had no answer waiting.
int gAnswered = 0;

std::string GbkOf(const QString& s) {
  return Utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), s.size()));
}

QString QtOf(const std::string& gbk) {
  std::u16string u = GbkToUtf16(gbk);
  return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

WindowImage ImageOf(QWidget* widget) {
  // Converted to ARGB32 to match the 0xAARRGGBB layout of WindowImage.
  QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  WindowImage out;
  out.width = image.width();
  out.height = image.height();
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.pixels[static_cast<size_t>(y) * out.width + x] = image.pixel(x, y);
  return out;
}

ShownMenu Describe(QMenu* menu) {
  ShownMenu shown;
  for (QAction* a : menu->actions()) {
    ShownMenuItem item;
    item.separator = a->isSeparator();
    if (!item.separator) item.caption = GbkOf(a->text());
    item.enabled = a->isEnabled();
    item.checked = a->isChecked();
    item.radio = a->actionGroup() != nullptr;
    item.isDefault = menu->defaultAction() == a;
    item.submenu = a->menu() != nullptr;
    QRect r = menu->actionGeometry(a);
    // A RECT's right and bottom lie one past the last pixel, while QRect::right() is the last
    // pixel itself. An item at left 2 with width 100 gets right = 102, not 101.
    item.rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    shown.items.push_back(std::move(item));
  }
  shown.image = ImageOf(menu);
  shown.origin = POINT{menu->pos().x(), menu->pos().y()};
  return shown;
}

QAction* Find(QMenu* menu, const std::string& caption) {
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->text() == QtOf(caption)) return a;
  return nullptr;
}

void Key(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

void ClickAt(QWidget* widget, QPoint local) {
  QPointF global = widget->mapToGlobal(QPointF(local));
  QMouseEvent move(QEvent::MouseMove, QPointF(local), global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  // The press alone may close the widget, and then no release is sent.
  if (!widget->isVisible()) return;
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// Closes every menu still open, deepest first, as Esc would.
void Dismiss(const std::vector<QPointer<QMenu>>& open) {
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (*it && (*it)->isVisible()) Key(*it, Qt::Key_Escape);
}

void Answer(QMenu* root) {
  ++gAnswered;
  Shown().clear();
  if (Answers().empty()) {
    ADD_FAILURE() << "a menu opened that no test answers";
    Dismiss({root});
    return;
  }
  MenuAnswer answer = std::move(Answers().front());
  // Taken off the queue before whileShown runs, so that a menu opened from inside the callback
  // gets the next answer and not this one again.
  Answers().pop_front();
  if (answer.whileShown) answer.whileShown();
  std::vector<std::string> path = std::move(answer.path);
  std::vector<QPointer<QMenu>> open{root};
  QMenu* menu = root;
  // For the path {"Recent", "Clear"}, level 0 records the root menu and opens "Recent"; level 1
  // records that submenu and clicks "Clear". A failure at any level leaves the loop, and the menus
  // opened so far are still dismissed below.
  for (size_t level = 0; level < path.size(); ++level) {
    Shown().push_back(Describe(menu));
    QAction* action = Find(menu, path[level]);
    if (!action) {
      ADD_FAILURE() << "the menu has no item \"" << path[level] << "\"";
      break;
    }
    if (level + 1 == path.size()) {
      ClickAt(menu, menu->actionGeometry(action).center());
      break;
    }
    QMenu* sub = action->menu();
    if (!sub || !action->isEnabled()) {
      ADD_FAILURE() << "\"" << path[level] << "\" opens no submenu";
      break;
    }
    menu->setActiveAction(action);
    Key(menu, Qt::Key_Right);
    // The submenu may open only after a delay, so Qt's own loop runs until it is visible.
    if (!RunNativeLoopUntil([&] { return sub->isVisible(); }, kPumpTimeoutMs)) {
      ADD_FAILURE() << "the submenu \"" << path[level] << "\" did not open";
      break;
    }
    open.push_back(sub);
    menu = sub;
  }
  // With an empty path the loop above does not run: the menu is only recorded and then closed.
  if (path.empty()) Shown().push_back(Describe(root));
  Dismiss(open);
}

QMenuBar* BarOf(HWND hwnd) {
  Window* w = FindWindowRecord(RootOf(hwnd));
  return w ? static_cast<QMenuBar*>(w->menuBar) : nullptr;
}

}  // namespace

void AnswerNextMenu(std::vector<std::string> captions, std::function<void()> whileShown) {
  Answers().push_back(MenuAnswer{std::move(captions), std::move(whileShown)});
}

bool ClickMenuBarItem(HWND hwnd, const std::string& caption) {
  QMenuBar* bar = BarOf(hwnd);
  if (!bar) return false;
  for (QAction* a : bar->actions()) {
    if (a->text() != QtOf(caption)) continue;
    ClickAt(bar, bar->actionGeometry(a).center());
    // True means the item was found and clicked; whether a menu opened is not checked.
    return true;
  }
  return false;
}

bool ChooseFromMenuBar(HWND hwnd, std::vector<std::string> path) {
  if (path.empty()) return false;
  std::string top = path.front();
  path.erase(path.begin());
  // The first caption is clicked on the bar and the rest is queued for the menu it opens: {"File",
  // "Open"} clicks "File" and queues {"Open"}. Queued before the click, since the menu may open
  // while the click is being handled.
  AnswerNextMenu(std::move(path));
  if (ClickMenuBarItem(hwnd, top)) return true;
  // Nothing was clicked, so the answer just added at the back is withdrawn and earlier ones stay.
  Answers().pop_back();
  return false;
}

std::vector<ShownMenu> LastMenusShown() { return Shown(); }

std::string HighlightedMenuBarItem(HWND hwnd) {
  QMenuBar* bar = BarOf(hwnd);
  QAction* active = bar ? bar->activeAction() : nullptr;
  return active ? GbkOf(active->text()) : std::string();
}

std::string ActiveMenuItem() {
  // Qt gives the popup opened last, so with a submenu open this is the submenu's item and not its
  // parent's.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QAction* active = menu ? menu->activeAction() : nullptr;
  return active ? GbkOf(active->text()) : std::string();
}

void KeyInOpenMenu(int vk) {
  bool keypad = false;
  // Does nothing when no popup is open; the keypad flag is not passed on.
  if (QWidget* menu = QApplication::activePopupWidget()) Key(menu, QtKeyFromVirtualKey(vk, &keypad));
}

int MenusAnswered() { return gAnswered; }

int DropMenuAnswers() {
  // A count above 0 means that some menus a test prepared answers for did not open.
  const int left = static_cast<int>(Answers().size());
  Answers().clear();
  return left;
}

void ExpectNoMenu() { SetMenuShownHook(Answer); }

}  // namespace platform::testing
