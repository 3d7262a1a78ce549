#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/input/drag.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/title_buttons.h"
#include "platform/win/winapi.h"

namespace {

namespace drv = platform::testing;

// The bottom-right 8x8 corner sizes the window; the limits it gives depend
// on gRestoredOnce, as a frame's do before and after it was first restored.
bool gRestoredOnce = false;
int gLimitQuestions = 0;

LRESULT CALLBACK SizingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETMINMAXINFO) {
    ++gLimitQuestions;
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMinTrackSize = gRestoredOnce ? POINT{80, 60} : POINT{150, 100};
    return 0;
  }
  if (msg == WM_NCHITTEST) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(hwnd, &p);
    RECT r;
    GetClientRect(hwnd, &r);
    if (p.x >= r.right - 8 && p.y >= r.bottom - 8) return HTBOTTOMRIGHT;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class WindowStyleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = SizingProc;
    wc.lpszClassName = "KxSizing";
    RegisterClassA(&wc);
  }
  void SetUp() override {
    gRestoredOnce = false;
    hwnd_ = CreateWindowExA(0, "KxSizing", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd_);
    ASSERT_TRUE(drv::PumpUntilIdle());
  }
  void TearDown() override { DestroyWindow(hwnd_); }

  // The user drags the bottom-right corner by (dx, dy), at a person's pace.
  void DragCorner(int dx, int dy) { DragCorner(std::vector<POINT>{{dx, dy}}); }
  // The same through each offset in turn (from where the press was) before the release.
  void DragCorner(const std::vector<POINT>& offsets) {
    RECT r;
    GetClientRect(hwnd_, &r);
    // The corner stays at the window's top-left, so these stay the pointer's client points.
    std::vector<POINT> path{{r.right - 2, r.bottom - 2}};
    for (POINT d : offsets) path.push_back(POINT{r.right - 2 + d.x, r.bottom - 2 + d.y});
    ASSERT_TRUE(drv::DragInSteps(hwnd_, path, 2));
  }
  SIZE WindowSize() const {
    RECT r;
    GetWindowRect(hwnd_, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  HWND hwnd_ = nullptr;
};

TEST_F(WindowStyleTest, UserSizingKeepsTheLimitsTheWindowGivesNow) {
  struct Step {
    bool restoredOnce;
    std::vector<POINT> offsets;
    LONG width, height;  // of the window afterwards
  };
  SIZE start = WindowSize();
  const Step steps[] = {
      {false, {{-250, -150}}, 150, 100},              // held at the first limits
      {true, {{-100, -80}}, 80, 60},                  // the limits changed: asked again
      {true, {{40, 30}}, 120, 90},                    // growing is free
      {true, {{-200, -200}, {30, 20}}, 150, 110},     // past the limits and back: the pointer's place
  };
  ASSERT_GT(start.cx, 150);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.width);
    gRestoredOnce = s.restoredOnce;
    int asked = gLimitQuestions;
    DragCorner(s.offsets);
    EXPECT_GT(gLimitQuestions, asked);
    EXPECT_EQ(WindowSize().cx, s.width);
    EXPECT_EQ(WindowSize().cy, s.height);
  }
}

TEST_F(WindowStyleTest, StyleChangesAfterCreationTakeEffect) {
  EXPECT_TRUE(drv::HasHostFrame(hwnd_));

  // Without a sizing frame the user cannot resize, the program still can.
  LONG style = GetWindowLongA(hwnd_, GWL_STYLE);
  SetWindowLongA(hwnd_, GWL_STYLE, style & ~WS_THICKFRAME);
  SIZE before = WindowSize();
  DragCorner(-60, -40);
  EXPECT_EQ(WindowSize().cx, before.cx);
  EXPECT_EQ(WindowSize().cy, before.cy);
  MoveWindow(hwnd_, 0, 0, 400, 300, TRUE);
  EXPECT_EQ(WindowSize().cx, 400);
  EXPECT_EQ(WindowSize().cy, 300);

  // Without a caption the window has no frame: full screen covers the screen.
  SetWindowLongA(hwnd_, GWL_STYLE, style & ~(WS_CAPTION | WS_THICKFRAME));
  EXPECT_FALSE(drv::HasHostFrame(hwnd_));
  EXPECT_TRUE(IsWindowVisible(hwnd_));
  MoveWindow(hwnd_, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
  RECT frame;
  GetWindowRect(hwnd_, &frame);
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(frame.bottom, GetSystemMetrics(SM_CYSCREEN));

  // The old style brings the frame and the sizing back.
  SetWindowLongA(hwnd_, GWL_STYLE, style);
  EXPECT_TRUE(drv::HasHostFrame(hwnd_));
  MoveWindow(hwnd_, 50, 50, 300, 200, TRUE);
  SIZE restored = WindowSize();
  DragCorner(20, 10);
  EXPECT_EQ(WindowSize().cx, restored.cx + 20);
}

// The title bar offers maximising only when the styles ask for it and the
// window may change size.
TEST_F(WindowStyleTest, OnlyAWindowWithAMaximizeBoxOffersMaximizing) {
  struct Case {
    DWORD style;
    bool offered;
  };
  const Case cases[] = {
      {WS_POPUP | WS_CAPTION | WS_SYSMENU, false},                 // a dialog
      {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, true},  // sizeable
      {WS_OVERLAPPEDWINDOW, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HWND hwnd = CreateWindowExA(0, "KxSizing", "", c.style | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_TRUE(drv::PumpUntilIdle());
    EXPECT_EQ(drv::HostOffersMaximize(hwnd), c.offered);
    DestroyWindow(hwnd);
  }
}

TEST_F(WindowStyleTest, MaximizingAsksForTheLimitsAgain) {
  int asked = gLimitQuestions;
  ShowWindow(hwnd_, SW_MAXIMIZE);
  EXPECT_GT(gLimitQuestions, asked);
  EXPECT_TRUE(IsZoomed(hwnd_));
  ShowWindow(hwnd_, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(hwnd_));
}

}  // namespace

namespace {

// A frameless window restored from maximised and placed over the whole screen
// at once, before the restore has come back from the host (as a frame going
// to full-screen display does): the placement comes last and holds.
TEST_F(WindowStyleTest, APlacementRightAfterARestoreHolds) {
  SetWindowLongA(hwnd_, GWL_STYLE, GetWindowLongA(hwnd_, GWL_STYLE) & ~WS_CAPTION);
  ShowWindow(hwnd_, SW_MAXIMIZE);
  ASSERT_TRUE(drv::PumpUntilIdle());
  RECT maximised;
  GetWindowRect(hwnd_, &maximised);
  ShowWindow(hwnd_, SW_RESTORE);
  SetWindowPos(hwnd_, nullptr, maximised.left, maximised.top, maximised.right - maximised.left,
               maximised.bottom - maximised.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(drv::PumpUntilIdle());
  RECT placed;
  GetWindowRect(hwnd_, &placed);
  EXPECT_EQ(placed.left, maximised.left);
  EXPECT_EQ(placed.top, maximised.top);
  EXPECT_EQ(placed.right, maximised.right);
  EXPECT_EQ(placed.bottom, maximised.bottom);
  EXPECT_FALSE(IsZoomed(hwnd_));
}

}  // namespace
