// What a minute-trend drawing laid out, kept so that a live quote that leaves
// the scales, grids and labels as they were redraws only the strip of the
// minutes that moved and the quote header, not the whole chart.
#pragma once

#include <vector>

#include "charts/series/multi_trend.h"

struct TrendFrame {
  bool valid = false;
  // Everything a drawing shows besides today's curves: the chart's state,
  // the common scale and every day's grids, labels and captions. Equal keys
  // draw equal pixels outside the curves.
  std::vector<BYTE> key;
  // The drawn curves of the last day, as drawn (empty when not drawn).
  std::vector<POINT> price, average, bars, openInterest;
};

// The state around the days that a drawing depends on.
struct TrendFrameState {
  RECT chart;
  int percentWidth;
  DWORD instrument;
  DWORD displayOptions;
  int panel;  // 0 hidden, 1 docked right, 2 docked left
  unsigned loadPercent;
};

void CaptureTrendFrame(const CMultiTrend& trend, const TrendFrameState& state, TrendFrame& out);

// The areas a drawing of `after` over one of `before` must repaint: false
// when the frames differ outside the last day's curves (a full repaint);
// else the strip from the first curve point that moved to the end of the
// longer curves (none when no point moved) and `header` when not empty.
bool TrendLiveAreas(const TrendFrame& before, const TrendFrame& after, const RECT& chart, const RECT& header,
                    std::vector<RECT>& areas);
