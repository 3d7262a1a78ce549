// Children of a window that clips its children keep their pixels in its
// image: a top-level window and everything inside it take one image.
#include <gtest/gtest.h>

#include "platform/testing/input/driver.h"
#include "platform/testing/pictures/image_memory.h"
#include "platform/testing/pictures/window_shot.h"
#include "platform/testing/process/page_faults.h"
#include "platform/win/window/print_window.h"
#include "platform/win/winapi.h"

namespace {

namespace drive = platform::testing;

// Each window paints its update area in the colour of its user data.
LRESULT CALLBACK ColourProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return 1;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char* const kClass = "KxSharedImageTest";

constexpr COLORREF kTopColour = RGB(200, 0, 0);
constexpr COLORREF kPanelColour = RGB(0, 150, 0);
constexpr COLORREF kViewColour = RGB(0, 0, 220);
constexpr COLORREF kOtherColour = RGB(250, 250, 0);

class SharedImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ColourProc;
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
  }
  void TearDown() override {
    if (top_) DestroyWindow(top_);
  }
  HWND Make(HWND parent, DWORD style, DWORD exStyle, RECT r, COLORREF colour) {
    HWND hwnd = CreateWindowExA(exStyle, kClass, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                                nullptr, nullptr, nullptr);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    return hwnd;
  }
  // A 400 x 300 top-level window holding a panel, which holds a bordered view.
  void OpenTree() {
    before_ = drive::MeasureImageMemory();
    top_ = Make(nullptr, WS_POPUP | WS_CLIPCHILDREN, 0, RECT{0, 0, 400, 300}, kTopColour);
    panel_ = Make(top_, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, RECT{10, 10, 390, 290}, kPanelColour);
    view_ = Make(panel_, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, RECT{20, 20, 220, 170}, kViewColour);
    ShowWindow(top_, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(drive::PumpUntilPainted(top_));
  }
  // A white mark at the client area's top left, drawn outside WM_PAINT: only
  // the window's image holds it.
  static void DrawMark(HDC dc) {
    RECT mark{0, 0, 10, 10};
    FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  static void DrawMark(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    DrawMark(dc);
    ReleaseDC(hwnd, dc);
  }
  // The picture as the screen shows it, in the top-level window's client coordinates.
  COLORREF Shown(int x, int y) { return drive::GrabWindowShot(top_).Pixel(x, y); }

  // Client images made since OpenTree.
  size_t ClientImages() const { return drive::MeasureImageMemory().windows - before_.windows; }

  drive::ImageMemory before_;
  HWND top_ = nullptr;
  HWND panel_ = nullptr;
  HWND view_ = nullptr;
};

TEST_F(SharedImages, ATopLevelWindowAndItsNestedChildrenHoldOneImage) {
  OpenTree();
  drive::ImageMemory memory = drive::MeasureImageMemory();
  EXPECT_EQ(memory.windows + memory.frames - before_.windows - before_.frames, 400u * 300u * 4u)
      << drive::DescribeWindowImages();
  // Each window's picture is its own, frame and all, and the screen shows each.
  drive::WindowImage view = drive::GrabWindow(view_);
  ASSERT_EQ(view.width, 198);
  EXPECT_EQ(view.Pixel(0, 0), kViewColour);
  EXPECT_EQ(view.Pixel(197, 147), kViewColour);
  EXPECT_NE(drive::GrabWindowFrame(view_).Pixel(0, 0), kPanelColour) << "the frame drawn round the view";
  EXPECT_EQ(drive::GrabWindow(panel_).Pixel(5, 5), kPanelColour);
  EXPECT_EQ(Shown(5, 5), kTopColour);
  EXPECT_EQ(Shown(15, 15), kPanelColour);
  EXPECT_EQ(Shown(100, 100), kViewColour);
}

TEST_F(SharedImages, AParentDrawingOverItsWholeAreaLeavesItsChildrensPixels) {
  OpenTree();
  for (HWND hwnd : {top_, panel_}) {
    HDC dc = GetDC(hwnd);
    RECT all{0, 0, 400, 300};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(hwnd, dc);
  }
  ASSERT_TRUE(drive::PumpUntilPainted(top_));
  EXPECT_EQ(drive::GrabWindow(view_).Pixel(10, 10), kViewColour);
  EXPECT_EQ(Shown(100, 100), kViewColour);
  EXPECT_EQ(Shown(15, 15), RGB(0, 0, 0));
}

TEST_F(SharedImages, AMovedChildTakesItsPixelsAlongAndTheParentRepaintsWhatItLeft) {
  OpenTree();
  DrawMark(view_);
  SetWindowPos(view_, nullptr, 150, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(drive::PumpUntilPainted(top_));
  EXPECT_EQ(drive::GrabWindow(view_).Pixel(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(drive::GrabWindow(view_).Pixel(50, 50), kViewColour);
  EXPECT_EQ(Shown(10 + 150 + 1 + 5, 10 + 100 + 1 + 5), RGB(255, 255, 255));
  EXPECT_EQ(Shown(10 + 20 + 5, 10 + 20 + 5), kPanelColour) << "where the view was";

  ShowWindow(view_, SW_HIDE);
  ASSERT_TRUE(drive::PumpUntilPainted(top_));
  EXPECT_EQ(Shown(10 + 150 + 50, 10 + 100 + 50), kPanelColour) << "where the hidden view was";
  EXPECT_EQ(ClientImages(), 400u * 300u * 4u + 198u * 148u * 4u);
  ShowWindow(view_, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(drive::PumpUntilPainted(top_));
  EXPECT_EQ(Shown(10 + 150 + 50, 10 + 100 + 50), kViewColour);
  EXPECT_EQ(ClientImages(), 400u * 300u * 4u);
}

// A window moved a little, over where it was, brings its children's pixels
// as they were: none is taken from where the move already landed.
TEST_F(SharedImages, AWindowMovedOverItsOldPlaceKeepsItsChildrensPixels) {
  OpenTree();
  DrawMark(view_);
  SetWindowPos(panel_, nullptr, 15, 12, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(drive::PumpUntilPainted(top_));
  const struct {
    int x, y;
    COLORREF colour;
  } cases[] = {{2, 2, RGB(255, 255, 255)}, {9, 9, RGB(255, 255, 255)}, {12, 5, kViewColour}, {5, 12, kViewColour}};
  for (const auto& c : cases) {
    EXPECT_EQ(drive::GrabWindow(view_).Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
    EXPECT_EQ(Shown(15 + 20 + 1 + c.x, 12 + 20 + 1 + c.y), c.colour) << c.x << "," << c.y;
  }
}

TEST_F(SharedImages, ABorderedChildMovedAndGrownHasItsFrameDrawnRoundItsNewSize) {
  OpenTree();
  const COLORREF edge = drive::GrabWindowFrame(view_).Pixel(199, 149);
  ASSERT_NE(edge, RGB(255, 255, 255));
  SetWindowPos(view_, nullptr, 30, 30, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(drive::PumpUntilPainted(top_));
  drive::WindowImage frame = drive::GrabWindowFrame(view_);
  ASSERT_EQ(frame.width, 300);
  EXPECT_EQ(frame.Pixel(299, 199), edge);
  EXPECT_EQ(frame.Pixel(299, 20), edge);
  EXPECT_EQ(Shown(10 + 30 + 299, 10 + 30 + 199), edge);
  EXPECT_EQ(Shown(10 + 30 + 250, 10 + 30 + 150), kViewColour);
}

TEST_F(SharedImages, OverlappingChildrenKeepEachTheirOwnPixels) {
  OpenTree();
  HWND other = Make(panel_, WS_CHILD | WS_VISIBLE, 0, RECT{100, 100, 300, 250}, kOtherColour);
  SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_TRUE(drive::PumpUntilPainted(top_));
  EXPECT_EQ(drive::GrabWindow(view_).Pixel(150, 120), kViewColour) << "under the other child";
  EXPECT_EQ(drive::GrabWindow(other).Pixel(10, 10), kOtherColour);
  EXPECT_EQ(Shown(10 + 150, 10 + 150), kOtherColour);
  // Destroyed, the other child gives the view back its place on the screen.
  DestroyWindow(other);
  ASSERT_TRUE(drive::PumpUntilPainted(top_));
  EXPECT_EQ(Shown(10 + 150, 10 + 150), kViewColour);
  EXPECT_EQ(Shown(10 + 250, 10 + 200), kPanelColour);
}

// A DC open on a window while its pixels are placed again (the top-level
// window resized, the window holding it moved): the DC draws where the
// window's pixels are now, and the window paints again afterwards.
TEST_F(SharedImages, ADcOpenWhileTheWindowsPixelsArePlacedAgainDrawsWhereTheyAreNow) {
  struct Case {
    const char* name;
    HWND* drawn;
    RECT topTo, panelTo;
    POINT markAt;   // the mark in the top-level window's client coordinates
    POINT panelAt;  // a point of the panel's own area, where nothing was drawn
  } cases[] = {
      {"the view's own DC, the top-level window resized", &view_, {0, 0, 500, 400}, {10, 10, 390, 290},
       {10 + 20 + 1 + 5, 10 + 20 + 1 + 5}, {10 + 2, 10 + 200}},
      {"the panel's DC, the top-level window resized", &panel_, {0, 0, 500, 400}, {10, 10, 390, 290},
       {10 + 5, 10 + 5}, {10 + 2, 10 + 200}},
      {"the view's own DC, the panel moved over its old place", &view_, {0, 0, 400, 300}, {15, 12, 395, 292},
       {15 + 20 + 1 + 5, 12 + 20 + 1 + 5}, {10 + 20 + 2, 10 + 20 + 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenTree();
    HDC dc = GetDC(*c.drawn);
    SetWindowPos(top_, nullptr, 0, 0, c.topTo.right, c.topTo.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(panel_, nullptr, c.panelTo.left, c.panelTo.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(drive::PumpUntilPainted(top_));
    DrawMark(dc);
    ReleaseDC(*c.drawn, dc);
    ASSERT_TRUE(drive::PumpUntilPainted(top_));
    EXPECT_EQ(Shown(c.markAt.x, c.markAt.y), RGB(255, 255, 255));
    EXPECT_EQ(Shown(c.markAt.x + 10, c.markAt.y), *c.drawn == view_ ? kViewColour : kPanelColour);
    EXPECT_EQ(Shown(c.panelAt.x, c.panelAt.y), kPanelColour);
    InvalidateRect(view_, nullptr, TRUE);
    ASSERT_TRUE(drive::PumpUntilPainted(top_));
    EXPECT_EQ(Shown(c.panelTo.left + 20 + 1 + 100, c.panelTo.top + 20 + 1 + 100), kViewColour);
    EXPECT_EQ(Shown(c.topTo.right - 3, c.topTo.bottom - 3), kTopColour);
    DestroyWindow(top_);
    top_ = nullptr;
  }
}

// A screen DC that measures text or makes a compatible bitmap has no image of
// the screen made; the first pixel read or drawn makes it, the desktop colour
// where no window lies, and it goes with the last DC on it.
// A window tree built and laid out before it is first shown, as a program's
// main window is, takes none of its images' pages: they come in when the
// window is first painted.
TEST_F(SharedImages, AWindowBuiltAndResizedBeforeItIsShownTouchesNoneOfItsImagesPages) {
  constexpr int kWidth = 1600, kHeight = 1000;
  constexpr long kImagePages = kWidth * kHeight * 4 / 4096;
  const long before = drive::MinorPageFaults();
  top_ = Make(nullptr, WS_POPUP | WS_CLIPCHILDREN, 0, RECT{0, 0, kWidth - 200, kHeight - 200}, kTopColour);
  panel_ = Make(top_, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, RECT{0, 0, kWidth - 200, kHeight - 200},
                kPanelColour);
  view_ = Make(panel_, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, RECT{20, 20, 820, 620}, kViewColour);
  for (int step = 0; step <= 4; ++step) {
    const int width = kWidth - 200 + step * 50, height = kHeight - 200 + step * 50;
    SetWindowPos(top_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(panel_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(view_, nullptr, 20 + step * 10, 20, 800 + step * 20, 600, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  EXPECT_LT(drive::MinorPageFaults() - before, kImagePages / 2);
  ShowWindow(top_, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(drive::PumpUntilPainted(top_));
  EXPECT_EQ(Shown(5, 5), kPanelColour);
  EXPECT_EQ(Shown(100, 100), kViewColour);
}

// Pixels nothing has drawn yet read as white wherever they are, and pixels
// drawn before a window is shown go with it into its parent's image.
TEST_F(SharedImages, PixelsNotDrawnYetReadAsWhiteAndDrawnOnesLandWithTheirWindow) {
  constexpr COLORREF kWhite = RGB(255, 255, 255), kMarkColour = RGB(10, 20, 30);
  struct Case {
    const char* what;
    bool parentPainted;  // the parent is shown and painted before the child is shown
    bool childDrawn;     // the hidden child is drawn on before it is shown
    COLORREF expected;   // the child's top-left corner as soon as it is shown
  } cases[] = {
      {"a child never drawn, into a painted parent", true, false, kWhite},
      {"a child never drawn, into a parent never drawn", false, false, kWhite},
      {"a drawn child, into a parent never drawn", false, true, kMarkColour},
      {"a drawn child, into a painted parent", true, true, kMarkColour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    top_ = Make(nullptr, WS_POPUP | WS_CLIPCHILDREN, 0, RECT{0, 0, 400, 300}, kTopColour);
    view_ = Make(top_, WS_CHILD, 0, RECT{20, 20, 220, 170}, kViewColour);
    if (c.parentPainted) {
      ShowWindow(top_, SW_SHOWNOACTIVATE);
      ASSERT_TRUE(drive::PumpUntilPainted(top_));
    }
    if (c.childDrawn) {
      HDC dc = GetDC(view_);
      RECT mark{0, 0, 10, 10};
      HBRUSH brush = CreateSolidBrush(kMarkColour);
      FillRect(dc, &mark, brush);
      DeleteObject(brush);
      ReleaseDC(view_, dc);
    }
    ShowWindow(view_, SW_SHOWNOACTIVATE);
    EXPECT_EQ(drive::GrabWindow(view_).Pixel(2, 2), c.expected);
    EXPECT_EQ(drive::GrabWindow(view_).Pixel(150, 100), c.childDrawn ? kWhite : c.expected);
    DestroyWindow(top_);
    top_ = nullptr;
  }
}

TEST_F(SharedImages, TheScreensImageIsMadeWhenFirstReadAndGoesWithTheLastDcOnIt) {
  HDC screen = GetDC(nullptr);
  SIZE size{};
  EXPECT_TRUE(GetTextExtentPoint32A(screen, "Ab", 2, &size));
  EXPECT_GT(size.cx, 0);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 10);
  EXPECT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
  EXPECT_EQ(drive::MeasureImageMemory().screen, 0u);
  HDC other = GetDC(nullptr);
  const int right = GetSystemMetrics(SM_CXSCREEN) - 1, bottom = GetSystemMetrics(SM_CYSCREEN) - 1;
  EXPECT_EQ(GetPixel(other, right, bottom), GetSysColor(COLOR_DESKTOP));
  EXPECT_GT(drive::MeasureImageMemory().screen, 0u);
  ReleaseDC(nullptr, other);
  EXPECT_GT(drive::MeasureImageMemory().screen, 0u);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(drive::MeasureImageMemory().screen, 0u);
}

}  // namespace

namespace {

// PrintWindow gives the window as it draws itself: a stay-on-top window over
// it and the screen's edge through it change nothing in the copy.
TEST_F(SharedImages, PrintWindowCopiesWhatTheWindowDrawsWhateverLiesOverIt) {
  OpenTree();
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  SetWindowPos(top_, nullptr, screenWidth - 100, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND cover = Make(nullptr, WS_POPUP, WS_EX_TOPMOST, RECT{screenWidth - 100, 0, screenWidth, 300}, kOtherColour);
  ShowWindow(cover, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(drive::PumpUntilPainted(cover));
  ASSERT_TRUE(drive::PumpUntilPainted(top_));
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(memory, 400, 300);
  HGDIOBJ old = SelectObject(memory, bitmap);
  ASSERT_TRUE(PrintWindow(top_, memory, 0));
  const struct {
    int x, y;
    COLORREF colour;
    const char* where;
  } cases[] = {{5, 5, kTopColour, "under the stay-on-top window"},
               {50, 50, kViewColour, "a child, under the stay-on-top window"},
               {300, 250, kPanelColour, "past the screen's edge"},
               {15, 15, kPanelColour, "the panel"}};
  for (const auto& c : cases) EXPECT_EQ(GetPixel(memory, c.x, c.y), c.colour) << c.where;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  DestroyWindow(cover);
}

}  // namespace
