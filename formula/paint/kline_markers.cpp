// The high and low markers of K-line outputs: an arrow at the extreme bar
// and its price.
#include <cstdio>
#include <cstring>

#include "formula/paint/output_painter.h"
#include "formula/paint/paint_tools.h"
#include "formula/paint/pane_pixels.h"

namespace {

// Arrow geometry, in pixels from the bar's middle column.
constexpr int kHeadLength = 3;
// The shaft begins one column beyond the head, on the side away from the bar.
constexpr int kShaftStart = 4;
constexpr int kShaftEnd = 11;
// Leaves the label two pixels from the end of the shaft.
constexpr int kLabelOffset = 13;
// The arrow points right only when its label fits this far left of the bar.
constexpr int kLeftRoom = 15;
// A low label may reach this many pixels past the pane bottom.
constexpr int kLowLabelOverhang = 4;

// Paints one arrow with its price. The label is measured and written in whatever font the DC
// holds, which CZtIndex::Paint selects beforehand.
void PaintMarker(const OutputPaint& paint, int mid, DWORD price, bool high, const STKNAME* instrument) {
  char format[16];
  char label[64];
  // Builds the number format first: 2 decimals give "%.2f". With the remainder below 16, the
  // longest label has 10 digits, a point and 15 decimals, which fits the buffer.
  std::snprintf(format, sizeof format, "%%.%df", instrument ? instrument->decimals % 16 : 0);
  std::snprintf(label, sizeof label, format, static_cast<double>(price) / paint.divisor);
  const int length = static_cast<int>(std::strlen(label));
  SIZE size{};
  GetTextExtentPoint32A(paint.dc, label, length, &size);
  const int y = paint.map.Y(static_cast<double>(price) / paint.divisor);
  const COLORREF arrow = ThemeColor(kPaneTextEntry);
  // With the pane's left at 0 and a label 40 wide, a bar at 100 has room (0 < 45) and gets its
  // label on the left; a bar at 50 has not (0 < -5 fails) and gets it on the right.
  const bool fromLeft = paint.view.pane.left < mid - size.cx - kLeftRoom;
  const int side = fromLeft ? -1 : 1;
  // The columns grow taller away from the bar, from y alone to y - 2 .. y + 2, which leaves the
  // tip at the bar.
  for (int i = 1; i <= kHeadLength; ++i) FillPixelColumn(paint.surface, mid + side * i, y - (i - 1), y + (i - 1), arrow);
  FillPixelRow(paint.surface, mid + side * kShaftStart, mid + side * kShaftEnd, y, arrow);
  const int x = fromLeft ? mid - size.cx - kLabelOffset : mid + kLabelOffset;
  int top = y - size.cy / 2;
  const RECT& pane = paint.view.pane;
  // A high label is pushed below the title row and a low one up from the bottom. With bottom 300,
  // height 12 and y 299, top moves from 293 to 292, and the label ends 4 pixels past the pane.
  if (high && top < pane.top + kPaneTitleHeight) top = pane.top + kPaneTitleHeight;
  if (!high && top + size.cy - kLowLabelOverhang > pane.bottom) top = pane.bottom - size.cy + kLowLabelOverhang;
  const COLORREF oldColor = SetTextColor(paint.dc, ThemeColor(kMarkerTextEntry));
  const int oldMode = SetBkMode(paint.dc, TRANSPARENT);
  TextOutA(paint.dc, x, top, label, length);
  SetBkMode(paint.dc, oldMode);
  SetTextColor(paint.dc, oldColor);
}

}  // namespace

// The first record sets both extremes, so their starting values do not take part. Without a record
// they stay as the caller passed them.
bool ScanHighLow(const VisibleBars& visible, const CZtIndexVariable& output, HighLow& extremes) {
  bool found = false;
  for (int d = visible.first; d < visible.end; ++d) {
    const BARDATA* bar = BarRecord(output, visible.At(d));
    if (!bar) continue;
    if (!found || bar->high > extremes.high) extremes.high = bar->high;
    if (!found || bar->low < extremes.low) extremes.low = bar->low;
    found = true;
  }
  return found;
}

// Looks for exact matches and stops once both are found. The extremes may come from another
// output, as in Paint, so a side can stay -1 even though this output has records.
HighLowBars FindHighLowBars(const VisibleBars& visible, const CZtIndexVariable& output, const HighLow& extremes) {
  HighLowBars at;
  for (int d = visible.first; d < visible.end && (at.high < 0 || at.low < 0); ++d) {
    const BARDATA* bar = BarRecord(output, visible.At(d));
    if (!bar) continue;
    if (at.high < 0 && bar->high == extremes.high) at.high = d;
    if (at.low < 0 && bar->low == extremes.low) at.low = d;
  }
  return at;
}

void PaintHighLowMarkers(const OutputPaint& paint, const CZtIndexVariable& output, const HighLow& extremes,
                         const STKNAME* instrument) {
  const HighLowBars at = FindHighLowBars(paint.visible, output, extremes);
  // Skips a side that was not found. Otherwise d comes from FindHighLowBars, which has already
  // seen a record there, so the pointer needs no test.
  const auto mark = [&](int d, bool high) {
    if (d < 0) return;
    const BARDATA* bar = BarRecord(output, paint.visible.At(d));
    const int mid = HalfDown(paint.map.SlotLeft(d) + paint.map.SlotRight(d));
    PaintMarker(paint, mid, high ? bar->high : bar->low, high, instrument);
  };
  // Left to right, the high first on a bar that holds both.
  if (at.low >= 0 && (at.high < 0 || at.low < at.high)) {
    mark(at.low, false);
    mark(at.high, true);
  } else {
    mark(at.high, true);
    mark(at.low, false);
  }
}

// Appends the marker positions without painting: five numbers per output, namely its variable
// index, the chart bars of high and low, and the two prices.
void AppendHighLowPlaces(const CZtIndex& index, const IndexPaneView& view, std::vector<int64_t>& places) {
  const auto marked = [](const CZtIndexVariable& output) {
    return (output.flags & kVarShown) && !IsBackgroundColored(output) && IsKLineStyle(output.drawStyle);
  };
  bool any = false;
  for (int v = 0; v < index.VariableCount() && !any; ++v) any = marked(*index.GetVariable(v));
  if (!any || !PaneOverlaps(index, view)) return;
  VisibleBars visible;
  FindVisibleBars(index, view, visible);
  bool scanned = false;
  HighLow extremes;
  for (int v = 0; v < index.VariableCount(); ++v) {
    const CZtIndexVariable& output = *index.GetVariable(v);
    if (!marked(output)) continue;
    // Only the first K-line output is scanned and its extremes serve all later ones, as in Paint.
    // If it has no record in view, nothing is appended.
    if (!scanned && !ScanHighLow(visible, output, extremes)) return;
    scanned = true;
    // Tested after the scan, because an output with a given colour gets no markers but still
    // supplies the extremes when it comes first.
    if (output.flags & kVarColorGiven) continue;
    const HighLowBars at = FindHighLowBars(visible, output, extremes);
    places.insert(places.end(), {v, at.high, at.low, extremes.high, extremes.low});
  }
}
