/*
 * Maps chart bars and indicator values to pane pixels and pairs visible chart bars with indicator
 * bars by time. Positions are computed in double, cut to int once and limited before the pane's
 * origin is added. FindVisibleBars reads the view's arrays without the null checks of
 * PaneOverlaps, so the view must be known to be usable first.
 */
#include "formula/paint/pane_view.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/containers/bar_search.h"
#include "formula/language/indicator.h"

// The limits are tested before the cast because converting a NaN or an out-of-range double to int
// is undefined.
int SaturateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

namespace {

int ClampFar(int pixels) { return std::clamp(pixels, -kFarPixels, kFarPixels); }

}  // namespace

int PlotHeight(const RECT& pane) { return pane.bottom - pane.top - kPaneTitleHeight; }

double PaneMapping::SlotOffset(int chartBar) const {
  // With width 6, gap 2 and first visible bar 0, bar 3 starts at 2 + 8 * 3 = 26; fractional widths
  // add up without rounding per bar.
  return gap + (barWidth + gap) * (static_cast<double>(chartBar) - firstVisible);
}

int PaneMapping::SlotLeft(int chartBar) const { return ClampFar(SaturateToInt(SlotOffset(chartBar))) + pane.left; }

int PaneMapping::CenterX(int chartBar) const {
  return ClampFar(SaturateToInt(SlotOffset(chartBar) + barWidth * 0.5)) + pane.left;
}

int PaneMapping::Y(double value) const {
  return PaneY(reversed ? 1 : 0, pane, ClampFar(SaturateToInt(scale * (value - minimum))));
}

PaneMapping MakePaneMapping(const IndexPaneView& view, double minimum, double maximum, bool reversed) {
  PaneMapping map;
  map.pane = view.pane;
  map.firstVisible = view.firstVisible;
  map.barWidth = std::isfinite(view.barWidth) ? view.barWidth : 0;
  map.gap = std::isfinite(view.gap) ? view.gap : 0;
  map.minimum = minimum;
  // Equal ends give an infinite or NaN scale, which Y still turns into a bounded row through
  // SaturateToInt and ClampFar.
  map.scale = PlotHeight(view.pane) / (maximum - minimum);
  map.reversed = reversed;
  return map;
}

namespace {

int CalculatedBars(const CZtIndex& index, const IndexPaneView& view) {
  const int64_t calculated = index.calculatedBars;
  return static_cast<int>(std::min<int64_t>(calculated, view.barCount));
}

int VisibleEnd(const IndexPaneView& view) {
  // The sum is taken in 64 bits, so a huge visibleCount cannot overflow before the chart's bar
  // count limits it.
  return static_cast<int>(std::min<int64_t>(int64_t{view.firstVisible} + view.visibleCount, view.chartBarCount));
}

}  // namespace

bool PaneOverlaps(const CZtIndex& index, const IndexPaneView& view) {
  if (index.calculatedBars == 0 || view.barCount <= 0 || view.chartBarCount <= 0 || !view.bars || !view.chartTimes) {
    return false;
  }
  if (view.firstVisible < 0 || view.firstVisible >= view.chartBarCount || view.visibleCount <= 0) return false;
  const int n = CalculatedBars(index, view);
  // The tests above rule out zero counts, for which n - 1 would index before the array.
  if (view.chartTimes[view.firstVisible] > view.bars[n - 1].time) return false;
  return view.bars[0].time <= view.chartTimes[VisibleEnd(view) - 1];
}

void FindVisibleBars(const CZtIndex& index, const IndexPaneView& view, VisibleBars& out) {
  out.first = view.firstVisible;
  out.end = std::max(VisibleEnd(view), view.firstVisible);
  // A paintFrom of -1 becomes first and one past the end becomes end, which paints no bar; clamp
  // needs first <= end, ensured by the max above.
  out.painted = std::clamp(view.paintFrom, out.first, out.end);
  out.indicatorBar.assign(static_cast<size_t>(out.end - out.first), -1);
  const int n = CalculatedBars(index, view);
  for (int d = out.first; d < out.end; ++d) {
    out.indicatorBar[static_cast<size_t>(d - out.first)] = FindBarByTime(view.bars, n, view.chartTimes[d]);
  }
}

DWORD IndexPriceDivisor(const CZtIndex& index) {
  return index.instrument && index.instrument->priceDivisor ? index.instrument->priceDivisor : 1;
}
