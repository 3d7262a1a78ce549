// Choosing from the frame's menus as a user does: a click on the item of the
// skinned menu bar, and the answer to the popup that opens.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/vcl/forms/menus.h"
#include "shell/frame/main_frame.h"
#include "shell/menus/menu_bar.h"

namespace shelltest {

// Where the bar shows the top-level item with this caption; false when it shows none.
inline bool FrameMenuBarItemRect(TMFrame& frame, const std::string& caption, RECT& rect) {
  EMenuBar* bar = frame.MenuBar();
  if (!bar || !bar->Handle()) return false;
  TMenuItem* items = frame.MainMenu1->Items();
  for (int shown = 0; shown < bar->ShownItems(); ++shown) {
    const RECT r = bar->ItemRect(shown);
    const int index = bar->ItemAtPoint(r.left, r.top);
    if (index >= 0 && caption == items->Items(index)->Caption().c_str()) {
      rect = r;
      return true;
    }
  }
  return false;
}

// Clicks path[0] on the bar and answers its popup with the rest of path;
// `whileShown` runs first, with the popup open. False when the bar shows no
// such item (no menu is then waited for).
inline bool ChooseFromFrameMenuBar(TMFrame& frame, std::vector<std::string> path,
                                   std::function<void()> whileShown = {}) {
  RECT r{};
  if (path.empty() || !FrameMenuBarItemRect(frame, path[0], r)) return false;
  POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // A second click where the last one landed, soon after, is a double click,
  // which opens nothing: step aside from it within the item.
  static POINT last{-100, -100};
  if (std::abs(at.x - last.x) <= GetSystemMetrics(SM_CXDOUBLECLK)) at.x += GetSystemMetrics(SM_CXDOUBLECLK) + 1;
  last = at;
  platform::testing::AnswerNextMenu(std::vector<std::string>(path.begin() + 1, path.end()), std::move(whileShown));
  platform::testing::Click(frame.MenuBar()->Handle(), at.x, at.y);
  return true;
}

}  // namespace shelltest
