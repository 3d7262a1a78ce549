/*
 * Maps chart data to pixels and back: zoom levels to bar pitch, slots to x, pane shares to
 * rectangles, and y to values. The slot methods build on First(), so counting, drawing and hit
 * testing agree on which slot sits at the left edge. LayoutPanes turns shares into rectangles and
 * RatiosFromPanes turns the heights back into shares. No state is kept between calls.
 */
#include "techchart/kline/rules/chart_geometry.h"

#include <algorithm>
#include <cstdio>

namespace {

// Bar body width and gap of the 29 zoom levels, as the chart has always drawn them.
constexpr double kWidths[kZoomLevels] = {0.5,         0.533333333, 0.571428571, 0.61538461, 0.666666667, 0.727272727,
                                         0.8,         0.888888889, 1,           1.142857,   1.333333333, 1.5,
                                         1.5,         2.166666667, 2.4,         3,          5,           5.5,
                                         6,           7,           9,           11,         13,          15,
                                         17,          19,          21,          23,         25};
constexpr double kGaps[kZoomLevels] = {0, 0, 0, 0, 0, 0,   0, 0, 0, 0, 0, 0.1, 0.5, 0.5, 0.8,
                                       1, 1, 1.5, 2, 2, 2, 2, 2, 2, 3, 3, 3,   3,   3};

// Row count - 1 serves count panes; DefaultPaneRatios works out the last share, so three panes get
// 0.6, 0.16 and the remaining 0.24.
constexpr double kDefaultRatios[6][6] = {{1.0},
                                         {0.7},
                                         {0.6, 0.16},
                                         {0.52, 0.16, 0.16},
                                         {0.44, 0.14, 0.14, 0.14},
                                         {0.4, 0.12, 0.12, 0.12, 0.12}};

constexpr double kTopFraction = 0.02;
constexpr int kTopPixels = 7;
constexpr double kBottomFraction = 0.03;
constexpr int kBottomPixels = 14;
constexpr int kMaxDecimals = 10;

int ClampZoom(int z) { return std::clamp(z, 0, kZoomLevels - 1); }

}  // namespace

double ZoomBarWidth(int z) { return kWidths[ClampZoom(z)]; }
double ZoomGap(int z) { return kGaps[ClampZoom(z)]; }

AxisOffsets MakeAxisOffsets(DWORD displayFlags, int axisWidth) {
  AxisOffsets a;
  if (displayFlags & 0x20) return a;
  a.width = axisWidth;
  if (displayFlags & 0x40)
    a.right = axisWidth;
  else
    a.left = axisWidth;
  return a;
}

int SlotWindow::SlotCount() const {
  const double s = SlotWidth();
  if (s <= 0) return 0;
  return std::max(0, static_cast<int>((chartWidth - axis.width) / s));
}

// An unset window puts the newest bar at about 93 % of the plot: 605 pixels at pitch 6 give 93
// slots, so 500 times start at 407, though 100 slots would fit.
int SlotWindow::First() const {
  if (firstBar != -1) return firstBar;
  const double s = SlotWidth();
  const int m = s > 0 ? static_cast<int>((chartWidth - axis.width) * kNewestSlotShare / s) : 0;
  return m < timeCount ? timeCount - m : 0;
}

int SlotWindow::VisibleCount() const {
  const int n = SlotCount();
  const int first = First();
  return std::max(0, first + n > timeCount ? timeCount - first : n);
}

// Truncating once, after the whole offset is summed, keeps fractional pitches from drifting across
// the chart.
int SlotWindow::SlotX(int i) const {
  return chartLeft + axis.left + static_cast<int>(SlotWidth() * (i - First()) + gap + width * 0.5);
}

int SlotWindow::SlotAtX(int x) const {
  const double s = SlotWidth();
  const int origin = chartLeft + axis.left;
  int slot = First();
  if (x >= origin && s > 0) slot += static_cast<int>((x - origin) / s);
  return slot < timeCount ? slot : -1;
}

int LowerBoundUInt(const DWORD* values, int count, DWORD key) {
  if (!values || count <= 0) return 0;
  return static_cast<int>(std::lower_bound(values, values + count, key) - values);
}

void LayoutPanes(const RECT& chart, const double* ratios, int count, RECT* panes) {
  const int h = chart.bottom - chart.top - kHeaderBand - kTimeBand;
  int y = chart.top + kHeaderBand;
  for (int i = 0; i < count; ++i) {
    // Each pane starts where the one above ended and the last absorbs the truncation, so no gaps
    // appear; with the chart's top at 0, h = 300 and shares 0.6, 0.16, 0.24 the edges are 18, 198,
    // 246 and 318.
    const int next = i + 1 < count ? static_cast<int>(h * ratios[i] + y) : chart.bottom - kTimeBand;
    panes[i] = RECT{chart.left, y, chart.right, next};
    y = next;
  }
}

void RatiosFromPanes(const RECT* panes, int count, double* ratios) {
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += panes[i].bottom - panes[i].top;
  for (int i = 0; i < count; ++i) ratios[i] = sum > 0 ? (panes[i].bottom - panes[i].top) / sum : 1.0 / count;
}

void DefaultPaneRatios(int count, double* ratios) {
  count = std::clamp(count, 1, 6);
  double sum = 0;
  for (int i = 0; i + 1 < count; ++i) sum += ratios[i] = kDefaultRatios[count - 1][i];
  ratios[count - 1] = 1.0 - sum;
}

void MainMarginFractions(int plotHeight, bool reversed, double& fMax, double& fMin) {
  fMax = reversed ? kBottomFraction : kTopFraction;
  fMin = reversed ? kTopFraction : kBottomFraction;
  const int pMax = reversed ? kBottomPixels : kTopPixels;
  const int pMin = reversed ? kTopPixels : kBottomPixels;
  if (plotHeight > 0) {
    if (plotHeight * fMax < pMax) fMax = static_cast<double>(pMax) / plotHeight;
    if (plotHeight * fMin < pMin) fMin = static_cast<double>(pMin) / plotHeight;
  }
  // At a height of 20 the pixel minimums ask for 0.35 + 0.7 of the plot; dropping both margins
  // keeps the divisor in WidenMainRange above zero.
  if (fMax + fMin >= 1) fMax = fMin = 0;
}

void WidenMainRange(double& minimum, double& maximum, int plotHeight, bool reversed) {
  double fMax, fMin;
  MainMarginFractions(plotHeight, reversed, fMax, fMin);
  // The margins are shares of the widened span, hence the division: at 200 pixels 10..99.5 gets
  // fractions 0.035 and 0.07, a span of 100 and the range 3..103.
  const double span = (maximum - minimum) / (1 - fMax - fMin);
  maximum += fMax * span;
  minimum -= fMin * span;
}

double ValueAtPaneY(const RECT& plot, double minimum, double maximum, bool reversed, int y) {
  const int h = plot.bottom - plot.top - kTitleStrip;
  if (h <= 0 || !(maximum > minimum)) return minimum;
  // With the rectangle from 0 to 117 and a range of 10..20, y = 42 is 75 of 100 pixels up and
  // gives 17.5, or 12.5 when reversed.
  const int distance = reversed ? y - plot.top - kTitleStrip : plot.bottom - y;
  return minimum + (maximum - minimum) * distance / h;
}

bool IsDailyPeriod(int period) { return period >= 8 && period <= 12; }

namespace {

bool ValidClock(PACKTIME t) {
  const unsigned m = PackMonth(t);
  return m >= 1 && m <= 12 && PackDay(t) >= 1 && PackHour(t) < 24 && PackMinute(t) < 60;
}

}  // namespace

void MarkerInterval(const PACKTIME* times, int i, bool daily, PACKTIME& start, PACKTIME& end) {
  start = times[i > 0 ? i - 1 : 0];
  end = times[i];
  // A weekly slot dated the 14th after one dated the 7th covers the 8th through the 14th at 23:59;
  // slot 0 has no predecessor and starts on its own date.
  if (daily) {
    start &= ~kPackTimeBits;
    if (i > 0) NextDay(start);
    end = (end & ~kPackTimeBits) | MakePackTime(0, 0, 0, 23, 59);
    return;
  }
  if (i == 0 || !ValidClock(start)) return;
  // The extra minute is carried by hand, so 09:59 becomes 10:00 and 23:59 becomes 00:00 of the
  // next day.
  unsigned hour = PackHour(start), minute = PackMinute(start) + 1;
  if (minute == 60) {
    minute = 0;
    if (++hour == 24) {
      hour = 0;
      NextDay(start);
    }
  }
  start = (start & ~kPackTimeBits) | MakePackTime(0, 0, 0, hour, minute);
}

void FormatFixed(char* out, int size, double value, int decimals) {
  std::snprintf(out, static_cast<size_t>(size), "%.*f", std::clamp(decimals, 0, kMaxDecimals), value);
}

void FormatAmount(char* out, int size, double amount) {
  const auto n = static_cast<size_t>(size);
  // Negative amounts and those below 10,000 fall to the last branch; 123456789 prints as 1.23亿.
  if (amount >= 1e12)
    std::snprintf(out, n, "%.2f万亿", amount * 1e-12);
  else if (amount >= 1e8)
    std::snprintf(out, n, "%.2f亿", amount * 1e-8);
  else if (amount >= 1e4)
    std::snprintf(out, n, "%.2f万", amount * 1e-4);
  else
    std::snprintf(out, n, "%8.2f", amount);
}
