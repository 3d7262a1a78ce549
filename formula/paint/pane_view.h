// What a chart shows in one indicator pane and how bars and values map to
// pixels there; shared by the painting, the value range and the hit test.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/containers/bardata.h"

class CZtIndex;

// The chart's pane: where it lies, which chart bars are visible, and the bar
// series the indicator was calculated on (which may be another instrument's).
struct IndexPaneView {
  RECT pane{};  // the 17-pixel title band included
  int firstVisible = 0;  // chart bar
  int visibleCount = 0;
  const PACKTIME* chartTimes = nullptr;
  int chartBarCount = 0;
  const BARDATA* bars = nullptr;  // the indicator's series
  int barCount = 0;
  double barWidth = 0;  // pixels
  double gap = 0;
  // The first chart bar whose outputs and drawings are painted (-1: the first
  // visible one). Positions, the range and the high and low markers still
  // follow every visible bar, so that a chart repainting only its newest
  // slots draws them as a whole pass would.
  int paintFrom = -1;
};

// Pixels between the plot's bottom edge and a value are limited to this many
// either way, so that values far out of range (1e308, infinities) still give
// coordinates that GDI and integer sums can take.
constexpr int kFarPixels = 1 << 20;

// double -> int toward zero, NaN giving 0 and the ends of int for values
// beyond them.
int SaturateToInt(double value);

// Pane bottom - pane top - title band.
int PlotHeight(const RECT& pane);

// x of chart bars and y of values in one pane.
struct PaneMapping {
  RECT pane{};
  int firstVisible = 0;
  double barWidth = 0;
  double gap = 0;
  double minimum = 0;
  double scale = 0;  // pixels per value unit
  bool reversed = false;

  // gap + (width + gap) x visible position, unclipped.
  double SlotOffset(int chartBar) const;
  int SlotLeft(int chartBar) const;
  int SlotRight(int chartBar) const { return SlotLeft(chartBar) + SaturateToInt(barWidth); }
  int CenterX(int chartBar) const;
  int Y(double value) const;
};

PaneMapping MakePaneMapping(const IndexPaneView& view, double minimum, double maximum, bool reversed);

// The visible chart bars first .. end - 1 and, for each, the indicator bar
// of the same time below the indicator's calculated bar count (-1 when there
// is none): one binary search per bar.
struct VisibleBars {
  int first = 0;
  int end = 0;
  // The first one painted: `first`, or the view's paintFrom when later.
  int painted = 0;
  std::vector<int> indicatorBar;

  int At(int chartBar) const { return indicatorBar[static_cast<size_t>(chartBar - first)]; }
};

// Whether the indicator has calculated bars, the view has bars on both sides,
// and the visible chart bars and the indicator's bars overlap in time.
bool PaneOverlaps(const CZtIndex& index, const IndexPaneView& view);
void FindVisibleBars(const CZtIndex& index, const IndexPaneView& view, VisibleBars& out);

// Where CZtIndex::Paint puts the high and low markers of the index's K-line
// outputs (the chain not included) in `view`: per marked output its number,
// the chart bars of the two markers and the two prices, appended to `places`.
// Equal places between two passes mean equal markers.
void AppendHighLowPlaces(const CZtIndex& index, const IndexPaneView& view, std::vector<int64_t>& places);

// Price divisor of the indicator's instrument record (1 when there is none).
DWORD IndexPriceDivisor(const CZtIndex& index);
