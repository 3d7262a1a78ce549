// COLORSTICK, STICK and VOLSTICK outputs.
#include <algorithm>

#include "formula/paint/output_painter.h"
#include "formula/paint/paint_settings.h"
#include "formula/paint/paint_tools.h"
#include "formula/paint/pane_pixels.h"

// STICK outputs use their own colour; COLORSTICK ones without a given colour are coloured by the
// sign of the value, with 0 counting as rising.
void PaintStickOutput(const OutputPaint& paint, const CZtIndexVariable& output) {
  const bool ownColor = output.drawStyle == kStyleStick || (output.flags & kVarColorGiven);
  const int baseY = paint.map.Y(StickBase(paint.minimum, paint.maximum));
  for (int d = paint.visible.painted; d < paint.visible.end; ++d) {
    double value = 0;
    if (!FiniteValue(output, paint.visible.At(d), value)) continue;
    const COLORREF color = ownColor ? OutputColor(output) : ThemeColor(value >= 0 ? kRisingEntry : kFallingEntry);
    const int x = paint.map.CenterX(d);
    const int y = paint.map.Y(value);
    if (y == baseY) {
      SetDibPixel(paint.surface, x, baseY, color);
    } else {
      // The column stops one row short of the value: with the base at row 100 and the value at row
      // 80 it runs from 100 to 81.
      FillPixelColumn(paint.surface, x, baseY, y > baseY ? y - 1 : y + 1, color);
    }
    paint.marks.Offer(x, y);
  }
}

// Colours come from the chart's own bars in the view, not from the output, which holds plain
// values.
void PaintVolStickOutput(const OutputPaint& paint, const CZtIndexVariable& output) {
  const RECT& pane = paint.view.pane;
  const int plotTop = pane.top + kPaneTitleHeight;
  const int baseY = paint.map.Y(StickBase(paint.minimum, paint.maximum));
  const bool upward = paint.maximum > 0;
  for (int d = paint.visible.painted; d < paint.visible.end; ++d) {
    const int bar = paint.visible.At(d);
    double value = 0;
    if (!FiniteValue(output, bar, value)) continue;
    // FiniteValue has already refused negative bars, so this index is not below 0.
    const BARDATA& record = paint.view.bars[bar];
    const bool falling = record.close < record.open;
    const COLORREF color = output.flags & kVarColorGiven ? OutputColor(output)
                                                         : ThemeColor(falling ? kFallingEntry : kRisingEntry);
    const int left = paint.map.SlotLeft(d);
    const int right = paint.map.SlotRight(d);
    const int y = paint.map.Y(value);
    // Clips the stick to the plot: with plotTop 20, a value at row 5 and the base at 200, it runs
    // from 20 to 200.
    const int top = std::max(std::min(y, baseY), plotTop);
    const int bottom = std::min(std::max(y, baseY), static_cast<int>(pane.bottom) + 1);
    ScopedSelect pen(paint.dc, CreatePen(PS_SOLID, 1, color));
    // bottom is exclusive, so a rectangle needs at least two rows; anything less is drawn as a
    // single row.
    if (top + 1 < bottom) {
      if (left == right) {
        PenLine(paint.dc, left, top, left, bottom);
      } else {
        PaintCornerRect(paint.dc, left, top, right, bottom, color, falling || GetKLineMode() == 0);
      }
    } else {
      // With value and base both at row 200 this gives row 199; the maximum keeps it out of the
      // title.
      const int row = std::max(bottom - 1, plotTop);
      if (left == right) {
        SetDibPixel(paint.surface, left, row, color);
      } else {
        PenLine(paint.dc, left, row, right, row);
      }
    }
    // The mark sits at the stick's upper end, or at its lower end when the whole range is at or
    // below 0.
    paint.marks.Offer(HalfDown(left + right), upward ? top : bottom);
  }
}
