// Helpers of the painting tests: a test colour scheme, a pane over a bar
// fixture on a headless surface, and pixel queries.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/drawing/edib_bitmap.h"
#include "foundation/files/file_io.h"
#include "formula/paint/pane_view.h"
#include "formula/paint/paint_settings.h"
#include "formula/evaluation/tests/formula_fixture.h"
#include "marketdata/theme.h"

namespace kxtest {

constexpr COLORREF kBackground = RGB(0, 0, 0);
constexpr COLORREF kFalling = RGB(0, 200, 0);
constexpr COLORREF kRising = RGB(220, 0, 0);
constexpr COLORREF kHistogram = RGB(0, 0, 250);
constexpr COLORREF kGrid = RGB(90, 90, 90);
constexpr COLORREF kPaneText = RGB(200, 200, 0);
constexpr COLORREF kBaseRow = RGB(0, 120, 200);
constexpr COLORREF kMarkerText = RGB(240, 120, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

inline void SetPaintTheme() {
  for (int i = 0; i < kThemeColors; ++i) gColorTable[i] = RGB(10 + i, 20 + i, 30 + i);
  gColorTable[0] = kBackground;
  gColorTable[1] = kFalling;
  gColorTable[2] = kRising;
  gColorTable[4] = kHistogram;
  gColorTable[11] = kGrid;
  gColorTable[12] = kPaneText;
  gColorTable[28] = kBaseRow;
  gColorTable[42] = kMarkerText;
  // A size drawn unsmoothed, so that the text has pixels of its exact colour.
  gFontTable[5] = FONTREC{0, "", -12};
  SetKLineMode(0);
  SetAntiAlias(true);
}

using Pixels = std::set<std::pair<int, int>>;

// Pixels of the rectangle [left, right) x [top, bottom).
inline Pixels RectPixels(int left, int top, int right, int bottom) {
  Pixels pixels;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) pixels.insert({x, y});
  }
  return pixels;
}

// The one-pixel border of [left, right) x [top, bottom).
inline Pixels FramePixels(int left, int top, int right, int bottom) {
  Pixels pixels;
  for (const auto& p : RectPixels(left, top, right, bottom)) {
    if (p.first == left || p.first == right - 1 || p.second == top || p.second == bottom - 1) pixels.insert(p);
  }
  return pixels;
}

// A pane of 100 plot pixels (rows 17-116 below a title band) at the surface's
// left, over bars painted 6 pixels wide with a gap of 2: visible bar i spans
// x 2 + 8i .. 7 + 8i, centre 5 + 8i. With the range [0, 100] value v lies at
// y 117 - v.
class PaneFixture : public testing::Test {
 protected:
  static constexpr int kWidth = 120;
  static constexpr int kHeight = 140;

  void SetUp() override {
    SetPaintTheme();
    ASSERT_TRUE(surface.Create(nullptr, kWidth, kHeight));
    Clear();
    UseBars(MakeBars({50, 60, 40, 70, 30, 55, 65, 45, 35, 52}, {45, 65, 45, 60, 40, 50, 60, 50, 30, 52}));
    view.pane = RECT{0, 0, 100, 117};
    view.barWidth = 6;
    view.gap = 2;
    view.firstVisible = 0;
    view.visibleCount = 10;
  }
  void TearDown() override {
    if (HasFailure()) Save();
  }

  void UseBars(std::vector<BARDATA> series) {
    bars = std::move(series);
    times.clear();
    for (const BARDATA& bar : bars) times.push_back(bar.time);
    view.bars = bars.data();
    view.barCount = static_cast<int>(bars.size());
    view.chartTimes = times.data();
    view.chartBarCount = static_cast<int>(times.size());
  }

  // Compiles and calculates the formula over the bars.
  void Build(const std::string& formula) {
    ASSERT_TRUE(index.Compile(formula.c_str())) << index.ErrorMessage() << " in " << formula;
    index.Calculate(nullptr, 0, 0, &instrument, bars.data(), static_cast<DWORD>(bars.size()), false, false);
  }

  void PaintRange(double minimum, double maximum, bool reversed = false) {
    index.Paint(&surface, view, minimum, maximum, reversed, false, true);
  }

  void Clear(COLORREF color = kBackground) {
    for (int y = 0; y < surface.GetHeight(); ++y) {
      for (int x = 0; x < surface.GetWidth(); ++x) SetDibPixel(&surface, x, y, color);
    }
  }

  COLORREF Pixel(int x, int y) const {
    BYTE r, g, b;
    GetDibPixel(&surface, x, y, r, g, b);
    return RGB(r, g, b);
  }

  // The pixels of `color` inside [left, right) x [top, bottom), default the
  // whole surface.
  Pixels PixelsOf(COLORREF color, RECT region = RECT{0, 0, 0, 0}) const {
    if (IsRectEmpty(&region)) region = RECT{0, 0, surface.GetWidth(), surface.GetHeight()};
    Pixels pixels;
    for (int y = region.top; y < region.bottom; ++y) {
      for (int x = region.left; x < region.right; ++x) {
        if (Pixel(x, y) == color) pixels.insert({x, y});
      }
    }
    return pixels;
  }

  // Pixels that are not the background.
  Pixels Ink(RECT region = RECT{0, 0, 0, 0}) const {
    if (IsRectEmpty(&region)) region = RECT{0, 0, surface.GetWidth(), surface.GetHeight()};
    Pixels pixels;
    for (int y = region.top; y < region.bottom; ++y) {
      for (int x = region.left; x < region.right; ++x) {
        if (Pixel(x, y) != kBackground) pixels.insert({x, y});
      }
    }
    return pixels;
  }

  // Writes the picture as a .bmp for people to look at.
  void Save() const {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string path = std::string("paint_") + info->test_suite_name() + "_" + info->name() + ".bmp";
    BITMAPFILEHEADER head{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    head.bfSize = head.bfOffBits + static_cast<DWORD>(surface.GetImageSize());
    BITMAPINFOHEADER infoHeader{
        sizeof(BITMAPINFOHEADER), surface.GetWidth(), surface.GetHeight(), 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const int file = FileOpen(path.c_str(), "wb");
    if (file < 0) return;
    EXPECT_TRUE(FileWrite(file, &head, sizeof head, 1));
    EXPECT_TRUE(FileWrite(file, &infoHeader, sizeof infoHeader, 1));
    EXPECT_TRUE(FileWrite(file, surface.GetBits(), surface.GetImageSize(), 1));
    FileClose(file);
  }

  EDibBitmap surface;
  std::vector<BARDATA> bars;
  std::vector<PACKTIME> times;
  IndexPaneView view;
  STKNAME instrument = MakeInstrument();
  CZtIndex index;
};

inline std::string Describe(const Pixels& pixels) {
  std::string text;
  for (const auto& p : pixels) text += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
  return text;
}

}  // namespace kxtest
