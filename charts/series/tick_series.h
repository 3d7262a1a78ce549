// _Tick: the layout and state of the tick chart: the day's ticks at a fixed
// spacing, a visible window that follows the newest tick or stays where the
// user scrolled, a price grid of round steps fitted to the visible ticks, a
// volume area with bars and (futures) the open-interest curve, an average
// curve and a tick cursor. The ticks belong to the tick agent; the series
// keeps its own copy of whatever it changes.
#pragma once

#include <vector>

#include "charts/series/series_instrument.h"
#include "charts/series/series_rows.h"
#include "marketdata/cache/cache_records.h"

class _Tick {
 public:
  _Tick();
  ~_Tick();
  _Tick(const _Tick&) = delete;
  _Tick& operator=(const _Tick&) = delete;

  void SetRect(const RECT& r, int u, int v, int l, int h);
  void SetTicks(const TICKREC* ticks, int count, const SeriesInstrument& instrument);
  void Layout(const SeriesInstrument& instrument);

  int PriceToY(long long value) const;
  int OpenInterestToY(double value) const;
  // With useCursor, the cursor tick's price / divisor (0 outside the ticks).
  double YToPrice(int y, bool useCursor) const;
  int YToVolume(int y) const;

  const TICKREC* SetCursorAt(int x);
  const TICKREC* StepNext(int& x, int& y);
  const TICKREC* StepPrev(int& x, int& y);
  int AverageAt(int x) const;

  // The first tick the last layout shows (also while following).
  int FirstShown() const { return firstShown_; }
  // The last layout shows the day from its first tick to its newest.
  bool WholeDayShown() const { return firstShown_ == 0 && end >= count; }

  RECT PlotRect() const;
  RECT VolumePlotRect() const;
  RECT TimeStripRect() const;
  void VolumeAxisSpan(int& top, int& bottom) const;
  RECT Bounds() const;

  float spacing = 4.0f;
  DWORD decimals = 0;
  DWORD divisor = 1;
  DWORD minutesPerDay = 1;
  int first = -1;  // -1 follows the newest tick
  int end = 0;
  int visible = 0;
  int capacity = 0;
  BYTE follow = 1;
  float ratio = 0.7f;
  int splitY = -1;
  int cursor = -1;
  int cursorX = 0;
  int cursorY = 0;
  BYTE splitDrag = 0;
  BYTE scrollDrag = 0;
  int dragStartX = 0;
  BYTE averageShown = 0;

  RECT rect{};
  RECT priceArea{};
  RECT volumeArea{};
  int u = 0, v = 0, l = 0, h = 0;
  FrameLine topLine{};
  FrameLine bottomLine{};
  POINT dateAt{};
  POINT priceCaptionAt{};
  POINT volumeCaptionAt{};
  FrameLine referenceLine{};

  DWORD highest = 0;
  DWORD lowest = 0;
  float maxVolume = 0;
  float maxOpenInterest = 0;
  float minOpenInterest = 0;

  PriceRow priceRows[kMaxPriceRows] = {};
  int priceRowCount = 0;
  VolumeRow volumeRows[kMaxVolumeRows] = {};
  int volumeRowCount = 0;

  // Per visible tick, from `first`.
  std::vector<POINT> points;
  std::vector<AveragePoint> averages;  // empty: no average curve
  std::vector<BarPoint> bars;
  std::vector<POINT> openInterest;  // market type 2

  const TICKREC* ticks = nullptr;
  int count = 0;

 private:
  void LayoutPriceArea(const SeriesInstrument& instrument);
  void LayoutVolumeArea(const SeriesInstrument& instrument);
  // The open interest of each tick with the gaps filled from the next tick,
  // kept here: the agent's buffer is shared with other charts.
  std::vector<float> interest_;
  DWORD unit_ = 1;
  int firstShown_ = 0;
};
