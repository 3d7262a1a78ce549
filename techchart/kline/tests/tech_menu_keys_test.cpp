// With the chart focused the keyboard reaches the menus as it does over the
// quote list: Alt gives the frame's menu bar the keyboard and Esc gives it
// back; Shift+F10 and the Menu key open the chart's own menu at the chart's
// centre, or at the cross-hair while it is shown.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/testing/input/menu_driver.h"
#include "shell/menus/menu_bar.h"
#include "techchart/kline/tests/tech_lines_fixture.h"

namespace {

using kxtest::TechLinesFixture;
namespace drive = platform::testing;

class TechMenuKeysTest : public TechLinesFixture {
 protected:
  // Opens the context menu with the key and answers it by dismissing it;
  // where the menu's top-left corner came up, in the chart's client area,
  // and its height.
  POINT ContextMenuAt(int vk, unsigned modifiers, int* height) {
    const int before = drive::MenusAnswered();
    drive::AnswerNextMenu({});
    drive::KeyPress(chart->Handle(), vk, modifiers);
    EXPECT_TRUE(drive::PumpUntil([&] { return drive::MenusAnswered() > before; }, kxtest::kLinesBoundMs));
    EXPECT_TRUE(drive::PumpUntilIdle());
    const auto shown = drive::LastMenusShown();
    if (shown.empty()) return POINT{-1, -1};
    *height = shown.front().image.height;
    POINT at = shown.front().origin;
    ScreenToClient(chart->Handle(), &at);
    return at;
  }
};

TEST_F(TechMenuKeysTest, AltEntersTheFramesBarAndShiftF10OpensTheChartsMenu) {
  ASSERT_NE(OpenKLine(), nullptr);
  SetFocus(chart->Handle());
  ASSERT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(GetFocus(), chart->Handle());

  EMenuBar* bar = frame->MenuBar();
  ASSERT_NE(bar, nullptr);
  drive::KeyPress(chart->Handle(), VK_MENU);
  ASSERT_TRUE(drive::PumpUntil([&] { return bar->KeyboardMode(); }, kxtest::kLinesBoundMs));
  EXPECT_EQ(bar->HotItem(), 0);
  drive::KeyPress(bar->Handle(), VK_ESCAPE);
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_FALSE(bar->KeyboardMode());
  EXPECT_EQ(GetFocus(), chart->Handle());

  const POINT centre{chart->ClientWidth() / 2, chart->ClientHeight() / 2};
  struct Case {
    const char* what;
    int vk;
    unsigned modifiers;
  } cases[] = {{"Shift+F10", VK_F10, drive::kShift}, {"Menu key", VK_APPS, drive::kNoModifier}};
  // The host may move a menu up so that it fits on the screen: the point
  // then lies on its left edge.
  for (const Case& c : cases) {
    int height = 0;
    const POINT at = ContextMenuAt(c.vk, c.modifiers, &height);
    EXPECT_LE(std::abs(at.x - centre.x), 2) << c.what;
    EXPECT_LE(at.y, centre.y + 2) << c.what;
    EXPECT_GE(at.y + height, centre.y) << c.what;
  }
  // With the cross-hair shown the menu opens where it stands.
  const RECT plot = Plot(0);
  const int x = (plot.left + plot.right) / 3, y = (plot.top + plot.bottom) / 2;
  drive::MouseMove(chart->Handle(), x, y);
  chart->ToggleCrossHair(x, y);
  ASSERT_TRUE(drive::PumpUntilIdle());
  ASSERT_TRUE(chart->crossOn);
  const POINT cross = chart->crossPt;
  int height = 0;
  const POINT at = ContextMenuAt(VK_F10, drive::kShift, &height);
  EXPECT_LE(std::abs(at.x - cross.x), 2);
  EXPECT_LE(at.y, cross.y + 2);
  EXPECT_GE(at.y + height, cross.y);
}

}  // namespace
