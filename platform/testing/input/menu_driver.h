// Driving menus from tests as a user would. A popup menu runs its own loop
// until the user chooses, so a test says beforehand how the next menu is to
// be answered; when it opens, the driver opens the submenus on the way with
// the keyboard and clicks the item, or presses Esc.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/testing/input/driver.h"

namespace platform::testing {

// Answers the next menu that opens (a popup menu, or a submenu of a menu
// bar): chooses the item reached through `captions`, one caption per level
// as the program wrote it (GBK, "&" and "\t" included); an empty list
// dismisses the menu. A caption that is not there fails the test and
// dismisses the menu; choosing a grayed item does nothing, as for the user,
// and the menu is then dismissed.
// `whileShown` runs first, with the menu on the screen and its loop running.
void AnswerNextMenu(std::vector<std::string> captions, std::function<void()> whileShown = {});

// Clicks the item with this caption on the menu bar of hwnd's top-level
// window. False when the window has no such item.
bool ClickMenuBarItem(HWND hwnd, const std::string& caption);
// Opens path[0] on the menu bar and chooses the rest of path in its submenu.
bool ChooseFromMenuBar(HWND hwnd, std::vector<std::string> path);

// One item as a menu showed it.
struct ShownMenuItem {
  std::string caption;  // empty for a separator
  bool separator = false;
  bool enabled = true;
  bool checked = false;
  bool radio = false;
  bool isDefault = false;
  bool submenu = false;
  RECT rect{};  // where the item lies in the menu's image
};
struct ShownMenu {
  std::vector<ShownMenuItem> items;
  WindowImage image;  // the menu as painted on the screen
  POINT origin{};     // its top-left corner on the screen
};
// The menus the last answer went through: the one that opened, then each
// submenu opened on the way.
std::vector<ShownMenu> LastMenusShown();

// The menu bar item of hwnd's top-level window shown highlighted (GBK
// caption), or "" when none is.
std::string HighlightedMenuBarItem(HWND hwnd);
// The highlighted item of the open popup menu, or "".
std::string ActiveMenuItem();
// Presses a key (virtual-key code) in the open popup menu; for whileShown.
void KeyInOpenMenu(int vk);
// Number of menus answered so far.
int MenusAnswered();
// Forgets the answers no menu has taken; returns how many there were.
int DropMenuAnswers();

// From now on a menu that opens with no answer waiting fails the running
// test and is dismissed (the state every test program starts in).
void ExpectNoMenu();

}  // namespace platform::testing
