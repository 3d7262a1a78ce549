// CMultiTrend: the trading days the intraday trend shows side by side (today
// alone, the last 2 to 10 days, or one history day): it owns the days, shares
// the chart rectangle among them, works out one scale common to all of them
// centred on a reference price, lays them out and answers the chart's
// questions about the pointer and the current minute.
#pragma once

#include <vector>

#include "charts/series/minute_day.h"

constexpr int kMaxTrendDays = 10;

// The reference price and the range symmetric about it, in price units.
struct TrendScale {
  DWORD reference;
  DWORD highest;
  DWORD lowest;
};
// Centres the range [lowest, highest] on `reference` (already chosen from the
// quote or the history), with the instrument's divisor and display multiplier;
// `midpoint` takes the middle of the range instead of the reference.
TrendScale ReferencePrice(DWORD reference, DWORD highest, DWORD lowest, DWORD divisor, DWORD unit, bool midpoint);

// The rows per side of a price area `height` pixels high and the fixed step
// between them, for a reference `distance` display units above the lowest
// price: (rows, step), or rows 0 for proportional rows.
void PriceRowsPerSide(int height, long long distance, int& rows, int& step);

// The largest volume of a volume area `height` pixels high, rounded up to its
// rows; `hundreds` for markets whose volumes are counted in hundreds.
float VolumeScale(float largest, int height, bool hundreds);
// The open-interest range [smallest, largest] widened to whole steps of the
// volume area's half-rows; returns the new largest.
float OpenInterestScale(float largest, float smallest, int height);

class CMultiTrend {
 public:
  CMultiTrend();
  ~CMultiTrend();
  CMultiTrend(const CMultiTrend&) = delete;
  CMultiTrend& operator=(const CMultiTrend&) = delete;

  // Today's day from the minute agent's records (none while the quote has
  // no last price); nothing when the last day is a history day.
  bool EnsureToday(const TRADEREC* records, int count, const SeriesInstrument& instrument);
  bool PrependHistoryDay(const MINUTEREC* records, int count, const SeriesInstrument& instrument);
  void Clear();
  void DropOldest();
  void KeepOnlyToday();

  void SetRect(const RECT& r) { rect_ = r; }
  void SetRatio(float r) { ratio_ = r; }
  float GetRatio() const;
  // displayOptions: the view's display flags (0x008 centres on the middle of the range).
  void Layout(const SeriesInstrument& instrument, int displayOptions, int u, int v, int l, int w, int h);

  RECT PlotRect() const;
  int GetSplitY() const;
  int YToPrice(int y) const;
  int YToVolume(int y) const;
  float ValueOfAverageAt(int x) const;
  // The minute point at x, or null; `history` the day's flag.
  const MinutePoint* PointAt(int x, BYTE& history) const;
  void SetCurrentAt(int x);
  // The point after / before the current one, made current, its x in x; null
  // when there is none. A current position the days no longer hold (a day
  // dropped or begun anew, another instrument's shorter day) steps onto the
  // point nearest currentX instead: the first press lands on the data.
  const MinutePoint* StepNext(int& x);
  const MinutePoint* StepPrev(int& x);
  void SetSplitDrag(bool on) { splitDrag_ = on; }
  bool SplitDrag() const { return splitDrag_; }

  const std::vector<_TickData*>& Days() const { return days_; }
  const std::vector<RECT>& DayRects() const { return dayRects_; }
  int currentDay = 0;
  int currentMinute = 0;
  int currentX = 0;

  // The common scale of the last layout.
  DWORD lowest = 0;
  DWORD highest = 0;
  float maxVolume = 0;
  float maxOpenInterest = 0;
  float minOpenInterest = 0;
  DWORD reference = 0;

 private:
  // The day whose rectangle holds x and the point at or after x in it.
  bool Find(int x, int& day, int& minute) const;
  bool CurrentOnData() const;
  // The current position moved to the point nearest currentX, that point
  // returned and its x in x; null (x the current x) when no day has a point.
  const MinutePoint* LandNearest(int& x);

  int u_ = 0, v_ = 0, l_ = 0, h_ = 0, w_ = 0;
  std::vector<_TickData*> days_;
  std::vector<RECT> dayRects_;
  float ratio_ = 0.7f;
  RECT rect_{};
  bool splitDrag_ = false;
};
