#include "foundation/drawing/aa_line.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// Luma weights per mille, as in the broadcast standard.
constexpr int kRedLuma = 299;
constexpr int kGreenLuma = 587;
constexpr int kBlueLuma = 114;
constexpr int kFullWeight = 255;

int Luma(int red, int green, int blue) { return red * kRedLuma + green * kGreenLuma + blue * kBlueLuma; }

BYTE Mix(BYTE a, BYTE b, int weight) {
  const int lo = a < b ? a : b;
  const int hi = a < b ? b : a;
  return static_cast<BYTE>(lo + weight * (hi - lo) / kFullWeight);
}

class LinePainter {
 public:
  LinePainter(EDibBitmap* bitmap, COLORREF color)
      : bitmap_(bitmap),
        red_(GetRValue(color)),
        green_(GetGValue(color)),
        blue_(GetBValue(color)),
        luma_(Luma(red_, green_, blue_)),
        color_(color) {}

  void Set(int x, int y) { SetDibPixel(bitmap_, x, y, color_); }

  // `weight` is the share of the lighter colour of each channel when the line
  // is the darker of the two, and of the darker one otherwise.
  void Blend(int x, int y, int weight) {
    if (bitmap_->PixelOffset(x, y) < 0) return;
    BYTE red, green, blue;
    GetDibPixel(bitmap_, x, y, red, green, blue);
    const int w = luma_ < Luma(red, green, blue) ? weight : kFullWeight - weight;
    SetDibPixel(bitmap_, x, y, RGB(Mix(red_, red, w), Mix(green_, green, w), Mix(blue_, blue, w)));
  }

 private:
  EDibBitmap* bitmap_;
  BYTE red_, green_, blue_;
  int luma_;
  COLORREF color_;
};

}  // namespace

void DrawLineAntialiased(EDibBitmap* bitmap, int x0, int y0, int x1, int y1, COLORREF color) {
  if (!bitmap || !bitmap->GetBitmap()) return;
  if (y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  LinePainter painter(bitmap, color);
  painter.Set(x0, y0);

  const int xStep = x1 >= x0 ? 1 : -1;
  const int dx = std::abs(x1 - x0);
  const int dy = y1 - y0;
  if (dy == 0 || dx == 0 || dx == dy) {
    const int steps = dx > dy ? dx : dy;
    const int stepX = dx == 0 ? 0 : xStep;
    const int stepY = dy == 0 ? 0 : 1;
    for (int i = 1; i <= steps; ++i) painter.Set(x0 + i * stepX, y0 + i * stepY);
    return;
  }

  // The error accumulator is a 16-bit fraction of a pixel; its wrapping
  // moves the line one step along the minor axis, and its high byte weights
  // the two pixels that straddle the line.
  uint16_t error = 0;
  int x = x0;
  int y = y0;
  if (dx < dy) {
    const uint16_t adjust = static_cast<uint16_t>((static_cast<uint32_t>(dx) << 16) / static_cast<uint32_t>(dy));
    for (int i = 1; i < dy; ++i) {
      const uint16_t before = error;
      error = static_cast<uint16_t>(error + adjust);
      if (error < before) x += xStep;
      ++y;
      const int weight = error >> 8;
      painter.Blend(x, y, weight);
      painter.Blend(x + xStep, y, kFullWeight - weight);
    }
  } else {
    const uint16_t adjust = static_cast<uint16_t>((static_cast<uint32_t>(dy) << 16) / static_cast<uint32_t>(dx));
    for (int i = 1; i < dx; ++i) {
      const uint16_t before = error;
      error = static_cast<uint16_t>(error + adjust);
      if (error < before) ++y;
      x += xStep;
      const int weight = error >> 8;
      painter.Blend(x, y, weight);
      painter.Blend(x, y + 1, kFullWeight - weight);
    }
  }
  painter.Set(x1, y1);
}
