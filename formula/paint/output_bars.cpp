// KSTICK, BARSTICK and TOWERSTICK outputs, drawn from their bar and tower
// records.
#include <algorithm>

#include "formula/paint/output_painter.h"
#include "formula/paint/paint_settings.h"
#include "formula/paint/paint_tools.h"
#include "formula/paint/pane_pixels.h"

namespace {

// The open tick reaches this fraction of the way from the slot's middle to
// its left edge.
constexpr int kTickNumerator = 3;
constexpr int kTickDenominator = 5;

// A colour given in the formula wins over the theme. A bar that closes at its open counts as
// rising, since callers pass close < open.
COLORREF BarColor(const CZtIndexVariable& output, bool falling) {
  return output.flags & kVarColorGiven ? OutputColor(output) : ThemeColor(falling ? kFallingEntry : kRisingEntry);
}

int PriceY(const OutputPaint& paint, DWORD price) {
  return paint.map.Y(static_cast<double>(price) / paint.divisor);
}
// Tower prices are signed. Converted to DWORD, -150 would become 4294967146 instead of mapping as
// -1.5 with divisor 100.
int PriceY(const OutputPaint& paint, int32_t price) { return paint.map.Y(static_cast<double>(price) / paint.divisor); }

// Paints the body first, then the wicks from the body's edges outwards. PenLine takes no colour
// and draws with the pen PaintKLineOutput selected, which has to match `color`.
void PaintCandle(const OutputPaint& paint, const BARDATA& bar, int left, int right, COLORREF color, bool falling) {
  const int yOpen = PriceY(paint, bar.open);
  const int yClose = PriceY(paint, bar.close);
  const int upper = std::min(yOpen, yClose);
  const int lower = std::max(yOpen, yClose);
  // Body rows top .. bottom - 1 as the corner rectangle covers them: with
  // the reversed axis one row above the prices' own rows, flat bodies
  // included.
  const int top = paint.map.reversed ? upper - 1 : upper;
  // bottom is exclusive. With open and close at rows 40 and 50 the body is 40 .. 51, or 39 .. 50
  // on the reversed axis.
  const int bottom = paint.map.reversed ? lower : lower + 1;
  if (upper == lower) {
    if (left == right) {
      SetDibPixel(paint.surface, left, top, color);
    } else {
      PenLine(paint.dc, left, top, right, top);
    }
  } else {
    if (left == right) {
      PenLine(paint.dc, left, top, left, bottom);
    } else {
      // A rising body is left hollow unless the K-line mode is 0; a falling one is filled in
      // either case.
      PaintCornerRect(paint.dc, left, top, right, bottom, color, falling || GetKLineMode() == 0);
    }
  }
  const int mid = HalfDown(left + right);
  const int yHigh = PriceY(paint, bar.high);
  const int yLow = PriceY(paint, bar.low);
  // On the reversed axis higher prices lie further down, so the high's wick starts from the bottom
  // row of the body and the low's from the top row.
  const int highEdge = paint.map.reversed ? bottom - 1 : top;
  const int lowEdge = paint.map.reversed ? top : bottom - 1;
  // When the high falls on the body's edge there is no wick to draw, and the edge keeps its
  // pixels.
  if (yHigh != highEdge) FillPixelColumn(paint.surface, mid, yHigh, highEdge, color);
  if (yLow != lowEdge) FillPixelColumn(paint.surface, mid, yLow, lowEdge, color);
}

// One column from high to low, with the open ticked to the left and the close to the right.
void PaintBar(const OutputPaint& paint, const BARDATA& bar, int left, int right, COLORREF color) {
  const int mid = HalfDown(left + right);
  const int yHigh = PriceY(paint, bar.high);
  const int yLow = PriceY(paint, bar.low);
  if (yHigh != yLow) {
    FillPixelColumn(paint.surface, mid, yHigh, yLow, color);
  } else if (left == right) {
    SetDibPixel(paint.surface, left, yHigh, color);
  } else {
    PenLine(paint.dc, left, yHigh, right, yHigh);
  }
  // A slot of a single column has no room for ticks.
  if (left == right) return;
  // For a slot from 10 to 20, mid is 15 and reach is 5 * 3 / 5 = 3, so the tick covers columns 12
  // to 14. With only one column left of mid the division gives 0 and the open tick is dropped.
  const int reach = (mid - left) * kTickNumerator / kTickDenominator;
  const int yOpen = PriceY(paint, bar.open);
  if (reach > 0) FillPixelRow(paint.surface, mid - reach, mid - 1, yOpen, color);
  const int closeEnd = mid + 1 >= right && reach != 0 ? right : right - 1;
  FillPixelRow(paint.surface, mid, closeEnd, PriceY(paint, bar.close), color);
}

// One part of a tower between the y of its two prices.
void PaintTowerPart(const OutputPaint& paint, int left, int right, int upperY, int lowerY, COLORREF color,
                    bool filled) {
  // A flat part would have no height as a rectangle, so it becomes a single row, or a single pixel
  // in a slot of one column.
  if (upperY == lowerY) {
    if (left == right) {
      SetDibPixel(paint.surface, left, upperY, color);
    } else {
      PenLine(paint.dc, left, upperY, right, upperY);
    }
  } else if (left == right) {
    PenLine(paint.dc, left, upperY, left, lowerY);
  } else {
    PaintCornerRect(paint.dc, left, upperY, right, lowerY, color, filled);
  }
}

}  // namespace

// States 3 and 6 pass both tests; such a tower is painted in two parts, each in its own colour.
bool TowerHasUpPart(int32_t state) { return (state >= 0 && state <= 3) || state == 6; }
bool TowerHasDownPart(int32_t state) { return state >= 3 && state <= 6; }

void PaintKLineOutput(const OutputPaint& paint, const CZtIndexVariable& output) {
  for (int d = paint.visible.painted; d < paint.visible.end; ++d) {
    const BARDATA* bar = BarRecord(output, paint.visible.At(d));
    if (!bar) continue;
    const bool falling = bar->close < bar->open;
    const COLORREF color = BarColor(output, falling);
    const int left = paint.map.SlotLeft(d);
    const int right = paint.map.SlotRight(d);
    // The pen is chosen per bar because the colour can change with each bar's direction.
    ScopedSelect pen(paint.dc, CreatePen(PS_SOLID, 1, color));
    if (output.drawStyle == kStyleKStick) {
      PaintCandle(paint, *bar, left, right, color, falling);
    } else {
      PaintBar(paint, *bar, left, right, color);
    }
    // Selection marks sit at the close, in the middle of the slot.
    paint.marks.Offer(HalfDown(left + right), PriceY(paint, bar->close));
  }
}

void PaintTowerOutput(const OutputPaint& paint, const CZtIndexVariable& output) {
  // The row step towards lower prices: down on the normal axis, up on the reversed one.
  const int outward = paint.map.reversed ? -1 : 1;
  for (int d = paint.visible.painted; d < paint.visible.end; ++d) {
    const TOWERREC* tower = TowerRecord(output, paint.visible.At(d));
    if (!tower) continue;
    const int left = paint.map.SlotLeft(d);
    const int right = paint.map.SlotRight(d);
    if (TowerHasUpPart(tower->state)) {
      const COLORREF color = BarColor(output, false);
      ScopedSelect pen(paint.dc, CreatePen(PS_SOLID, 1, color));
      // Ordering by price makes the result independent of which field holds the larger one.
      PaintTowerPart(paint, left, right, PriceY(paint, std::max(tower->upTop, tower->upBottom)),
                     PriceY(paint, std::min(tower->upTop, tower->upBottom)), color, GetKLineMode() == 0);
    }
    if (TowerHasDownPart(tower->state)) {
      const COLORREF color = BarColor(output, true);
      ScopedSelect pen(paint.dc, CreatePen(PS_SOLID, 1, color));
      const int upperY = PriceY(paint, std::max(tower->downLow, tower->downHigh));
      const int lowerY = PriceY(paint, std::min(tower->downLow, tower->downHigh));
      // The lower end of a down part goes one row further: rows 30 and 40 become 30 and 41, or 40
      // and 29 when reversed. A flat part is left alone, since the extra row would keep
      // PaintTowerPart from seeing it as flat.
      PaintTowerPart(paint, left, right, upperY, upperY == lowerY ? lowerY : lowerY + outward, color, true);
    }
    // Of the two states with both parts, 6 is marked at the up part and 3 at the down part.
    const bool upMarked = tower->state <= 2 || tower->state == 6;
    paint.marks.Offer(HalfDown(left + right), PriceY(paint, upMarked ? tower->upTop : tower->downLow));
  }
}
