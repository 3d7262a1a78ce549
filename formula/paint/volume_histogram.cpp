// The volume-by-price histogram of SSL_ZETOINTERNAL outputs: visible volume
// summed per value band, drawn as translucent bars from the pane's right edge.
#include <algorithm>
#include <cmath>
#include <vector>

#include "formula/paint/output_painter.h"
#include "formula/paint/paint_tools.h"

namespace {

// Neighbouring bars start 15 pixels apart, which also fixes how many price bands fit in a pane.
constexpr int kRowPitch = 15;
constexpr int kRowHeight = 10;
constexpr int kRowGap = 6;  // from the top of a row's band to its bar
constexpr int kMaxRows = 128;
constexpr double kMinVolume = 0.01;
constexpr int kAlpha = 72;
constexpr int kOpaque = 255;

// Blends `color` over the pixels [left, right) x [top, bottom) of the surface.
void BlendRect(EDibBitmap* surface, int left, int top, int right, int bottom, COLORREF color) {
  // Clipping comes first because the loops write straight to the pixel memory; a rectangle wholly
  // outside leaves an empty loop range.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, surface->GetWidth());
  bottom = std::min(bottom, surface->GetHeight());
  // Blue, green, red, matching the order of the bytes written to each pixel.
  const int channels[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
  for (int y = top; y < bottom; ++y) {
    BYTE* p = surface->GetBits() + surface->PixelOffset(left, y);
    for (int x = left; x < right; ++x, p += EDibBitmap::kBytesPerPixel) {
      // Adding kOpaque / 2 rounds to nearest: a channel of 255 over 0 gives (18360 + 127) / 255 =
      // 72.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>((channels[c] * kAlpha + p[c] * (kOpaque - kAlpha) + kOpaque / 2) / kOpaque);
    }
  }
}

}  // namespace

void PaintVolumeHistogram(const OutputPaint& paint, const CZtIndexVariable& output) {
  const RECT& pane = paint.view.pane;
  // A plot 100 pixels high gets 6 rows; the clamp keeps at least one, so the division below and
  // max_element have something to work on.
  const int rows = std::clamp(PlotHeight(pane) / kRowPitch, 1, kMaxRows);
  const double band = (paint.maximum - paint.minimum) / rows;
  // Written as a negation so that NaN is refused along with zero and negative bands.
  if (!(band > 0) || !std::isfinite(band)) return;
  std::vector<double> sums(static_cast<size_t>(rows), 0.0);
  for (int d = paint.visible.first; d < paint.visible.end; ++d) {
    const int bar = paint.visible.At(d);
    double value = 0;
    if (!FiniteValue(output, bar, value) || !std::isfinite(paint.view.bars[bar].volume)) continue;
    // With minimum 10 and band 2, a value of 15 falls in row 2. The row is compared as a double
    // before the cast, since converting an out-of-range double to an integer is undefined.
    const double row = std::floor((value - paint.minimum) / band);
    if (row >= 0 && row < rows) sums[static_cast<size_t>(row)] += paint.view.bars[bar].volume;
  }
  const double largest = *std::max_element(sums.begin(), sums.end());
  if (!(largest > kMinVolume)) return;
  const int right = pane.right - 1;
  const COLORREF color = ThemeColor(kHistogramEntry);
  for (int r = 0; r < rows; ++r) {
    // The fullest row spans the pane's width less 2 pixels, and half its volume gives half the
    // length; an empty row has left equal to right and draws nothing.
    const int left = SaturateToInt(right - (pane.right - pane.left - 2) / largest * sums[static_cast<size_t>(r)]);
    // Row 0 holds the lowest values: at the bottom normally, at the top when the scale is
    // reversed.
    const int top = paint.map.reversed ? pane.bottom - (rows - r) * kRowPitch - 1
                                       : pane.top + kPaneTitleHeight + (rows - r - 1) * kRowPitch + kRowGap;
    BlendRect(paint.surface, left, top, right, top + kRowHeight, color);
  }
}
