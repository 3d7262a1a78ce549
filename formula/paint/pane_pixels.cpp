/*
 * Writes columns, rows, dots and inverted squares straight into a surface's pixels. The dot shapes
 * are put together from the row and column fills and single pixels, so clipping at the surface
 * edges happens in those and the shapes need no checks of their own.
 */
#include "formula/paint/pane_pixels.h"

#include <algorithm>

#include "formula/paint/paint_tools.h"
#include "formula/language/variable.h"

namespace {
constexpr int kDotRadius = 2;
}  // namespace

void FillPixelColumn(EDibBitmap* surface, int x, int y0, int y1, COLORREF color) {
  if (!surface || x < 0 || x >= surface->GetWidth()) return;
  // Ordering comes before clipping, so a column wholly above the surface, such as -5 to -2, ends
  // up as 0 to -2 and returns before a pointer is formed.
  const int from = std::max(std::min(y0, y1), 0);
  const int to = std::min(std::max(y0, y1), surface->GetHeight() - 1);
  if (from > to) return;
  // Rows are stored bottom-up: each row further down lies one stride lower.
  BYTE* p = surface->GetBits() + surface->PixelOffset(x, from);
  for (int y = from; y <= to; ++y, p -= surface->GetStride()) {
    p[0] = GetBValue(color);
    p[1] = GetGValue(color);
    p[2] = GetRValue(color);
  }
}

void FillPixelRow(EDibBitmap* surface, int x0, int x1, int y, COLORREF color) {
  if (!surface || y < 0 || y >= surface->GetHeight()) return;
  const int from = std::max(std::min(x0, x1), 0);
  const int to = std::min(std::max(x0, x1), surface->GetWidth() - 1);
  for (int x = from; x <= to; ++x) SetDibPixel(surface, x, y, color);
}

void PaintPointDot(EDibBitmap* surface, int style, int x, int y, int thickness, COLORREF color) {
  switch (style) {
    case kStyleCircleDot:
      // Four three-pixel sides at distance 2 leave the corners of the 5 x 5 square open, which
      // makes the ring look round.
      FillPixelRow(surface, x - 1, x + 1, y - kDotRadius, color);
      FillPixelRow(surface, x - 1, x + 1, y + kDotRadius, color);
      FillPixelColumn(surface, x - kDotRadius, y - 1, y + 1, color);
      FillPixelColumn(surface, x + kDotRadius, y - 1, y + 1, color);
      break;
    case kStyleCrossDot:
      for (int i = 0; i <= 2 * kDotRadius; ++i) {
        SetDibPixel(surface, x - kDotRadius + i, y - kDotRadius + i, color);
        SetDibPixel(surface, x - kDotRadius + i, y + kDotRadius - i, color);
      }
      break;
    case kStylePointDot:
      for (int row = 0; row < thickness; ++row) {
        // An even side leans left and up: thickness 2 covers x - 1 and x, thickness 3 covers x - 1
        // to x + 1.
        FillPixelRow(surface, x - thickness / 2, x - thickness / 2 + thickness - 1, y - thickness / 2 + row, color);
      }
      break;
    default:
      break;
  }
}

void InvertSelectionMark(EDibBitmap* surface, int x, int y) {
  // Each pixel is inverted once, so a second call at the same place restores the picture.
  for (int row = y - kDotRadius; row <= y + kDotRadius; ++row) {
    for (int column = x - kDotRadius; column <= x + kDotRadius; ++column) InvertDibPixel(surface, column, row);
  }
}
