// CZtIndexDraw::PaintAtBar: one drawing at one visible bar.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formula/paint/drawing_pictures.h"
#include "formula/language/indicator.h"
#include "formula/paint/paint_settings.h"
#include "formula/paint/paint_tools.h"
#include "formula/paint/pane_pixels.h"
#include "formula/paint/pane_view.h"

namespace {

constexpr COLORREF kIconTransparent = RGB(255, 0, 255);
constexpr COLORREF kWhite = 0xFFFFFF;
// Text and numbers keep this many pixels from their anchor after it and
// before it.
constexpr int kTextPadAfter = 3;
constexpr int kTextPadBefore = 2;
constexpr int kMaxNumberDecimals = 15;
constexpr double kQuarter = 0.25;

COLORREF DrawingColor(const CZtIndexDraw& drawing) {
  // Without a colour of its own a drawing gets the inverse of the pane background: black gives
  // white, and 0xF0F0F0 gives 0x0F0F0F.
  return drawing.color != kNoDrawColor ? drawing.color : ThemeColor(kPaneBackgroundEntry) ^ kWhite;
}

// Painting reads values without checking for their arrays, so this test comes first. A kind that
// has no value arrays is refused as well.
bool NeededArraysExist(const CZtIndexDraw& drawing) {
  const int arrays = CZtIndexDraw::ValueArrayCount(drawing.kind);
  if (CZtIndexDraw::KeepsMask(drawing.kind) && !drawing.Mask()) return false;
  for (int i = 0; i < arrays; ++i) {
    if (!drawing.ValueArray(i)) return false;
  }
  return arrays > 0;
}

// Left or top of an item of `size` placed against an anchor by alignment 0-2.
int Place(int anchor, int size, DWORD alignment, bool text) {
  // Serves both axes. With anchor 100 and size 30, text under alignment 0 starts at 103 and under
  // 2 starts at 68; pictures get no padding and start at 100 and 70. Every other code centres the
  // item.
  switch (alignment) {
    case 0:
      return anchor + (text ? kTextPadAfter : 0);
    case 2:
      return anchor - size - (text ? kTextPadBefore : 0);
    default:
      return anchor - HalfDown(size);
  }
}

// The text a DRAWTEXT or DRAWNUMBER shows; DRAWNUMBER rewrites its field.
bool ItemText(CZtIndexDraw& drawing, int bar) {
  if (drawing.kind != kDrawNumber) return true;
  const double number = drawing.ValueAt(1, static_cast<DWORD>(bar));
  const double decimals = drawing.ValueAt(2, static_cast<DWORD>(bar));
  if (!std::isfinite(number)) return false;
  // Clamping comes before the cast because converting an out-of-range double to int is undefined.
  // 2.9 becomes 2, -1 becomes 0 and 20 becomes 15, while a decimals value that is not finite
  // counts as 0.
  const int places = std::isfinite(decimals) ? static_cast<int>(std::clamp(std::trunc(decimals), 0.0, double{kMaxNumberDecimals}))
                                               : 0;
  char format[16];
  // The doubled percent sign survives as a single one, so two places build the format %.2f. The
  // longest result, %.15f, fits the buffer easily.
  std::snprintf(format, sizeof format, "%%.%df", places);
  // The drawing's own text field is overwritten at each painted bar, so it holds the number
  // painted last. A number too long for the field is cut, not written past its end.
  std::snprintf(drawing.text, sizeof drawing.text, format, number);
  return true;
}

void PaintItem(CZtIndexDraw& drawing, EDibBitmap* surface, const PaneMapping& map, int chartBar, int bar) {
  const double price = drawing.ValueAt(0, static_cast<DWORD>(bar));
  if (!std::isfinite(price)) return;
  HDC dc = surface->GetDC();
  const bool text = drawing.kind == kDrawText || drawing.kind == kDrawNumber;
  SIZE size{};
  HBITMAP picture = nullptr;
  if (text) {
    if (!ItemText(drawing, bar)) return;
    // The text is measured and drawn with whatever font the caller left selected in the context,
    // so that font must not change between the two.
    GetTextExtentPoint32A(dc, drawing.text, static_cast<int>(std::strlen(drawing.text)), &size);
  } else {
    picture = DrawingPicture(drawing);
    BITMAP info{};
    // A picture that cannot be loaded or measured drops the item for this bar without affecting
    // other drawings.
    if (!picture || !GetObjectA(picture, sizeof info, &info)) return;
    size = {info.bmWidth, info.bmHeight};
  }
  const int x = map.CenterX(chartBar);
  const int y = map.Y(price);
  RECT item{};
  // The low 16 bits hold the horizontal alignment and the high bits the vertical one: 0x00010002
  // ends the item at the anchor's x and centres it on y.
  item.left = Place(x, size.cx, drawing.alignment & 0xFFFF, text);
  item.top = Place(y, size.cy, drawing.alignment >> 16, text);
  item.right = item.left + size.cx;
  item.bottom = item.top + size.cy;
  RECT clip{};
  // Only the part inside the pane is drawn. Text is cut by the clip rectangle and pictures by
  // copying a smaller piece.
  if (IntersectRect(&clip, &item, &map.pane)) {
    const COLORREF color = DrawingColor(drawing);
    if (text) {
      const COLORREF oldColor = SetTextColor(dc, color);
      const int oldMode = SetBkMode(dc, TRANSPARENT);
      ExtTextOutA(dc, item.left, item.top, ETO_CLIPPED, &clip, drawing.text,
                  static_cast<UINT>(std::strlen(drawing.text)), nullptr);
      SetBkMode(dc, oldMode);
      SetTextColor(dc, oldColor);
    } else {
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, picture);
      const int width = clip.right - clip.left;
      const int height = clip.bottom - clip.top;
      if (drawing.kind == kDrawIcon) {
        // Source and target have the same size, so nothing is stretched, and pixels of the key
        // colour are left out so that the chart shows through. If the item starts at -5 and the
        // pane at 0, copying begins at source column 5.
        TransparentBlt(dc, clip.left, clip.top, width, height, source, clip.left - item.left, clip.top - item.top, width,
                       height, kIconTransparent);
      } else {
        BitBlt(dc, clip.left, clip.top, width, height, source, clip.left - item.left, clip.top - item.top, SRCCOPY);
      }
      SelectObject(source, old);
      DeleteDC(source);
    }
  }
  // The small block around the anchor belongs to DRAWTEXT alone and does not depend on the clip
  // test, so it is tried even when the text itself lies outside the pane.
  if (drawing.kind == kDrawText) {
    for (int row = y - 1; row <= y + 1; ++row) FillPixelRow(surface, x - 1, x + 1, row, DrawingColor(drawing));
  }
}

// Bresenham's line, both ends included, an exact midpoint moving on; each
// pixel inside columns [first, first + extent.size()) widens its column's span.
struct ColumnSpan {
  int low = 0;
  int high = -1;
  bool used = false;
};

void SpanLine(int x0, int y0, int x1, int y1, int first, std::vector<ColumnSpan>& spans) {
  // The differences, the error and its double are 64-bit, so even far-apart end points cannot
  // overflow them.
  const int64_t dx = std::llabs(int64_t{x1} - x0);
  const int64_t dy = -std::llabs(int64_t{y1} - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int64_t error = dx + dy;
  int x = x0;
  int y = y0;
  for (;;) {
    const int64_t column = int64_t{x} - first;
    // The walk covers the whole line, but only pixels in the requested columns are recorded. This
    // keeps the slope true for a line that starts outside the surface.
    if (column >= 0 && column < static_cast<int64_t>(spans.size())) {
      ColumnSpan& span = spans[static_cast<size_t>(column)];
      // The first pixel in a column sets both ends of the span and later ones widen it. The flag
      // is needed because 0 is a valid row and cannot mark an empty span.
      if (!span.used || y < span.low) span.low = y;
      if (!span.used || y > span.high) span.high = y;
      span.used = true;
    }
    if (x == x1 && y == y1) break;
    // Both tests use this one value, taken before either step, so x and y can move together. From
    // (0,0) to (2,1) the error starts at 1 and its double is 2, which passes both tests: the next
    // pixel is (1,1), then (2,1).
    const int64_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void PaintFill(const CZtIndexDraw& drawing, EDibBitmap* surface, const PaneMapping& map, int chartBar,
               int previousChartBar, int bar, int previousBar) {
  const double a0 = drawing.ValueAt(0, static_cast<DWORD>(previousBar));
  const double b0 = drawing.ValueAt(1, static_cast<DWORD>(previousBar));
  const double a1 = drawing.ValueAt(0, static_cast<DWORD>(bar));
  const double b1 = drawing.ValueAt(1, static_cast<DWORD>(bar));
  // All four corners are needed, so one undefined value leaves the stretch between the two bars
  // empty.
  if (!std::isfinite(a0) || !std::isfinite(b0) || !std::isfinite(a1) || !std::isfinite(b1)) return;
  const int x0 = map.CenterX(previousChartBar);
  const int x1 = map.CenterX(chartBar);
  // Only the columns on the surface are kept.
  const int first = std::max(std::min(x0, x1), 0);
  const int last = std::min(std::max(x0, x1), surface->GetWidth() - 1);
  if (first > last) return;
  // One span per surface column, so the memory is bounded by the surface width and not by the
  // distance between the bars.
  std::vector<ColumnSpan> spans(static_cast<size_t>(last - first + 1));
  SpanLine(x0, map.Y(a0), x1, map.Y(a1), first, spans);
  // Both edges widen the same spans, so it does not matter which is on top or whether they cross.
  // A column with one edge at rows 40 to 42 and the other at 60 is filled from 40 to 60.
  SpanLine(x0, map.Y(b0), x1, map.Y(b1), first, spans);
  const COLORREF color = DrawingColor(drawing);
  for (size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].used) FillPixelColumn(surface, first + static_cast<int>(i), spans[i].low, spans[i].high, color);
  }
}

// A flat bar or a rectangle between (left, top) and (right, bottom), bottom
// excluded: a pixel or a row when one row tall, a column when zero wide.
void PaintBody(EDibBitmap* surface, int left, int top, int right, int bottom, COLORREF color, bool filled) {
  // The line branches draw with the pen selected in the context, so the caller must have selected
  // one in this colour first.
  HDC dc = surface->GetDC();
  // Callers pass the last row plus one as bottom. A body lying wholly on row 50 arrives as 50 and
  // 51 and is drawn flat.
  if (top + 1 >= bottom) {
    if (left == right) {
      SetDibPixel(surface, left, top, color);
    } else {
      PenLine(dc, left, top, right, top);
    }
  } else if (left == right) {
    PenLine(dc, left, top, left, bottom);
  } else {
    PaintCornerRect(dc, left, top, right, bottom, color, filled);
  }
}

void PaintStickLine(const CZtIndexDraw& drawing, EDibBitmap* surface, const PaneMapping& map, int chartBar, int bar) {
  double v[4];
  for (int i = 0; i < 4; ++i) {
    v[i] = drawing.ValueAt(i, static_cast<DWORD>(bar));
    if (!std::isfinite(v[i])) return;
  }
  const double offset = map.SlotOffset(chartBar);
  // The third value is a width in quarters of the bar width, centred in the slot. With a bar width
  // of 8, a value of 4 starts at the slot offset and is 8 wide, and 2 starts 2 pixels in and is 4
  // wide. A value of 0 leaves left equal to right, which draws a single column. Clamping keeps a
  // huge value from overflowing the additions.
  const int left = std::clamp(SaturateToInt(offset + map.barWidth * (1 - v[2] * kQuarter) * 0.5), -kFarPixels,
                              kFarPixels) +
                   map.pane.left;
  const int right = left + std::clamp(SaturateToInt(map.barWidth * v[2] * kQuarter), -kFarPixels, kFarPixels);
  const int y1 = map.Y(v[0]);
  const int y2 = map.Y(v[1]);
  const COLORREF color = DrawingColor(drawing);
  ScopedSelect pen(surface->GetDC(), CreatePen(PS_SOLID, 1, color));
  // Rows grow downwards and the two prices may come in either order, so they are sorted here. A
  // fourth value of 0 asks for a filled body and any other for an outline.
  PaintBody(surface, left, std::min(y1, y2), right, std::max(y1, y2) + 1, color, v[3] == 0);
}

void PaintKLine(const CZtIndexDraw& drawing, EDibBitmap* surface, const PaneMapping& map, int chartBar, int bar) {
  const double high = drawing.ValueAt(0, static_cast<DWORD>(bar));
  const double open = drawing.ValueAt(1, static_cast<DWORD>(bar));
  const double low = drawing.ValueAt(2, static_cast<DWORD>(bar));
  const double close = drawing.ValueAt(3, static_cast<DWORD>(bar));
  if (!std::isfinite(high) || !std::isfinite(open) || !std::isfinite(low) || !std::isfinite(close)) return;
  // An unchanged bar, with open equal to close, counts as rising and takes the rising colour and
  // fill rule.
  const bool falling = open > close;
  const COLORREF color = drawing.color != kNoDrawColor ? drawing.color
                                                       : ThemeColor(falling ? kFallingEntry : kRisingEntry);
  const int left = map.SlotLeft(chartBar);
  const int right = map.SlotRight(chartBar);
  const int top = std::min(map.Y(open), map.Y(close));
  const int bottom = std::max(map.Y(open), map.Y(close)) + 1;
  {
    ScopedSelect pen(surface->GetDC(), CreatePen(PS_SOLID, 1, color));
    // Falling bodies are filled in every mode, rising ones just in mode 0.
    PaintBody(surface, left, top, right, bottom, color, falling || GetKLineMode() == 0);
  }
  const int mid = HalfDown(left + right);
  const int yHigh = map.Y(high);
  const int yLow = map.Y(low);
  // A wick is drawn only where it leaves the body and shares the body's edge row. With open at row
  // 40, close at 30 and low at 45, the body covers rows 30 to 40 and the lower wick runs from 40
  // to 45.
  if (yHigh != top) FillPixelColumn(surface, mid, yHigh, top, color);
  if (yLow != bottom - 1) FillPixelColumn(surface, mid, bottom - 1, yLow, color);
}

void PaintPartLine(const CZtIndexDraw& drawing, EDibBitmap* surface, const PaneMapping& map, int chartBar,
                   int previousChartBar, int bar, int previousBar) {
  const double price = drawing.ValueAt(0, static_cast<DWORD>(bar));
  if (!std::isfinite(price)) return;
  const COLORREF color = DrawingColor(drawing);
  // A point style marks this bar alone, so it is handled before the previous bar is needed and
  // works on the first bar too.
  if (drawing.pointStyle != 0) {
    PaintPointDot(surface, drawing.pointStyle, map.CenterX(chartBar), map.Y(price), drawing.lineThick, color);
    return;
  }
  if (previousChartBar < 0 || previousBar < 0) return;
  const double before = drawing.ValueAt(0, static_cast<DWORD>(previousBar));
  if (!std::isfinite(before)) return;
  HDC dc = surface->GetDC();
  ScopedSelect pen(dc, CreatePen(PS_SOLID, drawing.lineThick, color));
  PenLine(dc, map.CenterX(previousChartBar), map.Y(before), map.CenterX(chartBar), map.Y(price));
}

}  // namespace

void CZtIndexDraw::PaintAtBar(EDibBitmap* surface, const PaneMapping& map, int chartBar, int previousChartBar,
                              int indicatorBar, int previousIndicatorBar) {
  // The index must be ruled out as negative here, because the casts to DWORD further on would turn
  // -1 into a huge bar number.
  if (!surface || !surface->GetDC() || indicatorBar < 0 || !NeededArraysExist(*this)) return;
  const bool masked = KeepsMask(kind);
  // The condition is tested at the current bar only. A fill or line reaching back to the previous
  // bar does not ask whether it held there.
  if (masked && !MaskBit(static_cast<DWORD>(indicatorBar))) return;
  switch (kind) {
    case kDrawText:
    case kDrawIcon:
    case kDrawBmp:
    case kDrawNumber:
      PaintItem(*this, surface, map, chartBar, indicatorBar);
      break;
    case kFillRgn:
      // A fill spans two bars, so the first one, which has no predecessor, paints nothing.
      if (previousChartBar >= 0 && previousIndicatorBar >= 0) {
        PaintFill(*this, surface, map, chartBar, previousChartBar, indicatorBar, previousIndicatorBar);
      }
      break;
    case kStickLine:
      PaintStickLine(*this, surface, map, chartBar, indicatorBar);
      break;
    case kDrawKLine:
      PaintKLine(*this, surface, map, chartBar, indicatorBar);
      break;
    case kPartLine:
      PaintPartLine(*this, surface, map, chartBar, previousChartBar, indicatorBar, previousIndicatorBar);
      break;
    // Other kinds, among them the background ones that PaintBackground handles, paint nothing per
    // bar.
    default:
      break;
  }
}
