// TMsgDrawGrid on a shown form: its button and key events take messages
// from the grid or hand them back.
#include "controls/custom/msg_draw_grid.h"

#include "controls/xp/tests/styled_form.h"

namespace {

using namespace styled_test;

// Fixture with one grid on the form; the tests assign their events, show the form and then drive
// the grid's window.
class MsgDrawGridTest : public StyledForm {
 protected:
  MsgDrawGridTest() { grid = Place<TMsgDrawGrid>(10, 10, 330, 150); }
  // Waits until the grid reports the focus, so that the key presses that follow find it ready.
  void FocusGrid() {
    grid->SetFocus();
    ASSERT_TRUE(drive::PumpUntil([&] { return grid->Focused(); }, kPumpMs));
  }
  TMsgDrawGrid* grid;
};

TEST_F(MsgDrawGridTest, AKeyHandlerKeepsTheKeyOrHandsItBack) {
  std::vector<WPARAM> downs, ups;
  // Both handlers capture this by reference, so changing it later switches them from taking keys
  // to handing them back.
  bool keep = true;
  grid->OnKeyDown2 = [&](TObject* sender, WPARAM key, bool& handled) {
    EXPECT_EQ(sender, grid);
    EXPECT_TRUE(handled);
    downs.push_back(key);
    handled = keep;
  };
  grid->OnKeyUp2 = [&](TObject*, WPARAM key, bool& handled) {
    ups.push_back(key);
    handled = keep;
  };
  Show();
  FocusGrid();
  drive::KeyPress(grid->Handle(), VK_DOWN);
  // The release is the last message of a key press; once it is recorded, the key-down has been
  // dealt with and the row can be checked.
  ASSERT_TRUE(drive::PumpUntil([&] { return ups.size() == 1; }, kPumpMs));
  EXPECT_EQ(grid->Row(), 1);
  keep = false;
  drive::KeyPress(grid->Handle(), VK_DOWN);
  ASSERT_TRUE(drive::PumpUntil([&] { return grid->Row() == 2; }, kPumpMs));
  // The handler saw both presses, the one it took and the one it handed back.
  EXPECT_EQ(downs, (std::vector<WPARAM>{VK_DOWN, VK_DOWN}));
}

TEST_F(MsgDrawGridTest, ButtonHandlersGetSignedCoordinatesAndMayTakeTheClick) {
  std::vector<std::pair<int, int>> lefts;
  int rights = 0;
  bool keep = true;
  grid->OnLButtonDown = [&](TObject*, int x, int y, bool& handled) {
    lefts.emplace_back(x, y);
    handled = keep;
  };
  grid->OnLButtonUp = [&](TObject*, int x, int y, bool& handled) {
    lefts.emplace_back(x, y);
    handled = keep;
  };
  // Neither call touches the flag, which stays true, so the grid gets no part of a right click.
  // One click counts twice, press and release.
  grid->OnRButtonDown = grid->OnRButtonUp = [&](TObject*, int, int, bool&) { ++rights; };
  Show();
  // Cell (2, 2) is not the current one, so a click that reached the grid would move the selection.
  TRect cell = grid->CellRect(2, 2);
  drive::Click(grid->Handle(), cell.Left + 5, cell.Top + 5);
  ASSERT_TRUE(drive::PumpUntil([&] { return lefts.size() == 2; }, kPumpMs));
  EXPECT_EQ(grid->Col(), 1);  // taken: the grid never saw the click
  keep = false;
  drive::Click(grid->Handle(), cell.Left + 5, cell.Top + 5);
  ASSERT_TRUE(drive::PumpUntil([&] { return grid->Col() == 2 && grid->Row() == 2; }, kPumpMs));
  drive::Click(grid->Handle(), 20, 20, drive::Button::kRight);
  ASSERT_TRUE(drive::PumpUntil([&] { return rights == 2; }, kPumpMs));

  // Read as unsigned words these coordinates would be 65532 and 65533; the handler must get -4 and
  // -3.
  SendMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-4, -3));
  EXPECT_EQ(lefts.back(), std::make_pair(-4, -3));
}

// With no event assigned, Forward returns false for clicks and keys, and the grid selects and
// moves by itself.
TEST_F(MsgDrawGridTest, WithoutEventsItIsADrawGrid) {
  Show();
  TRect cell = grid->CellRect(3, 2);
  drive::Click(grid->Handle(), cell.Left + 5, cell.Top + 5);
  ASSERT_TRUE(drive::PumpUntil([&] { return grid->Col() == 3 && grid->Row() == 2; }, kPumpMs));
  FocusGrid();
  drive::KeyPress(grid->Handle(), VK_DOWN);
  EXPECT_TRUE(drive::PumpUntil([&] { return grid->Row() == 3; }, kPumpMs));
}

}  // namespace
