// Owner-drawn list boxes, check list boxes and tree views on a shown form,
// driven by clicks, keys and the wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/pictures/window_shot.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

constexpr int kPumpMs = 2000;
constexpr int kItemHeight = 18;

// Globals, because a window procedure is a plain function with no room for a test's own state.
// gPrevious must hold the list's former procedure before the next message reaches ScrollSpy.
std::vector<WPARAM> gScrolls;
WNDPROC gPrevious = nullptr;

// Notes the wParam of vertical scroll messages and passes every message on unchanged, so the list
// scrolls as it would without the spy.
LRESULT CALLBACK ScrollSpy(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_VSCROLL) gScrolls.push_back(wParam);
  return CallWindowProcA(gPrevious, hwnd, msg, wParam, lParam);
}

AnsiString Numbered(const char* prefix, int i) {
  AnsiString s;
  s.sprintf("%s%d", prefix, i);
  return s;
}

// The constructor leaves the form hidden, so a test can set up its controls first and then call
// Show. The tree test relies on this to select a node before the window exists.
class VclLists : public ::testing::Test {
 protected:
  VclLists() : form(nullptr) {
    form.SetClientWidth(500);
    form.SetClientHeight(400);
  }
  template <typename Control>
  Control* Make(int left, int top, int width, int height) {
    auto* c = new Control(&form);
    c->SetParent(&form);
    c->SetBounds(left, top, width, height);
    return c;
  }
  void Show() {
    form.Show();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  TForm form;
};

TEST_F(VclLists, OwnerDrawnItemsArePaintedByOnDrawItemInTheirPlaces) {
  struct Drawn {
    int index;
    TRect rect;
    TOwnerDrawState state;
  };
  std::vector<Drawn> drawn;
  auto* list = Make<TListBox>(10, 10, 200, 10 * kItemHeight + 4);
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(kItemHeight);
  for (int i = 0; i < 30; ++i) list->Items()->Add(Numbered("合约", i));
  list->OnDrawItem = [&](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
    drawn.push_back({index, rect, state});
    TCanvas* canvas = static_cast<TListBox*>(control)->Canvas();
    canvas->Brush()->SetColor(state & odSelected ? clNavy : index % 2 ? clYellow : clAqua);
    canvas->FillRect(rect);
  };
  int clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  Show();
  ASSERT_TRUE(drive::PumpUntil([&] { return !drawn.empty(); }, kPumpMs));
  EXPECT_EQ(list->ItemHeight(), kItemHeight);

  TRect third = list->ItemRect(2);
  EXPECT_EQ(third.Height(), kItemHeight);
  EXPECT_EQ(third.Top - list->ItemRect(0).Top, 2 * kItemHeight);
  drive::Click(list->Handle(), third.Left + 5, third.Top + kItemHeight / 2);
  ASSERT_TRUE(drive::PumpUntil([&] { return clicks == 1; }, kPumpMs));
  EXPECT_EQ(list->ItemIndex(), 2);
  // The last painting of each item tells its state.
  auto lastState = [&](int index) {
    for (auto d = drawn.rbegin(); d != drawn.rend(); ++d)
      if (d->index == index) return static_cast<int>(d->state);
    return -1;
  };
  // The -1 for an item never painted has all its bits set and would pass the bit test, so it is
  // ruled out first.
  EXPECT_TRUE(drive::PumpUntil([&] { return lastState(2) >= 0 && (lastState(2) & odSelected); }, kPumpMs));
  EXPECT_FALSE(lastState(0) & odSelected);
  for (const Drawn& d : drawn) EXPECT_EQ(d.rect.Height(), kItemHeight);

  drive::WindowImage shot = drive::GrabWindowShot(list->Handle());
  // Item 2 has an even index and would be aqua when plain, so navy here proves that it was painted
  // as selected.
  EXPECT_EQ(shot.Pixel(third.Left + 20, third.Top + 4), RGB(0, 0, 0x80));
  TRect second = list->ItemRect(1), first = list->ItemRect(0);
  EXPECT_EQ(shot.Pixel(second.Left + 20, second.Top + 4), RGB(255, 255, 0));
  EXPECT_EQ(shot.Pixel(first.Left + 20, first.Top + 4), RGB(0, 255, 255));
  EXPECT_EQ(list->ItemAtPos(TPoint{second.Left + 3, second.Top + 3}), 1);
}

// The cases build on each other, each starting from the top item the one before left: 0 to 1, 2,
// back to 1, then a page of ten to 11. The position in the message counts only for the two thumb
// codes; the others move by a step or go to an end.
TEST_F(VclLists, ScrollMessagesAndTheWheelMoveTheTopItem) {
  auto* list = Make<TListBox>(10, 10, 200, 10 * kItemHeight + 4);
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(kItemHeight);
  for (int i = 0; i < 100; ++i) list->Items()->Add(Numbered("item", i));
  Show();
  struct Case {
    int code, pos, top;
  };
  const Case cases[] = {
      {SB_LINEDOWN, 0, 1}, {SB_LINEDOWN, 0, 2}, {SB_LINEUP, 0, 1},  {SB_PAGEDOWN, 0, 11},
      {SB_PAGEUP, 0, 1},   {SB_THUMBTRACK, 40, 40}, {SB_THUMBPOSITION, 50, 50}, {SB_TOP, 0, 0},
      {SB_LINEUP, 0, 0},   {SB_ENDSCROLL, 0, 0},
  };
  for (const Case& c : cases) {
    SendMessageA(list->Handle(), WM_VSCROLL, MAKEWPARAM(c.code, c.pos), 0);
    EXPECT_EQ(list->TopIndex(), c.top) << "code " << c.code;
  }
  SendMessageA(list->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  // About ten of the 100 items show at once, so the top item lands near 90.
  EXPECT_GT(list->TopIndex(), 85);  // the last page shows

  list->SetTopIndex(10);
  gScrolls.clear();
  // The spy takes the place of the list's own window procedure until the end of the test puts that
  // back.
  gPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(list->Handle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ScrollSpy)));
  list->SetFocus();
  drive::Wheel(list->Handle(), 20, 20, -WHEEL_DELTA);
  drive::PumpUntil([&] { return list->TopIndex() == 13; }, kPumpMs);
  EXPECT_EQ(list->TopIndex(), 13);
  // One notch arrives as three single-line messages and a closing end of scroll, which takes the
  // top item from 10 to 13.
  EXPECT_EQ(gScrolls, (std::vector<WPARAM>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
  // A click on the scroll bar's track below its thumb: a page, through the window's message.
  gScrolls.clear();
  drive::Click(list->Handle(), list->ClientWidth() - 6, list->ClientHeight() - 40);
  drive::PumpUntil([&] { return list->TopIndex() > 13; }, kPumpMs);
  EXPECT_EQ(list->TopIndex(), 23);
  ASSERT_FALSE(gScrolls.empty());
  // The low word of wParam is the scroll code and the high word can carry a position, so only the
  // low word is compared. The page of ten explains 13 + 10 = 23.
  EXPECT_EQ(LOWORD(gScrolls[0]), SB_PAGEDOWN);
  SetWindowLongPtrA(list->Handle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(gPrevious));
}

TEST_F(VclLists, ColumnsLayTheItemsOutTopToBottomThenAcross) {
  auto* list = Make<TListBox>(10, 10, 400, 4 * kItemHeight + 30);
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(kItemHeight);
  list->SetColumns(4);
  for (int i = 0; i < 10; ++i) list->Items()->Add(Numbered("c", i));
  Show();
  TRect a = list->ItemRect(0), b = list->ItemRect(1), beside = list->ItemRect(4);
  EXPECT_EQ(b.Left, a.Left);
  EXPECT_EQ(b.Top, a.Top + kItemHeight);
  EXPECT_EQ(beside.Top, a.Top);  // four items fill a column
  // 400 pixels shared by 4 columns make 100 each, with 3 pixels of play.
  EXPECT_NEAR(beside.Left - a.Left, 100, 3);
}

TEST_F(VclLists, CheckBoxesToggleByClickAndSpaceAndTellTheUserOnly) {
  auto* list = Make<TCheckListBox>(10, 10, 200, 150);
  for (const char* name : {"日线", "周线", "月线", "1分钟"}) list->Items()->Add(name);
  list->SetChecked(1, true);
  int clickChecks = 0;
  list->OnClickCheck = [&](TObject*) { ++clickChecks; };
  Show();
  // The check set in code above must not count as the user's.
  EXPECT_EQ(clickChecks, 0);

  TRect first = list->ItemRect(0), third = list->ItemRect(2);
  drive::Click(list->Handle(), first.Left + 5, first.Top + first.Height() / 2);  // on the box
  drive::PumpUntil([&] { return clickChecks == 1; }, kPumpMs);
  EXPECT_TRUE(list->Checked(0));
  drive::Click(list->Handle(), third.Left + 80, third.Top + third.Height() / 2);  // on the text
  drive::PumpUntil([&] { return list->ItemIndex() == 2; }, kPumpMs);
  EXPECT_FALSE(list->Checked(2));
  // The click on the text only made item 2 current. Space then toggles the current item, which is
  // the second user action counted.
  drive::TypeText(list->Handle(), " ");
  drive::PumpUntil([&] { return list->Checked(2); }, kPumpMs);
  EXPECT_TRUE(list->Checked(2));
  EXPECT_EQ(clickChecks, 2);

  // The states were true, true, true, false. They must move with their items, so deleting item 0
  // leaves true, true, false, and the item inserted afterwards starts unchecked and pushes the
  // others down by one.
  list->Items()->Delete(0);
  EXPECT_EQ(std::vector<bool>({list->Checked(0), list->Checked(1), list->Checked(2)}),
            std::vector<bool>({true, true, false}));
  list->Items()->Insert(0, "季线");
  EXPECT_FALSE(list->Checked(0));
  EXPECT_TRUE(list->Checked(1));
  EXPECT_FALSE(list->Checked(9));
  list->SetChecked(9, true);  // outside: nothing
  EXPECT_EQ(clickChecks, 2);
}

// The order is the first group, its children MA and MACD, then a second root, since Add takes a
// sibling and not a parent. The collection's Count and Item run over all four nodes, while a
// node's Count and Index look at one level.
TEST_F(VclLists, TreeNodesCarryTextAndDataAndReportTheSelection) {
  auto* tree = Make<TTreeView>(10, 10, 250, 300);
  int groupData = 1, indicatorData = 2;
  TTreeNode* group = tree->Items()->AddObject(nullptr, "常用指标", &groupData);
  TTreeNode* ma = tree->Items()->AddChildObject(group, "MA", &indicatorData);
  tree->Items()->AddChild(group, "MACD");
  TTreeNode* other = tree->Items()->Add(group, "其它");
  std::vector<AnsiString> changes;
  int doubleClicks = 0;
  tree->OnChange = [&](TObject*, TTreeNode* node) { changes.push_back(node->Text()); };
  tree->OnDblClick = [&](TObject*) { ++doubleClicks; };
  group->SetExpanded(true);
  tree->SetSelected(ma);  // before the window: the window starts with it
  Show();

  EXPECT_EQ(tree->Items()->Count(), 4);
  EXPECT_EQ(tree->Items()->Item(1), ma);
  EXPECT_EQ(ma->Parent(), group);
  EXPECT_EQ(ma->Level(), 1);
  EXPECT_EQ(ma->Data, &indicatorData);
  EXPECT_EQ(other->Index(), 1);
  EXPECT_EQ(group->Count(), 2);

  EXPECT_EQ(tree->Selected(), ma);
  // The user clicks the third row: MACD.
  TTreeNode* clicked = nullptr;
  // The test does not assume a row height: it moves down at x 60 until the wanted node answers,
  // and clicks once at the first hit.
  for (int y = 2; y < 120 && !clicked; ++y)
    if (TTreeNode* n = tree->GetNodeAt(60, y); n && n->Text() == "MACD") {
      drive::Click(tree->Handle(), 60, y);
      clicked = n;
    }
  ASSERT_NE(clicked, nullptr);
  drive::PumpUntil([&] { return tree->Selected() == clicked; }, kPumpMs);
  // MA appears once: selecting it before the window existed ran OnChange, and passing the
  // selection to the new window must not run it again.
  EXPECT_EQ(changes, (std::vector<AnsiString>{"MA", "MACD"}));
  drive::KeyPress(tree->Handle(), VK_UP);
  drive::PumpUntil([&] { return tree->Selected() == ma; }, kPumpMs);
  EXPECT_EQ(tree->Selected(), ma);

  for (int y = 2; y < 120; ++y)
    if (tree->GetNodeAt(60, y) == ma) {
      drive::Click(tree->Handle(), 60, y);
      drive::Click(tree->Handle(), 60, y);
      break;
    }
  drive::PumpUntil([&] { return doubleClicks == 1; }, kPumpMs);
  EXPECT_EQ(doubleClicks, 1);

  ma->Delete();
  EXPECT_EQ(group->Count(), 1);
  // The deleted node was the selected one. Which node follows it is left open; only an empty tree
  // must have no selection.
  EXPECT_NE(tree->Selected(), ma);
  tree->Items()->Clear();
  EXPECT_EQ(tree->Items()->Count(), 0);
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_TRUE(drive::PumpUntilIdle());
}

}  // namespace
