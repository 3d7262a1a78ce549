// A pane of 20 daily slots on an in-memory black surface, a white line
// colour, and helpers to place a figure and compare pictures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/drawing/edib_bitmap.h"
#include "marketdata/theme.h"
#include "techchart/lines/line.h"

namespace kxtest {

constexpr COLORREF kLineBackground = RGB(0, 0, 0);
constexpr COLORREF kLineWhite = RGB(255, 255, 255);

class LineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < kThemeColors; ++i) gColorTable[i] = RGB(10 + i, 20 + i, 30 + i);
    gColorTable[0] = kLineBackground;
    gColorTable[1] = RGB(0, 200, 0);
    gColorTable[2] = RGB(220, 0, 0);
    gColorTable[34] = kLineWhite;
    for (int i = 0; i < 20; ++i) times.push_back(MakePackTime(2026, 11, 2 + i));
    ASSERT_TRUE(surface.Create(nullptr, 400, 300));
    Clear();
  }
  // Plot (40, 20)-(360, 280), 20 slots of 16 pixels, values 0..260 (1 px per unit).
  void Bind(TLine& line, int first = 0, int visible = 20) {
    line.context.Bind(0, STKPTR(), times.data(), static_cast<DWORD>(times.size()), nullptr, 0, first, visible,
                      RECT{40, 20, 360, 280}, 0, 260, 12, 4);
  }
  void Clear() {
    for (int y = 0; y < surface.GetHeight(); ++y)
      for (int x = 0; x < surface.GetWidth(); ++x) SetDibPixel(&surface, x, y, kLineBackground);
  }
  std::unique_ptr<TLine> Make(int code) {
    std::unique_ptr<TLine> line(CreateLineTool(code));
    EXPECT_TRUE(line) << code;
    if (line) Bind(*line);
    return line;
  }
  // Places the figure by a press at a and a release at b.
  void Place(TLine& line, POINT a, POINT b) {
    ASSERT_TRUE(line.Click(a.x, a.y, dc()));
    if (line.anchorCount == 2) {
      line.Track(b.x, b.y, dc());
      ASSERT_TRUE(line.Click(b.x, b.y, dc()));
    }
    ASSERT_EQ(line.state, 1);
  }
  HDC dc() const { return surface.GetDC(); }
  std::vector<BYTE> Picture() const {
    return std::vector<BYTE>(surface.GetBits(), surface.GetBits() + surface.GetImageSize());
  }
  COLORREF Pixel(int x, int y) const {
    BYTE r, g, b;
    GetDibPixel(&surface, x, y, r, g, b);
    return RGB(r, g, b);
  }
  int CountLit(int left = 0, int top = 0, int right = 400, int bottom = 300) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += Pixel(x, y) != kLineBackground;
    return n;
  }

  std::vector<PACKTIME> times;
  EDibBitmap surface;
};

}  // namespace kxtest
