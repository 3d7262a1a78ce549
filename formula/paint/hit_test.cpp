// CZtIndex::HitTest: whether a click lies on one of the painted outputs.
#include <algorithm>
#include <cstdlib>

#include "foundation/drawing/segment_hit.h"
#include "formula/paint/output_painter.h"

namespace {

// Pixels a click may miss a box by on each side; it widens the single-column box of a stick to
// three columns.
constexpr int kBoxTolerance = 1;
constexpr int kPointTolerance = 3;

// The corners may come in either order, because a reversed axis or a value below the base swaps
// the two y. With y0 = 50 and y1 = 40, clicks from row 39 to row 51 count.
bool InBox(POINT p, int x0, int x1, int y0, int y1) {
  return p.x >= std::min(x0, x1) - kBoxTolerance && p.x <= std::max(x0, x1) + kBoxTolerance &&
         p.y >= std::min(y0, y1) - kBoxTolerance && p.y <= std::max(y0, y1) + kBoxTolerance;
}

// Accepts a square of 7 by 7 pixels around q. The difference is taken in 64 bits so that points
// far outside the pane cannot overflow it.
bool NearPoint(POINT p, POINT q) {
  return std::llabs(int64_t{p.x} - q.x) <= kPointTolerance && std::llabs(int64_t{p.y} - q.y) <= kPointTolerance;
}

// What the tests need for one click. It refers to the caller's view and to HitTest's own
// VisibleBars, so it must not outlive that call.
struct HitContext {
  POINT point;
  const IndexPaneView& view;
  const VisibleBars& visible;
  PaneMapping map;
  double minimum;
  double maximum;
  DWORD divisor;

  // Record prices are whole numbers scaled by the divisor: 1234 with divisor 100 maps as 12.34.
  // The 64-bit parameter holds unsigned bar prices and signed tower prices alike without changing
  // them.
  int PriceY(int64_t price) const { return map.Y(static_cast<double>(price) / divisor); }
};

// Walks the same runs as PaintLineOutput: a bar without a finite value ends the run, so no segment
// is tested across the gap.
bool HitsLine(const HitContext& hit, const CZtIndexVariable& output) {
  if (output.lineThick == 0) return false;
  bool inRun = false;
  POINT last{};
  for (int d = hit.visible.first; d < hit.visible.end; ++d) {
    double value = 0;
    if (!FiniteValue(output, hit.visible.At(d), value)) {
      inRun = false;
      continue;
    }
    const POINT p{hit.map.CenterX(d), hit.map.Y(value)};
    if (!inRun) {
      // The first point of a run has no segment yet, so it is tested alone; that makes a single
      // value between two gaps clickable.
      if (NearPoint(hit.point, p)) return true;
      inRun = true;
    } else if ((p.x != last.x || p.y != last.y) && IsPointNearSegment(hit.point, last, p)) {
      return true;
    }
    last = p;
  }
  return false;
}

// Takes a chart bar d: x positions come from d itself, while values and records are read at the
// indicator bar that At(d) gives.
bool HitsAtBar(const HitContext& hit, const CZtIndexVariable& output, int d) {
  const int bar = hit.visible.At(d);
  const POINT p = hit.point;
  switch (output.drawStyle) {
    case kStyleKStick:
    case kStyleBarStick: {
      // The box spans high to low over the whole slot, so a click beside a wick counts too.
      const BARDATA* record = BarRecord(output, bar);
      return record && InBox(p, hit.map.SlotLeft(d), hit.map.SlotRight(d), hit.PriceY(record->high),
                             hit.PriceY(record->low));
    }
    case kStyleTowerStick: {
      const TOWERREC* tower = TowerRecord(output, bar);
      if (!tower) return false;
      const int left = hit.map.SlotLeft(d);
      const int right = hit.map.SlotRight(d);
      return (TowerHasUpPart(tower->state) && InBox(p, left, right, hit.PriceY(tower->upTop), hit.PriceY(tower->upBottom))) ||
             (TowerHasDownPart(tower->state) &&
              InBox(p, left, right, hit.PriceY(tower->downLow), hit.PriceY(tower->downHigh)));
    }
    case kStyleColorStick:
    case kStyleStick:
    case kStyleVolStick: {
      double value = 0;
      if (!FiniteValue(output, bar, value)) return false;
      const int base = hit.map.Y(StickBase(hit.minimum, hit.maximum));
      if (output.drawStyle == kStyleVolStick) {
        return InBox(p, hit.map.SlotLeft(d), hit.map.SlotRight(d), base, hit.map.Y(value));
      }
      const int x = hit.map.CenterX(d);
      // These sticks are one column wide, so the box has no width of its own and relies on
      // kBoxTolerance.
      return InBox(p, x, x, base, hit.map.Y(value));
    }
    case kStyleCircleDot:
    case kStylePointDot:
    case kStyleCrossDot: {
      double value = 0;
      return FiniteValue(output, bar, value) && NearPoint(p, POINT{hit.map.CenterX(d), hit.map.Y(value)});
    }
    default:
      return false;
  }
}

bool HitsOutput(const HitContext& hit, const CZtIndexVariable& output) {
  // Lines need the previous point and so cannot be tested bar by bar. For kStyleSslInternal only
  // the line answers, not what PaintVolumeHistogram adds.
  if (output.drawStyle == kStyleLine || output.drawStyle == kStyleSslInternal) return HitsLine(hit, output);
  for (int d = hit.visible.first; d < hit.visible.end; ++d) {
    if (HitsAtBar(hit, output, d)) return true;
  }
  return false;
}

}  // namespace

bool CZtIndex::HitTest(POINT point, const IndexPaneView& view, double minimum, double maximum, bool reversed) const {
  // Chooses the range as Paint does, so that clicks are mapped with the scale the outputs were
  // painted in. When there is no range, nothing was painted either.
  if ((flags & kIndexKindMask) == 1 && (flags & kIndexRelativeOverlay) &&
      !GetValueRange(view, minimum, maximum, reversed, false)) {
    return false;
  }
  // Written as a negation so that a NaN limit is refused as well.
  if (!PaneOverlaps(*this, view) || PlotHeight(view.pane) < 1 || !(maximum > minimum)) return false;
  VisibleBars visible;
  FindVisibleBars(*this, view, visible);
  const HitContext hit{point, view, visible, MakePaneMapping(view, minimum, maximum, reversed), minimum, maximum,
                       IndexPriceDivisor(*this)};
  for (const auto& output : outputs_) {
    if ((output->flags & kVarShown) && !IsBackgroundColored(*output) && HitsOutput(hit, *output)) return true;
  }
  return false;
}
