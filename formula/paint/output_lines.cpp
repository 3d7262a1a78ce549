// Line and dot outputs.
#include <vector>

#include "foundation/drawing/aa_line.h"
#include "formula/paint/output_painter.h"
#include "formula/paint/paint_tools.h"
#include "formula/paint/pane_pixels.h"

// Smooth lines are drawn segment by segment as points arrive; pen lines are collected and drawn
// when their run ends.
void PaintLineOutput(const OutputPaint& paint, const CZtIndexVariable& output) {
  if (output.lineThick <= 0) return;
  const COLORREF color = OutputColor(output);
  // Only lines one pixel thick are smoothed; thicker ones need the pen.
  const bool smooth = paint.antialias && output.lineThick == 1;
  ScopedSelect pen(paint.dc, smooth ? nullptr : CreatePen(PS_SOLID, output.lineThick, color));
  // Pen joins of a run go out as one polyline.
  std::vector<POINT> run;
  // A run of one point needs no polyline, as its pixel is already set. Clearing keeps the next run
  // from being joined across the gap.
  const auto endRun = [&] {
    if (run.size() > 1) Polyline(paint.dc, run.data(), static_cast<int>(run.size()));
    run.clear();
  };
  bool inRun = false;
  POINT last{};
  for (int d = paint.visible.painted; d < paint.visible.end; ++d) {
    double value = 0;
    if (!FiniteValue(output, paint.visible.At(d), value)) {
      inRun = false;
      endRun();
      continue;
    }
    const POINT p{paint.map.CenterX(d), paint.map.Y(value)};
    paint.marks.Offer(p.x, p.y);
    if (!inRun) {
      // Makes a value standing alone between two gaps visible.
      SetDibPixel(paint.surface, p.x, p.y, color);
      if (!smooth) run.push_back(p);
      inRun = true;
    } else if (p.x != last.x || p.y != last.y) {
      if (smooth) {
        DrawLineAntialiased(paint.surface, last.x, last.y, p.x, p.y, color);
      } else {
        // Points that repeat the last position are not added, so the polyline has no segments of
        // zero length.
        run.push_back(p);
      }
    }
    last = p;
  }
  // The last run usually has no gap after it to end it.
  endRun();
}

void PaintDotOutput(const OutputPaint& paint, const CZtIndexVariable& output) {
  const COLORREF color = OutputColor(output);
  for (int d = paint.visible.painted; d < paint.visible.end; ++d) {
    double value = 0;
    if (!FiniteValue(output, paint.visible.At(d), value)) continue;
    const int x = paint.map.CenterX(d);
    const int y = paint.map.Y(value);
    PaintPointDot(paint.surface, output.drawStyle, x, y, output.lineThick, color);
    paint.marks.Offer(x, y);
  }
}
