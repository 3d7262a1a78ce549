// CZtIndex::Paint: pictures, outputs, markers, selection marks and drawings.
#include <algorithm>
#include <cmath>

#include "formula/paint/output_painter.h"
#include "formula/paint/paint_settings.h"
#include "formula/paint/paint_tools.h"
#include "formula/paint/pane_pixels.h"

// Points are offered from left to right, so comparing with the last accepted one is enough: after
// a mark at 100, 169 is dropped and 170 kept.
void SelectionMarks::Offer(int x, int y) {
  if (!on_) return;
  if (points_.empty() || x >= points_.back().x + kMinSpacing) points_.push_back(POINT{x, y});
}

// Emptying the list lets the same object serve the next output, whose spacing then starts afresh.
void SelectionMarks::Paint(EDibBitmap* surface) {
  for (const POINT& p : points_) InvertSelectionMark(surface, p.x, p.y);
  points_.clear();
}

// The colour field holds either a theme entry or a colour value; kVarSchemeColor tells which.
COLORREF OutputColor(const CZtIndexVariable& output) {
  return output.flags & kVarSchemeColor ? ThemeColor(static_cast<int>(output.color)) : output.color;
}

bool IsBackgroundColored(const CZtIndexVariable& output) {
  return (output.flags & kVarSchemeColor) && output.color == kPaneBackgroundEntry;
}

double StickBase(double minimum, double maximum) {
  if (minimum > 0) return minimum;
  if (maximum < 0) return maximum;
  return 0;
}

// Use `value` only after true: a negative bar leaves it untouched, and a failed finiteness test
// leaves the NaN or infinity in it.
bool FiniteValue(const CZtIndexVariable& output, int bar, double& value) {
  if (bar < 0) return false;
  value = output.GetValue(static_cast<DWORD>(bar));
  return std::isfinite(value);
}

// Reads the value array as BARDATA records without checking the style, so callers must have made
// sure that the output is a K-line one.
const BARDATA* BarRecord(const CZtIndexVariable& output, int bar) {
  if (bar < 0 || static_cast<DWORD>(bar) >= output.ValueCapacity() || !output.Values()) return nullptr;
  return static_cast<const BARDATA*>(output.Values()) + bar;
}

bool IsKLineStyle(BYTE style) { return style == kStyleKStick || style == kStyleBarStick; }

// The same rule as for BarRecord, with TOWERREC records: only for kStyleTowerStick outputs.
const TOWERREC* TowerRecord(const CZtIndexVariable& output, int bar) {
  if (bar < 0 || static_cast<DWORD>(bar) >= output.ValueCapacity() || !output.Values()) return nullptr;
  return static_cast<const TOWERREC*>(output.Values()) + bar;
}

namespace {

void PaintOutput(const OutputPaint& paint, const CZtIndexVariable& output) {
  switch (output.drawStyle) {
    case kStyleLine:
      PaintLineOutput(paint, output);
      break;
    case kStyleCircleDot:
    case kStylePointDot:
    case kStyleCrossDot:
      PaintDotOutput(paint, output);
      break;
    case kStyleColorStick:
    case kStyleStick:
      PaintStickOutput(paint, output);
      break;
    case kStyleVolStick:
      PaintVolStickOutput(paint, output);
      break;
    case kStyleKStick:
    case kStyleBarStick:
      PaintKLineOutput(paint, output);
      break;
    case kStyleTowerStick:
      PaintTowerOutput(paint, output);
      break;
    case kStyleSslInternal:
      // Painted first so that the line lies on top of it.
      PaintVolumeHistogram(paint, output);
      PaintLineOutput(paint, output);
      break;
    default:
      break;
  }
}

// Drawings at every visible bar; FILLRGN and PARTLINE from the second on,
// with the bar before.
void PaintBarDrawings(CZtIndex& index, const OutputPaint& paint, bool pictures) {
  // Called twice by Paint: once for the kDrawBmp drawings, which go under the outputs, and once
  // for the others, which go over them.
  for (int n = 0; n < index.DrawCount(); ++n) {
    CZtIndexDraw* drawing = index.GetDraw(n);
    if ((drawing->kind == kDrawBmp) != pictures) continue;
    const bool joined = drawing->kind == kFillRgn || drawing->kind == kPartLine;
    // A joined drawing needs the bar before it, so with first and painted both 10 it starts at 11
    // and At(d - 1) stays within the visible bars.
    const int from = std::max(paint.visible.painted, paint.visible.first + (joined ? 1 : 0));
    for (int d = from; d < paint.visible.end; ++d) {
      const int bar = paint.visible.At(d);
      if (bar < 0) continue;
      const int previous = joined ? paint.visible.At(d - 1) : -1;
      drawing->PaintAtBar(paint.surface, paint.map, d, joined ? d - 1 : -1, bar, previous);
    }
  }
}

}  // namespace

// Paints this indicator in layers, then hands over to the next in the chain. An indicator that
// cannot be painted skips only its own part; the chain goes on.
void CZtIndex::Paint(EDibBitmap* surface, const IndexPaneView& view, double minimum, double maximum, bool reversed,
                     bool includeChain, bool antialiasPermitted) {
  double low = minimum;
  double high = maximum;
  // Such an overlay is scaled by its own values. The range goes into the copies low and high, so
  // that the next indicator still gets the caller's limits.
  const bool ownRange = (flags & kIndexKindMask) == 1 && (flags & kIndexRelativeOverlay);
  const bool ranged = !ownRange || GetValueRange(view, low, high, reversed, false);
  HDC dc = surface ? surface->GetDC() : nullptr;
  if (ranged && dc && PaneOverlaps(*this, view) && PlotHeight(view.pane) >= 1 && high > low) {
    VisibleBars visible;
    FindVisibleBars(*this, view, visible);
    SelectionMarks marks(selected != 0);
    const OutputPaint paint{surface, dc, view, visible, MakePaneMapping(view, low, high, reversed), low, high,
                            IndexPriceDivisor(*this), antialiasPermitted && GetAntiAlias(), marks};

    const CZtIndexVariable* scanned = nullptr;
    HighLow extremes;
    for (const auto& output : outputs_) {
      if ((output->flags & kVarShown) && !IsBackgroundColored(*output) && IsKLineStyle(output->drawStyle)) {
        if (ScanHighLow(paint.visible, *output, extremes)) scanned = output.get();
        // Stops at the first shown K-line output even if it has no record in view; in that case no
        // output gets markers.
        break;
      }
    }

    // Must be selected before the outputs are painted, since the marker labels are measured and
    // written with it.
    ScopedSelect font(dc, CreatePaneFont());
    const COLORREF oldText = SetTextColor(dc, ThemeColor(kPaneTextEntry));
    // Makes pens write their plain colour whatever mode the DC came with; the old mode is put back
    // at the end.
    const int oldRop = SetROP2(dc, R2_COPYPEN);
    PaintBarDrawings(*this, paint, true);
    for (const auto& output : outputs_) {
      if (!(output->flags & kVarShown) || IsBackgroundColored(*output)) continue;
      PaintOutput(paint, *output);
      if (scanned && IsKLineStyle(output->drawStyle) && !(output->flags & kVarColorGiven)) {
        PaintHighLowMarkers(paint, *output, extremes, instrument);
      }
      // Done after each output, so that its marks lie on top of it and are not mixed with those of
      // the next.
      marks.Paint(surface);
    }
    PaintBarDrawings(*this, paint, false);
    SetROP2(dc, oldRop);
    SetTextColor(dc, oldText);
  }
  if (includeChain && next) {
    next->Paint(surface, view, minimum, maximum, reversed, includeChain, antialiasPermitted);
  }
}
