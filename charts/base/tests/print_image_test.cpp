// Printing a chart: the page placement and turning, the black-and-white
// image with the turned pixels inside it, and a printout into a PDF file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "charts/base/print_image.h"
#include "charts/base/tests/chart_fixture.h"
#include "platform/testing/input/driver.h"
#include "platform/vcl/dialogs/common_dialogs.h"
#include "platform/vcl/graphics/printer.h"

namespace {

TEST(PrintImageTest, AWindowIsTurnedOnlyWhenItsOrientationDiffersFromThePage) {
  struct Case {
    int pageWidth, pageHeight, windowWidth, windowHeight;
    bool rotated;
    int width, height;
  };
  const Case cases[] = {
      {2000, 3000, 800, 400, true, 1349, 2699},  // landscape window, portrait page
      {2000, 3000, 400, 800, false, 1349, 2699},  // portrait on portrait
      {3000, 2000, 800, 400, false, 2699, 1349},
      {2000, 3000, 500, 500, false, 1799, 1799},  // a square window is never turned
      {2000, 2000, 800, 400, false, 1799, 899},   // nor on a square page
  };
  for (const Case& c : cases) {
    const PrintPlacement p = PlacePrint(c.pageWidth, c.pageHeight, c.windowWidth, c.windowHeight);
    EXPECT_EQ(p.rotated, c.rotated) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(p.width, c.width) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(p.height, c.height) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(p.marginX, c.pageWidth / 20);
  }
}

TEST(PrintImageTest, TurnedPixelsStayInsideTheImage) {
  // 3 x 2: one dark pixel in each corner of the top row.
  const uint32_t white = 0xFFFFFF;
  const std::vector<uint32_t> pixels = {0x000000, white, 0x102030, white, white, white};
  const std::vector<COLORREF> whites = {RGB(255, 255, 255)};
  EXPECT_EQ(ClassifyForPrint(pixels, 3, 2, false, whites), (std::vector<uint8_t>{1, 0, 1, 0, 0, 0}));
  // Turned: 2 wide, 3 high; (x, y) goes to (H - 1 - y, x).
  EXPECT_EQ(ClassifyForPrint(pixels, 3, 2, true, whites), (std::vector<uint8_t>{0, 1, 0, 0, 0, 1}));
}

class PrintChartTest : public kxtest::ChartFixture {
 protected:
  void TearDown() override {
    if (Printer()->Printing()) Printer()->Abort();
    platform::SetPrintDialogResponder({});
    Printer()->SetPrinterIndex(-1);
    ChartFixture::TearDown();
  }
};

TEST_F(PrintChartTest, TheChartPrintsIntoAPdfAndCancellingPrintsNothing) {
  TDrawView* view = OpenChart(STKPTR(kxtest::kFutures, 0, 0), 700, 400);
  ASSERT_NE(view, nullptr);
  const std::string pdf = root() + "/chart.pdf";
  platform::SetPrintDialogResponder([](const std::vector<std::string>&, platform::PrintChoice*) { return false; });
  view->Print();
  EXPECT_EQ(view->RenderFlags, 0u) << "a cancelled print leaves the chart alone";
  platform::SetPrintDialogResponder([pdf](const std::vector<std::string>&, platform::PrintChoice* choice) {
    *choice = {"", pdf};
    return true;
  });
  view->Print();
  EXPECT_EQ(view->RenderFlags, kRenderPending);
  EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
  FILE* file = std::fopen(pdf.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char head[5] = {};
  EXPECT_EQ(std::fread(head, 1, 4, file), 4u);
  std::fclose(file);
  EXPECT_STREQ(head, "%PDF");
}

// The printout takes the window as it shows: the quote panel, a window of
// its own over the chart, with its rows, not the chart's empty frame there.
TEST_F(PrintChartTest, ThePrintedPictureHoldsTheQuotePanel) {
  TDrawView* view = OpenChart(STKPTR(kxtest::kFutures, 0, 0), 700, 400);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Panel1->Visible());
  ASSERT_TRUE(platform::testing::PumpUntilPainted(view->Panel1->Handle()));
  RECT window{}, panel{};
  GetWindowRect(view->Handle(), &window);
  GetWindowRect(view->Panel1->Handle(), &panel);
  const int W = window.right - window.left;
  const std::vector<uint32_t> pixels = CaptureWindowAsDrawn(view->Handle(), W, window.bottom - window.top);
  ASSERT_FALSE(pixels.empty());
  // The panel's own picture (its rows; the detail grid is a window of its
  // own again): its ink, the pixels not of its background, is in the capture.
  const platform::testing::WindowImage shown = platform::testing::GrabWindow(view->Panel1->Handle());
  const COLORREF background = shown.Pixel(shown.width / 2, shown.height - 1);
  int ink = 0, captured = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.Pixel(x, y) == background) continue;
      const uint32_t p = pixels[static_cast<size_t>(panel.top - window.top + y) * W + (panel.left - window.left + x)];
      captured += RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == shown.Pixel(x, y);
      ++ink;
    }
  }
  EXPECT_GT(ink, 200) << "the panel shows its rows";
  EXPECT_GE(captured, ink * 9 / 10) << captured << " of " << ink;
}

// The printout is what the chart draws, not the screen at its place: a
// stay-on-top window over its left part and the screen's edge through its
// right part leave the chart's own pixels in the picture.
TEST_F(PrintChartTest, ThePrintedPictureIsTheChartsOwnWhateverLiesOverIt) {
  TDrawView* view = OpenChart(STKPTR(kxtest::kFutures, 0, 0), 700, 400);
  ASSERT_NE(view, nullptr);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  host->SetBounds(screenWidth - 400, 0, 700, 400);
  TForm cover(nullptr);
  cover.SetBorderStyle(bsNone);
  cover.SetFormStyle(fsStayOnTop);
  cover.SetColor(static_cast<TColor>(RGB(255, 0, 255)));
  cover.SetBounds(screenWidth - 400, 0, 200, 400);
  cover.Show();
  Settle();
  ASSERT_TRUE(platform::testing::PumpUntilPainted(cover.Handle()));
  RECT window{}, panel{};
  GetWindowRect(view->Handle(), &window);
  GetWindowRect(view->Panel1->Handle(), &panel);
  const int W = window.right - window.left, H = window.bottom - window.top;
  const std::vector<uint32_t> pixels = CaptureWindowAsDrawn(view->Handle(), W, H);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(W) * H);
  const platform::testing::WindowImage drawn = platform::testing::GrabWindow(view->Handle());
  ASSERT_EQ(drawn.width, W);
  int differing = 0, covered = 0, beyond = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const POINT on{window.left + x, window.top + y};
      if (PtInRect(&panel, on)) continue;  // the panel's own window: the test above
      const uint32_t p = pixels[static_cast<size_t>(y) * W + x];
      differing += RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) != drawn.Pixel(x, y);
      covered += on.x < screenWidth - 200;
      beyond += on.x >= screenWidth;
    }
  }
  ASSERT_GT(covered, 0);
  ASSERT_GT(beyond, 0);
  EXPECT_EQ(differing, 0) << "pixels of the picture that the chart did not draw";
}

}  // namespace
