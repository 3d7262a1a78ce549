/*
 * Lines are built from single pixels: both ends in the full colour and, on slanted lines, two
 * mixed pixels for each step along the longer axis. DrawAntialiasedCircle chains such lines. Blend
 * reads back what the device context shows, so the background has to be painted first.
 */
#include "controls/faces/antialiased_drawing.h"

#include <cstdint>
#include <utility>

namespace {

constexpr uint32_t kErrorModulus = 65536;

int Luma(COLORREF c) { return 299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c); }

// Blends the pixel at (x, y) beside the ideal line with weight w. On a
// background lighter than the line the near pixel takes 255 - w of the
// line colour and the far one w; on a darker one (or one as light) the
// weights swap.
void Blend(HDC dc, int x, int y, COLORREF line, int lineLuma, int w, bool nearPixel) {
  COLORREF present = GetPixel(dc, x, y);
  // GetPixel gives CLR_INVALID outside the clipping region, where there is nothing to mix with.
  if (present == CLR_INVALID) return;
  bool darker = lineLuma >= Luma(present);
  // Each channel moves from the darker of its two values towards the lighter by t, so k swaps with
  // the order of brightness. With w = 64 a black line on white leaves the near pixel at about 64,
  // and a white line on black at about 191.
  int k = nearPixel == darker ? 255 - w : w;
  double t = k / 255.0;
  auto channel = [t](int l, int p) { return p > l ? static_cast<int>(l + t * (p - l)) : static_cast<int>(p + t * (l - p)); };
  SetPixel(dc, x, y,
           RGB(channel(GetRValue(line), GetRValue(present)), channel(GetGValue(line), GetGValue(present)),
               channel(GetBValue(line), GetBValue(present))));
}

}  // namespace

void DrawAntialiasedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  if (y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  SetPixel(dc, x0, y0, colour);
  int64_t dx = static_cast<int64_t>(x1) - x0;
  int step = 1;
  if (dx < 0) {
    dx = -dx;
    step = -1;
  }
  int64_t dy = static_cast<int64_t>(y1) - y0;
  if (dy == 0 || dx == 0 || dx == dy) {
    int64_t count = dy == 0 ? dx : dy;
    for (int64_t i = 0; i < count; ++i) {
      if (dy != 0) ++y0;
      if (dx != 0) x0 += step;
      SetPixel(dc, x0, y0, colour);
    }
    return;
  }
  int lineLuma = Luma(colour);
  uint32_t error = 0;
  if (dy > dx) {
    // The error is a 16-bit fraction of a pixel. As dx < dy, add stays below 65536, so a sum that
    // wraps is smaller than the old error and marks a sideways step. From (0, 0) to (1, 4) add is
    // 16384, and the three inner rows get w = 64, 128 and 192.
    auto add = static_cast<uint32_t>((dx * kErrorModulus) / dy);
    for (int64_t i = 0; i + 1 < dy; ++i) {
      uint32_t next = (error + add) % kErrorModulus;
      if (next <= error) x0 += step;
      error = next;
      ++y0;
      int w = static_cast<int>(error >> 8);
      Blend(dc, x0, y0, colour, lineLuma, w, true);
      Blend(dc, x0 + step, y0, colour, lineLuma, w, false);
    }
  } else {
    auto add = static_cast<uint32_t>((dy * kErrorModulus) / dx);
    for (int64_t i = 0; i + 1 < dx; ++i) {
      uint32_t next = (error + add) % kErrorModulus;
      if (next <= error) ++y0;
      error = next;
      x0 += step;
      int w = static_cast<int>(error >> 8);
      Blend(dc, x0, y0, colour, lineLuma, w, true);
      Blend(dc, x0, y0 + 1, colour, lineLuma, w, false);
    }
  }
  SetPixel(dc, x1, y1, colour);
}

void DrawAntialiasedCircle(HDC dc, int cx, int cy, int r, COLORREF colour) {
  int e = static_cast<int>(0.75 * r + 0.5);
  int g = static_cast<int>(0.433 * r + 0.5);
  const POINT vertices[12] = {{cx + r, cy}, {cx + e, cy - g}, {cx + g, cy - e}, {cx, cy - r},
                              {cx - g, cy - e}, {cx - e, cy - g}, {cx - r, cy}, {cx - e, cy + g},
                              {cx - g, cy + e}, {cx, cy + r}, {cx + g, cy + e}, {cx + e, cy + g}};
  for (int i = 0; i < 12; ++i) {
    const POINT& a = vertices[i];
    const POINT& b = vertices[(i + 1) % 12];
    DrawAntialiasedLine(dc, a.x, a.y, b.x, b.y, colour);
  }
}
