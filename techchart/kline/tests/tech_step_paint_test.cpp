// A cursor step redraws only the title texts that changed and copies only
// those columns: the window it leaves equals a full render and composition.
#include <gtest/gtest.h>

#include "techchart/kline/tests/kline_fixture.h"

namespace kxtest {
namespace {

class TechStepPaintTest : public TechFormTest {};

TEST_F(TechStepPaintTest, StepsShowWhatAFullRepaintShows) {
  TTechForm* view = OpenKLine(3);
  ASSERT_NE(view, nullptr);
  ::SetFocus(view->Handle());
  const auto key = [&](int vk) {
    drive::KeyPress(view->Handle(), vk, drive::kNoModifier);
    EXPECT_TRUE(drive::PumpUntilIdle());
  };
  key(VK_RIGHT);
  ASSERT_TRUE(view->crossOn);
  // Left across rises and falls (figures of other widths move the texts after
  // them), then back Right; each time against the full picture.
  for (int round = 0; round < 8; ++round) {
    for (int step = 0; step < 3; ++step) key(round < 6 ? VK_LEFT : VK_RIGHT);
    const drive::WindowImage stepped = drive::GrabWindow(view->Handle());
    const int bar = view->cursorBar;
    view->RenderKeepingCursor();
    view->Refresh(true);
    ASSERT_EQ(view->cursorBar, bar);
    EXPECT_EQ(FirstDifference(stepped, drive::GrabWindow(view->Handle())), "") << "round " << round;
  }
  Shot(view, "kline_stepped.png");
}

}  // namespace
}  // namespace kxtest
