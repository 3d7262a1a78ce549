/*
 * Checks how a window with a sizing frame but no caption is resized by its edges when a child
 * fills its client area. The first test gives SizingFrameHit plain numbers; the others send mouse
 * input to the child of a real window. A responder set in SetUp takes the place of the host: it
 * records each resize request and answers whether the host takes it on. The child's procedure
 * records the presses that reach it, so a test can tell whether the frame or the child got the
 * click. Both records are cleared before each click that is judged on its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/input/pointer.h"
#include "platform/win/winapi.h"

namespace {

namespace drv = platform::testing;

// WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, and neither is set here.
constexpr DWORD kCaptionless = WS_POPUP | WS_THICKFRAME;

TEST(SizingFrameHitTest, TheBandInsideTheOuterEdgeSizesTheEdgeOrCornerItIsOn) {
  // The right and bottom are exclusive: the window covers x 100 to 399 and y 50 to 249. With a
  // border of 4 the bands are x 100 to 103 and 396 to 399, and y 50 to 53 and 246 to 249.
  const RECT window{100, 50, 400, 250};
  const SIZE border{4, 4};
  struct Case {
    const char* what;
    DWORD style;
    bool restored;
    POINT point;
    int expected;
  };
  // The corner rows fix a reach of 16 pixels along each edge: y 65 is 15 below the top and still a
  // corner, y 66 is plain left edge. A point must also lie in a band, so (106, 56) hits nothing
  // though it is near the corner. The WS_BORDER row guards against taking one of the two caption
  // bits for a caption.
  const Case cases[] = {
      {"left edge", kCaptionless, true, {100, 150}, HTLEFT},
      {"left band's inner pixel", kCaptionless, true, {103, 150}, HTLEFT},
      {"just inside the left band", kCaptionless, true, {104, 150}, HTNOWHERE},
      {"right edge", kCaptionless, true, {399, 150}, HTRIGHT},
      {"right band's inner pixel", kCaptionless, true, {396, 150}, HTRIGHT},
      {"just inside the right band", kCaptionless, true, {395, 150}, HTNOWHERE},
      {"top edge", kCaptionless, true, {250, 50}, HTTOP},
      {"just inside the top band", kCaptionless, true, {250, 54}, HTNOWHERE},
      {"bottom band's inner pixel", kCaptionless, true, {250, 246}, HTBOTTOM},
      {"just inside the bottom band", kCaptionless, true, {250, 245}, HTNOWHERE},
      {"middle", kCaptionless, true, {250, 150}, HTNOWHERE},
      {"top-left corner", kCaptionless, true, {100, 50}, HTTOPLEFT},
      {"top-right corner", kCaptionless, true, {399, 50}, HTTOPRIGHT},
      {"bottom-left corner", kCaptionless, true, {100, 249}, HTBOTTOMLEFT},
      {"bottom-right corner", kCaptionless, true, {399, 249}, HTBOTTOMRIGHT},
      // A corner reaches along each edge beyond the band's square.
      {"left band near the top", kCaptionless, true, {101, 65}, HTTOPLEFT},
      {"left band past the corner", kCaptionless, true, {101, 66}, HTLEFT},
      {"top band near the left", kCaptionless, true, {115, 51}, HTTOPLEFT},
      {"top band past the corner", kCaptionless, true, {116, 51}, HTTOP},
      {"bottom band near the right", kCaptionless, true, {390, 248}, HTBOTTOMRIGHT},
      {"near a corner but in no band", kCaptionless, true, {106, 56}, HTNOWHERE},
      {"left of the window", kCaptionless, true, {99, 150}, HTNOWHERE},
      {"right of the window", kCaptionless, true, {400, 150}, HTNOWHERE},
      {"above the window", kCaptionless, true, {250, 49}, HTNOWHERE},
      {"below the window", kCaptionless, true, {250, 250}, HTNOWHERE},
      {"a thin border is no caption", kCaptionless | WS_BORDER, true, {100, 150}, HTLEFT},
      {"maximised or minimised", kCaptionless, false, {100, 150}, HTNOWHERE},
      {"captioned: the host sizes it", WS_OVERLAPPEDWINDOW, true, {100, 150}, HTNOWHERE},
      {"no sizing frame", WS_POPUP, true, {100, 150}, HTNOWHERE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::SizingFrameHit(c.style, c.restored, window, c.point, border), c.expected) << c.what;
  }
  // With a border of zero there is no band, so even the outermost pixel hits nothing.
  EXPECT_EQ(platform::SizingFrameHit(kCaptionless, true, window, POINT{100, 150}, SIZE{0, 0}), HTNOWHERE);
}

struct Press {
  HWND hwnd;
  UINT msg;
};
// A window procedure is a plain function and cannot reach the fixture, so the presses are kept in
// a global. SetUp clears it, as it would otherwise carry over from one test to the next.
std::vector<Press> gPresses;

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) gPresses.push_back({hwnd, msg});
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A window that keeps its whole area for its children.
LRESULT CALLBACK AllClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Answering HTCLIENT everywhere claims the edges too, and the frame must then leave them to the
  // child.
  if (msg == WM_NCHITTEST) return HTCLIENT;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

struct Resize {
  HWND hwnd;
  int hit;
};

// A top-level window whose client area a child fills, as the program's main
// frame is filled by its views.
class SizingFrameTest : public ::testing::Test {
 protected:
  // One WNDCLASSA is filled in step by step, so each class keeps what was set before it. The
  // cursor is set last and belongs to the child class only, which lets the hover test tell the
  // child's pointer from a sizing one.
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "KxSizingTop";
    ASSERT_NE(RegisterClassA(&wc), 0);
    wc.lpfnWndProc = AllClientProc;
    wc.lpszClassName = "KxSizingAllClient";
    ASSERT_NE(RegisterClassA(&wc), 0);
    wc.lpfnWndProc = ChildProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    wc.lpszClassName = "KxSizingChild";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  // The classes go with the suite, so that a repeat registers them afresh.
  static void TearDownTestSuite() {
    // Unregistering fails while a window of the class exists, so this also checks that the tests
    // destroyed theirs.
    for (const char* name : {"KxSizingTop", "KxSizingAllClient", "KxSizingChild"})
      EXPECT_TRUE(UnregisterClassA(name, nullptr)) << name << ": windows of the class are left";
  }
  void SetUp() override {
    gPresses.clear();
    // The responder reads answer_ when it is called, so a test can still change the answer after
    // SetUp.
    platform::SetSizingResponder([this](HWND hwnd, int hit) {
      resizes_.push_back({hwnd, hit});
      return answer_;
    });
  }
  void TearDown() override {
    // The responder holds a pointer to this fixture, so it is removed before the fixture goes
    // away. Destroying the top-level window destroys the child with it.
    platform::SetSizingResponder(nullptr);
    if (top_) DestroyWindow(top_);
    ASSERT_TRUE(drv::PumpUntilIdle());
  }
  // The outer size is 200 x 150, which the tests' edge coordinates rely on: the last column is 199
  // and the last row 149. The child takes its size from the client area, whatever the style leaves
  // of it.
  void Make(DWORD style, const char* cls = "KxSizingTop") {
    top_ = CreateWindowExA(0, cls, "", style | WS_VISIBLE, 300, 200, 200, 150, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_TRUE(top_);
    RECT client;
    GetClientRect(top_, &client);
    child_ = CreateWindowExA(0, "KxSizingChild", "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, top_,
                             nullptr, nullptr, nullptr);
    ASSERT_TRUE(child_);
    ASSERT_TRUE(drv::PumpUntilIdle());
  }
  // The child's client point at the top-level window's outer pixel (x, y).
  POINT ChildPoint(int x, int y) const {
    RECT r;
    GetWindowRect(top_, &r);
    POINT p{r.left + x, r.top + y};
    ScreenToClient(child_, &p);
    return p;
  }
  // The press is handled in full before the release is sent, so a resize it starts is already
  // recorded by then.
  void ClickAt(POINT p) {
    drv::MouseDown(child_, p.x, p.y);
    ASSERT_TRUE(drv::PumpUntilIdle());
    drv::MouseUp(child_, p.x, p.y);
    ASSERT_TRUE(drv::PumpUntilIdle());
  }
  HWND top_ = nullptr;
  HWND child_ = nullptr;
  std::vector<Resize> resizes_;
  bool answer_ = true;
};

TEST_F(SizingFrameTest, APressOnTheFrameOverAChildResizesACaptionlessSizingWindow) {
  struct Case {
    int x, y;  // of the window's outer rectangle (200 x 150)
    int hit;
  };
  const Case cases[] = {
      {199, 75, HTRIGHT}, {0, 75, HTLEFT}, {100, 0, HTTOP}, {100, 149, HTBOTTOM},
      {0, 0, HTTOPLEFT},  {199, 149, HTBOTTOMRIGHT},
  };
  Make(kCaptionless);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    resizes_.clear();
    gPresses.clear();
    ClickAt(ChildPoint(c.x, c.y));
    // Exactly one request: the release must not ask again. The assertion also guards the index
    // below.
    ASSERT_EQ(resizes_.size(), 1u);
    EXPECT_EQ(resizes_[0].hwnd, top_);
    EXPECT_EQ(resizes_[0].hit, c.hit);
    // The child must see neither the press nor the release.
    EXPECT_TRUE(gPresses.empty());
  }
  resizes_.clear();
  // The same click in the middle is the counterpart: no resize, and the child gets both the press
  // and the release.
  ClickAt(ChildPoint(100, 75));
  EXPECT_TRUE(resizes_.empty());
  EXPECT_EQ(gPresses.size(), 2u);
}

TEST_F(SizingFrameTest, OtherWindowsLeaveTheEdgeToTheChild) {
  struct Case {
    const char* what;
    const char* cls;
    DWORD style;
    bool maximize;
  };
  const Case cases[] = {
      {"captioned", "KxSizingTop", WS_OVERLAPPEDWINDOW, false},
      {"no sizing frame", "KxSizingTop", WS_POPUP, false},
      {"maximised", "KxSizingTop", kCaptionless, true},
      {"its procedure answers the hit test", "KxSizingAllClient", kCaptionless, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.style, c.cls);
    if (c.maximize) {
      ShowWindow(top_, SW_MAXIMIZE);
      ASSERT_TRUE(drv::PumpUntil([&] { return IsZoomed(top_); }, 5000));
      RECT client;
      GetClientRect(top_, &client);
      // Nothing here resizes the child along with its parent, so it is made to fill the maximised
      // client area by hand. Otherwise the click would not test a child filling the window.
      MoveWindow(child_, 0, 0, client.right, client.bottom, TRUE);
      ASSERT_TRUE(drv::PumpUntilIdle());
    }
    resizes_.clear();
    gPresses.clear();
    ClickAt(POINT{0, 10});
    EXPECT_TRUE(resizes_.empty());
    ASSERT_EQ(gPresses.size(), 2u);
    EXPECT_EQ(gPresses[0].hwnd, child_);
    EXPECT_EQ(gPresses[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    DestroyWindow(top_);
    // Cleared so that TearDown does not destroy the last window a second time.
    top_ = nullptr;
  }
}

TEST_F(SizingFrameTest, HoveringTheFrameShowsTheSizingPointerOverTheChildAndLeavingItTheChilds) {
  struct Case {
    int x, y;
    LPCSTR cursor;
  };
  const Case cases[] = {
      {199, 75, IDC_SIZEWE},    {100, 0, IDC_SIZENS},   {0, 0, IDC_SIZENWSE},
      {199, 149, IDC_SIZENWSE}, {199, 0, IDC_SIZENESW}, {0, 149, IDC_SIZENESW},
  };
  Make(kCaptionless);
  auto hover = [&](int x, int y) {
    POINT p = ChildPoint(x, y);
    drv::MouseMove(child_, p.x, p.y);
    return drv::PumpUntilIdle();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // Each case starts from the middle, with the child's own pointer showing. Opposite corners
    // share a pointer, and such cases follow each other, so without this step a pointer left from
    // the case before could pass for the new one.
    ASSERT_TRUE(hover(100, 75));
    EXPECT_TRUE(drv::ShowsStandardPointer(child_, IDC_IBEAM));
    ASSERT_TRUE(hover(c.x, c.y));
    EXPECT_TRUE(drv::ShowsStandardPointer(child_, c.cursor));
  }
}

TEST_F(SizingFrameTest, WhenTheHostCannotResizeTheWindowFollowsTheMouse) {
  // The host declines, so the window has to do the resizing itself.
  answer_ = false;
  Make(kCaptionless);
  RECT before;
  GetWindowRect(top_, &before);
  POINT p = ChildPoint(199, 75);
  drv::MouseDown(child_, p.x, p.y);
  ASSERT_TRUE(drv::PumpUntilIdle());
  // The right edge is dragged 30 to the right and 5 down. The left edge stays put, so points
  // relative to the child keep their meaning while the window grows.
  drv::MouseMove(child_, p.x + 30, p.y + 5);
  drv::MouseUp(child_, p.x + 30, p.y + 5);
  ASSERT_TRUE(drv::PumpUntilIdle());
  // The host is asked once, at the press, and not again as the mouse moves.
  ASSERT_EQ(resizes_.size(), 1u);
  RECT after;
  GetWindowRect(top_, &after);
  EXPECT_EQ(after.left, before.left);
  // Only the grabbed edge moves: the width goes from 200 to 230, and the 5 pixels downward change
  // nothing.
  EXPECT_EQ(after.right, before.right + 30);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_TRUE(gPresses.empty());
}

}  // namespace
