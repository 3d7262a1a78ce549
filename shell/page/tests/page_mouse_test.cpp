// A page driven with the mouse: command boxes, boundary drags with their
// bar over live views, new cells dragged out of the border, cell frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "marketdata/cache/tests/installation_tree.h"
#include "marketdata/theme.h"
#include "platform/testing/input/drag.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/testing/pictures/window_shot.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/page/messages.h"
#include "shell/page/transp_wnd.h"

namespace {

namespace drive = platform::testing;

constexpr COLORREF kBackground = RGB(0, 0, 64);
constexpr COLORREF kFrame = RGB(0, 128, 0);
constexpr COLORREF kActiveFrame = RGB(255, 0, 0);
constexpr int kBoundMs = 5000;

class PageMouseTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    gColorTable[kColorPageBackground] = kBackground;
    gColorTable[kColorCellFrame] = kFrame;
    gColorTable[kColorActiveCellFrame] = kActiveFrame;
  }
  void TearDown() override {
    delete host;
    host = nullptr;
    InstallationTree::TearDown();
  }
  // A new page of one blank cell, `width` x `height`.
  TMultiViewMain* OpenPage(int width, int height) {
    host = new TForm(nullptr);
    host->SetBorderStyle(bsNone);
    host->SetBounds(0, 0, width, height);
    page = new TMultiViewMain(host, kPageNew, nullptr);
    host->Show();
    page->FormCreate();
    page->LayoutAll();
    Settle();
    return page;
  }
  void Settle() {
    drive::PumpUntil([&] {
      for (TMultiViewChild* view : page->Views())
        if (!view->Loaded) return false;
      return true;
    }, kBoundMs);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  void Post(UINT message, TMultiViewChild* view) {
    PostMessageA(page->Handle(), message, 0, reinterpret_cast<LPARAM>(view));
    Settle();
  }
  // A 400 x 200 page split in two cells, its boundary taken with the left
  // button at (199, 100); the two cells' views.
  std::pair<TMultiViewChild*, TMultiViewChild*> TakeBoundaryOfTwoCells() {
    OpenPage(400, 200);
    TMultiViewChild* first = page->Views()[0];
    Post(WM_PAGE_SPLIT_V, first);
    TMultiViewChild* second = page->Views()[1];
    drive::MouseMove(page->Handle(), 199, 100);
    drive::MouseDown(page->Handle(), 199, 100);
    EXPECT_TRUE(drive::PumpUntilIdle());
    return {first, second};
  }
  RECT Cell(TMultiViewChild* view) {
    MVNODE* node = view->Cell();
    return node ? RECT{node->x, node->y, node->width, node->height} : RECT{};
  }
  // Clicks the command box's button of the view.
  void ClickBox(TMVCmdBox* box, int button) {
    drive::Click(box->Handle(), kCmdButtonPitch * button + 5, 5);
    Settle();
  }

  TForm* host = nullptr;
  TMultiViewMain* page = nullptr;
};

TEST_F(PageMouseTest, SplitsRefuseSmallCellsAndClosesLeaveTheLastCell) {
  OpenPage(199, 150);
  TMultiViewChild* first = page->Views()[0];
  Post(WM_PAGE_SPLIT_V, first);
  ASSERT_EQ(page->Views().size(), 1u) << "199 pixels do not split across";
  Post(WM_PAGE_SPLIT_H, first);
  ASSERT_EQ(page->Views().size(), 2u);
  TMultiViewChild* second = page->Views()[1];
  EXPECT_EQ(Cell(first).bottom, 75);  // height
  EXPECT_EQ(Cell(second).top, 75);
  Post(WM_PAGE_SPLIT_H, first);
  EXPECT_EQ(page->Views().size(), 2u) << "75 pixels do not split down";
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "已有窗口太小，无法切分。  ");
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_EQ(page->ActiveView(), first);
  Post(WM_PAGE_CLOSE_VIEW, first);
  ASSERT_EQ(page->Views().size(), 1u);
  EXPECT_EQ(page->ActiveView(), second);
  EXPECT_EQ(Cell(second).bottom, 150);
  Post(WM_PAGE_CLOSE_VIEW, second);
  EXPECT_EQ(page->Views().size(), 1u) << "the last cell stays";
}

TEST_F(PageMouseTest, TheCellPopupSplitsAndClosesTheCellClickedOn) {
  struct Choice {
    size_t clicked;  // the view right-clicked, by its place in the view list
    std::vector<std::string> path;
    size_t views;
    RECT firstCell;  // left, top, width, height
  };
  const Choice choices[] = {
      {0, {"切分窗口(&D)", "横切(&H)"}, 2, {0, 0, 400, 150}},
      {0, {"切分窗口(&D)", "竖切(&V)"}, 3, {0, 0, 200, 150}},
      {2, {"关闭窗口      Ctrl+F4"}, 2, {0, 0, 400, 150}},
      {0, {}, 2, {0, 0, 400, 150}},
  };
  OpenPage(400, 300);
  TMultiViewChild* first = page->Views()[0];
  for (const Choice& choice : choices) {
    drive::AnswerNextMenu(choice.path);
    const int answered = drive::MenusAnswered();
    drive::Click(page->Views().at(choice.clicked)->Handle(), 50, 50, drive::Button::kRight);
    ASSERT_TRUE(drive::PumpUntil([&] { return drive::MenusAnswered() > answered; }, kBoundMs));
    Settle();
    EXPECT_EQ(page->Views().size(), choice.views) << choice.path.size();
    EXPECT_EQ(page->Views()[0], first);
    const RECT cell = Cell(first);
    EXPECT_EQ(cell.right, choice.firstCell.right);
    EXPECT_EQ(cell.bottom, choice.firstCell.bottom);
  }
  // The zoom item stays hidden; the menu showed the content submenu first.
  const std::vector<drive::ShownMenu> shown = drive::LastMenusShown();
  ASSERT_FALSE(shown.empty());
  std::vector<std::string> captions;
  for (const drive::ShownMenuItem& item : shown[0].items) captions.push_back(item.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"变换画面(&P)", "", "切分窗口(&D)", "关闭窗口      Ctrl+F4"}));
}

TEST_F(PageMouseTest, TheCommandBoxMaximisesAndRestoresWithItsGlyph) {
  OpenPage(500, 300);
  TMultiViewChild* first = page->Views()[0];
  Post(WM_PAGE_SPLIT_V, first);
  TMultiViewChild* second = page->Views()[1];
  ClickBox(second->CmdBox, 0);
  EXPECT_EQ(page->MaximisedView(), second);
  EXPECT_EQ(page->ActiveView(), second);
  EXPECT_EQ(second->CmdBox->Command(0), kCmdRestore);
  EXPECT_FALSE(IsWindowVisible(first->Handle()));
  EXPECT_EQ(second->Width(), 495);
  Post(WM_PAGE_CLOSE_VIEW, second);
  EXPECT_EQ(page->Views().size(), 2u) << "a maximised view is not closed";
  ClickBox(second->CmdBox, 0);
  EXPECT_EQ(page->MaximisedView(), nullptr);
  EXPECT_EQ(second->CmdBox->Command(0), kCmdMaximize);
  EXPECT_TRUE(IsWindowVisible(first->Handle()));
  EXPECT_EQ(second->Width(), 250 - 5);
}

TEST_F(PageMouseTest, ADoubleClickOnACloseGlyphClosesOneCell) {
  OpenPage(600, 300);
  TMultiViewChild* first = page->Views()[0];
  Post(WM_PAGE_SPLIT_V, first);
  Post(WM_PAGE_SPLIT_V, first);
  ASSERT_EQ(page->Views().size(), 3u);
  TMultiViewChild* closing = page->Views()[2];
  const int commands[] = {kCmdClose};
  TMVCmdBox box(closing, commands, 1);
  // Over the view's own box, where the clicks land.
  SetWindowPos(box.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  drive::Click(box.Handle(), 5, 5);
  drive::Click(box.Handle(), 5, 5);
  // The box is gone with its view after the first close: the second click
  // was posted before it.
  Settle();
  EXPECT_EQ(page->Views().size(), 2u);
  EXPECT_FALSE(page->HasView(closing));
}

TEST_F(PageMouseTest, FramesShowTheActiveCell) {
  OpenPage(400, 200);
  TMultiViewChild* first = page->Views()[0];
  Post(WM_PAGE_SPLIT_V, first);
  const drive::WindowImage image = drive::GrabWindow(page->Handle());
  EXPECT_EQ(image.Pixel(0, 100), kActiveFrame);
  EXPECT_EQ(image.Pixel(1, 100), kActiveFrame);
  EXPECT_EQ(image.Pixel(200, 100), kFrame);
  EXPECT_EQ(image.Pixel(201, 100), kBackground);
}

// The drag shows a bar over the boundary, where the mouse is; the views
// around it keep painting while the button is held, and the release moves
// the boundary there.
TEST_F(PageMouseTest, ABoundaryDragShowsABarOverLiveViewsAndMovesTheBoundaryOnRelease) {
  const auto [first, second] = TakeBoundaryOfTwoCells();
  const HWND hwnd = page->Handle();
  ASSERT_TRUE(page->Dragging());
  drive::MouseMove(hwnd, 150, 100);
  EXPECT_TRUE(drive::PumpUntilIdle());
  drive::WindowImage during = drive::GrabWindowShot(host->Handle());
  EXPECT_TRUE(IsWindowVisible(page->Overlay()->Handle()));
  const COLORREF underneath = during.Pixel(120, 100);
  for (int x : {149, 150, 151}) EXPECT_NE(during.Pixel(x, 100), underneath) << x;
  EXPECT_EQ(during.Pixel(199, 100), during.Pixel(199, 60)) << "no bar where the drag began";
  // A view beneath paints anew: the screen shows it at once, drag or not.
  constexpr COLORREF kFresh = RGB(200, 30, 90);
  HDC dc = GetDC(second->Handle());
  HBRUSH brush = CreateSolidBrush(kFresh);
  const RECT patch{40, 40, 80, 80};
  FillRect(dc, &patch, brush);
  DeleteObject(brush);
  ReleaseDC(second->Handle(), dc);
  EXPECT_TRUE(drive::PumpUntilIdle());
  POINT at{60, 60};
  MapWindowPoints(second->Handle(), host->Handle(), &at, 1);
  during = drive::GrabWindowShot(host->Handle());
  EXPECT_EQ(during.Pixel(at.x, at.y) & 0xFFFFFFu, kFresh & 0xFFFFFFu) << "the view's new paint shows under the drag";
  drive::MouseUp(hwnd, 150, 100);
  Settle();
  EXPECT_FALSE(page->Dragging());
  EXPECT_FALSE(IsWindowVisible(page->Overlay()->Handle()));
  EXPECT_EQ(drive::GrabWindow(page->Overlay()->Handle()).width, 0) << "the hidden bar keeps no picture";
  // The pointer went 49 pixels left of where it took the boundary.
  EXPECT_EQ(Cell(first).right, 151);  // width
  EXPECT_EQ(Cell(second).left, 151);
  EXPECT_EQ(second->Left(), 153);
}

TEST_F(PageMouseTest, ACellDraggedOutOfTheBorderStaysOnlyWherePageIsWideEnough) {
  const struct {
    int width;
    size_t views;
    int newWidth;
  } cases[] = {{150, 1, 150}, {500, 2, 100}};
  for (const auto& c : cases) {
    OpenPage(c.width, 200);
    const HWND hwnd = page->Handle();
    drive::MouseDown(hwnd, 0, 100);
    drive::MouseMove(hwnd, 30, 100);
    drive::MouseUp(hwnd, 30, 100);
    Settle();
    EXPECT_EQ(page->Views().size(), c.views) << c.width;
    EXPECT_EQ(Cell(page->Views().back()).right, c.newWidth) << c.width;
    delete host;
    host = nullptr;
  }
}

// Boundaries dragged at a person's pace, each move handled before the next:
// past both cells' limits and back, the boundary ends under the pointer and
// the overlay shows one line there, none where the drag went before.
TEST_F(PageMouseTest, ABoundaryDraggedSlowlyPastItsLimitsAndBackEndsUnderThePointer) {
  for (int step : {1, 2}) {
    const auto [first, second] = TakeBoundaryOfTwoCells();
    const HWND hwnd = page->Handle();
    ASSERT_TRUE(page->Dragging());
    ASSERT_TRUE(drive::MoveInSteps(hwnd, {199, 100}, {0, 100}, step));
    ASSERT_TRUE(drive::MoveInSteps(hwnd, {0, 100}, {399, 100}, step));
    ASSERT_TRUE(drive::MoveInSteps(hwnd, {399, 100}, {150, 100}, step));
    const drive::WindowImage during = drive::GrabWindowShot(host->Handle());
    const COLORREF underneath = during.Pixel(120, 100);
    EXPECT_NE(during.Pixel(150, 100), underneath) << step;
    for (int x = 0; x < 400; ++x)
      if (x < 148 || x > 152) ASSERT_EQ(during.Pixel(x, 100), during.Pixel(x, 60)) << "a line left at " << x;
    drive::MouseUp(hwnd, 150, 100);
    Settle();
    EXPECT_EQ(Cell(first).right, 151) << step;  // width
    EXPECT_EQ(Cell(second).left, 151) << step;
    delete host;
    host = nullptr;
  }
}

// A new cell dragged out of the page's border at a person's pace, also
// pulled back towards the border before the release.
TEST_F(PageMouseTest, ACellDraggedSlowlyOutOfTheBorderTakesItsWidthFromTheRelease) {
  const struct {
    std::vector<POINT> path;
    int newWidth;
  } cases[] = {
      {{{0, 100}, {30, 100}}, 100},
      {{{0, 100}, {130, 100}}, 130},
      {{{0, 100}, {160, 100}, {120, 100}}, 120},
  };
  for (const auto& c : cases) {
    OpenPage(500, 200);
    ASSERT_TRUE(drive::DragInSteps(page->Handle(), c.path, 1));
    Settle();
    ASSERT_EQ(page->Views().size(), 2u) << c.newWidth;
    EXPECT_EQ(Cell(page->Views().back()).right, c.newWidth);
    delete host;
    host = nullptr;
  }
}

TEST_F(PageMouseTest, AResizeWhileACellIsDraggedOutEndsTheDrag) {
  OpenPage(500, 200);
  const HWND hwnd = page->Handle();
  drive::MouseDown(hwnd, 0, 100);
  drive::MouseMove(hwnd, 30, 100);
  EXPECT_TRUE(drive::PumpUntilIdle());
  ASSERT_TRUE(page->Dragging());
  page->SetBounds(0, 0, 150, 200);  // too narrow for the new cell: it goes
  Settle();
  EXPECT_FALSE(page->Dragging());
  EXPECT_FALSE(IsWindowVisible(page->Overlay()->Handle()));
  drive::MouseMove(hwnd, 60, 100);
  drive::MouseUp(hwnd, 60, 100);
  Settle();
  ASSERT_EQ(page->Views().size(), 1u);
  EXPECT_EQ(Cell(page->Views()[0]).right, 150);
}

}  // namespace
