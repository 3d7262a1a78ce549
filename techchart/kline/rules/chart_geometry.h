// The coordinate model every drawing routine of the K-line chart shares: the
// bands of the chart rectangle, the value-axis strip, the bar slots at each
// zoom level, the window of visible slots, the main pane's margins and the
// time-axis label keys. Pure functions of their arguments.
#pragma once

#include "foundation/containers/bardata.h"
#include "platform/win/winapi.h"

constexpr int kHeaderBand = 18;
constexpr int kTimeBand = 16;
constexpr int kTitleStrip = 17;
// The plot rectangle handed to the indicator painter ends this far above the pane's bottom.
constexpr int kPlotBottomGap = 3;
constexpr int kZoomLevels = 29;
constexpr int kDefaultZoomLevel = 16;
constexpr double kNewestSlotShare = 0.93;
// The range of a pane that has nothing to scale.
constexpr double kEmptyRangeMin = 0;
constexpr double kEmptyRangeMax = 0.0001;

// Body width and gap before it, in pixels, of zoom level z (clamped to 0..28).
double ZoomBarWidth(int z);
double ZoomGap(int z);

// Offsets of the value-axis strip from the display flags (0x20 hidden, 0x40 right).
struct AxisOffsets {
  int left = 0;   // axisL
  int right = 0;  // axisR
  int width = 0;  // axisW
};
AxisOffsets MakeAxisOffsets(DWORD displayFlags, int axisWidth);

// The horizontal window over the time axis.
struct SlotWindow {
  int chartLeft = 0;
  int chartWidth = 0;  // chartRect width
  AxisOffsets axis;
  double width = 0;  // W
  double gap = 0;    // G
  int firstBar = -1;
  int timeCount = 0;

  double SlotWidth() const { return width + gap; }
  // trunc((chart width - axisW) / (W + G)).
  int SlotCount() const;
  // firstBar when set; else the newest slot at 93 % of the plot.
  int First() const;
  // min(SlotCount, timeCount - First), at least 0.
  int VisibleCount() const;
  // Centre x of slot i.
  int SlotX(int i) const;
  // The slot under x, -1 when beyond the axis.
  int SlotAtX(int x) const;
};

// Index of the first value not below key in ascending values (count when none).
int LowerBoundUInt(const DWORD* values, int count, DWORD key);

// Pixel top and bottom of each pane: H = height - 34 from top + 18, the upper
// panes truncated, the last one down to bottom - 16.
void LayoutPanes(const RECT& chart, const double* ratios, int count, RECT* panes);
// Ratios from pane heights: h_i / sum h.
void RatiosFromPanes(const RECT* panes, int count, double* ratios);
// The default shares of 1-6 panes, the last one taking the rest.
void DefaultPaneRatios(int count, double* ratios);

// The main pane's range widened to keep the bars off its edges: 2 % (at least
// 7 px) at the top of the screen and 3 % (at least 14 px) at the bottom, the
// two swapped when the pane is reversed. plotHeight = (bottom - 3) - top.
void WidenMainRange(double& minimum, double& maximum, int plotHeight, bool reversed);
// The fractions of the span added above the maximum and below the minimum.
void MainMarginFractions(int plotHeight, bool reversed, double& fMax, double& fMin);

// value <-> y over a pane's plot (max at top + 17, min at bottom - 3; swapped
// when reversed). A range of zero height maps every y to the minimum.
double ValueAtPaneY(const RECT& pane, double minimum, double maximum, bool reversed, int y);

// The interval of times whose markers belong to slot i: the previous slot's
// time moved one day (daily periods) or one minute (intraday) forward, and
// the slot's own time (its date at 23:59 for daily periods).
void MarkerInterval(const PACKTIME* times, int i, bool daily, PACKTIME& start, PACKTIME& end);

// Periods 8-12 (day, week, month, quarter, N days).
bool IsDailyPeriod(int period);

// "%.<decimals>f" with decimals limited to 0..10.
void FormatFixed(char* out, int size, double value, int decimals);
// An amount as "%.2f万亿", "%.2f亿", "%.2f万" or "%8.2f".
void FormatAmount(char* out, int size, double amount);
