/*
 * Shows a list of trading days, oldest first, as one continuous intraday chart. Days are loaded or
 * prepended first. Layout then cuts the chart rectangle into one slice per day, gathers the
 * extremes of the days, turns them into a common scale through the free functions above the class
 * code, and hands that scale to the days before they lay themselves out. The pointer queries look
 * up an x in those slices, which only Layout builds, so it must run again after the day list
 * changes. The current position is kept as day, minute and x, so that it can be found again by x
 * when the indexes no longer fit.
 */
#include "charts/series/multi_trend.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "foundation/containers/bardata.h"
#include "marketdata/bars/bar_files.h"
#include "marketdata/instruments/instrument_lookup.h"

// Works in signed 64-bit so that mirroring a price about the reference can go below zero without
// wrapping. Zero stands for an unknown price throughout.
TrendScale ReferencePrice(DWORD reference, DWORD highest, DWORD lowest, DWORD divisor, DWORD unit, bool midpoint) {
  long long r = reference;
  long long p = highest;
  long long q = lowest;
  const long long U = unit ? unit : 1;
  if (r == 0 && p == 0 && q == 0)
    r = static_cast<long long>(divisor) * 100;
  else if (r == 0)
    r = (p + q) / 2;
  if (midpoint) r = (p + q) / 2;
  // Rounds up only from half a unit on; a smaller remainder is kept. With a unit of 10, 1237
  // becomes 1240 but 1234 stays 1234.
  if (U != 1 && r % U >= U * 5 / 10) r = (r / U + 1) * U;
  // Without any prices the range is 10% either side: a reference of 1000 gives 900 to 1100.
  if (p == 0 && q == 0) {
    p = static_cast<long long>(static_cast<double>(r) + 0.1 * static_cast<double>(r));
    q = static_cast<long long>(static_cast<double>(r) - 0.1 * static_cast<double>(r));
  }
  // Reached with midpoint set and no prices, where the middle is 0 again: the result is then
  // divisor, in a range from 0 to twice that.
  if (r < 1) {
    if (p == 0 || q == 0) {
      p = 2LL * divisor;
      q = 0;
      r = divisor;
    } else {
      r = (p + q) / 2;
    }
  }
  // The side farther from the reference sets the range and the other is mirrored. Reference 1000
  // with prices 980 to 1030 gives 970 to 1030; with prices 950 to 990, all below it, 950 to 1050.
  // A completely flat range has no side to mirror and gets 10% each way.
  if (r == p && r == q) {
    p = static_cast<long long>(1.1 * static_cast<double>(r));
    q = static_cast<long long>(0.9 * static_cast<double>(r));
  } else if (r >= p) {
    p = 2 * r - q;
  } else if (q >= r) {
    q = 2 * r - p;
  } else if (p - r >= r - q) {
    q = 2 * r - p;
  } else {
    p = 2 * r - q;
  }
  // Keeps at least 0.01% on each side, so that tiny moves do not fill the chart: 100000 with a
  // high of 100003 is widened to 99990 to 100010.
  if (r > 0 && static_cast<double>(p - r) / static_cast<double>(r) < 0.0001) {
    p = static_cast<long long>(static_cast<double>(r) + 0.0001 * static_cast<double>(r));
    q = static_cast<long long>(static_cast<double>(r) - 0.0001 * static_cast<double>(r));
  }
  // A range more than twice the reference would mirror below zero.
  q = std::max(q, 0LL);
  return {static_cast<DWORD>(r), static_cast<DWORD>(p), static_cast<DWORD>(q)};
}

// Allows one row per side for each 90 to 70 pixels of height and takes the fewest rows that divide
// the distance evenly. Height 400 allows 4 to 6 rows; a distance of 30 fails at 4 and gives 5 rows
// of step 6, while 31 fits none and ends as 0, 0.
void PriceRowsPerSide(int height, long long distance, int& rows, int& step) {
  const int lo = std::max(1, static_cast<int>(std::lround(height / 90.0)));
  const int hi = std::max(1, static_cast<int>(std::lround(height / 70.0)));
  int H = lo;
  if (std::min(hi, 7) > H) H = std::min(hi, 7);
  // A distance no larger than the row count cannot give each row a whole unit, so the step is 1.
  // This also catches a zero or negative distance before the division loop.
  if (H >= distance) {
    rows = H;
    step = 1;
    return;
  }
  for (int n = lo; n <= hi; ++n) {
    if (distance % n == 0) {
      rows = n;
      step = static_cast<int>(distance / n);
      return;
    }
  }
  rows = 0;
  step = 0;
}

// The row count G is even and at least 2. Height 150 gives 4, so 1001 is rounded up to 1004; a
// volume below 4 becomes 4, or 400 with hundreds, which keeps the scale above zero.
float VolumeScale(float largest, int height, bool hundreds) {
  const int G = std::max(2, 2 * (height / 60));
  if (largest < static_cast<float>(G)) largest = static_cast<float>(hundreds ? G * 100 : G);
  return std::ceil(largest / static_cast<float>(G)) * static_cast<float>(G);
}

// The smallest value stays as the base and is not rounded. Height 150 gives steps of 2, so 1000 to
// 1005 becomes 1000 to 1006.
float OpenInterestScale(float largest, float smallest, int height) {
  const int G = std::max(2, 2 * (height / 60));
  const float I = static_cast<float>(G / 2);
  if (largest == smallest) largest += I;
  // Growing the largest by its distance from I would stretch the range far
  // beyond the data and flatten the curve; one step is enough.
  if (largest - smallest < I) largest = smallest + I;
  return smallest + I * std::ceil((largest - smallest) / I);
}

CMultiTrend::CMultiTrend() {
  days_.reserve(16);
  dayRects_.reserve(16);
}

CMultiTrend::~CMultiTrend() { Clear(); }

// The last entry is the only one that can be today. If it is a history day, nothing is loaded and
// the call still succeeds.
bool CMultiTrend::EnsureToday(const TRADEREC* records, int count, const SeriesInstrument& instrument) {
  if (!days_.empty() && days_.back()->history) return true;
  if (days_.empty()) {
    auto* day = new (std::nothrow) _TickData;
    if (!day) {
      ReportNoChartMemory();
      return false;
    }
    days_.push_back(day);
  }
  _TickData& today = *days_.back();
  // While the last price is 0 the day is loaded with no records, so minutes passed in by the
  // caller are not shown.
  const bool priced = instrument.quote && instrument.quote->last != 0;
  if (!today.LoadAgentMinutes(priced ? records : nullptr, priced ? count : 0, instrument)) return false;
  today.history = 0;
  if (instrument.table) today.date = LastTradingDate(*instrument.table, instrument.cls);
  return true;
}

// Inserts at the front, so several days must be added newest first to end up in date order.
// Existing days move up one index.
bool CMultiTrend::PrependHistoryDay(const MINUTEREC* records, int count, const SeriesInstrument& instrument) {
  auto* day = new (std::nothrow) _TickData;
  if (!day) {
    MessageBoxA(nullptr, "内存不足，无法显示更多数据。", "提示", MB_ICONERROR | MB_TOPMOST);
    return false;
  }
  day->history = 1;
  if (!day->LoadMinuteRecords(records, count, instrument)) {
    // The day is not in the list yet, so Clear would never free it.
    delete day;
    return false;
  }
  days_.insert(days_.begin(), day);
  return true;
}

void CMultiTrend::Clear() {
  for (_TickData* day : days_) delete day;
  days_.clear();
  dayRects_.clear();
}

void CMultiTrend::DropOldest() {
  if (days_.empty()) return;
  delete days_.front();
  days_.erase(days_.begin());
}

// Keeps the last entry whatever its kind; an empty list stays empty.
void CMultiTrend::KeepOnlyToday() {
  while (days_.size() >= 2) DropOldest();
}

// Reads the first day's ratio, not ratio_, so SetRatio alone does not change the result.
float CMultiTrend::GetRatio() const { return days_.empty() ? 0.7f : days_.front()->ratio; }

void CMultiTrend::Layout(const SeriesInstrument& instrument, int displayOptions, int u, int v, int l, int w, int h) {
  u_ = u;
  v_ = v;
  l_ = l;
  w_ = w;
  h_ = h;
  lowest = highest = reference = 0;
  maxVolume = maxOpenInterest = minOpenInterest = 0;
  const int n = static_cast<int>(days_.size());
  dayRects_.clear();
  if (n == 0) return;
  const int W = rect_.right - rect_.left - u - v;
  for (int i = 0; i < n; ++i) {
    _TickData& day = *days_[i];
    day.position = n == 1 ? kDayOnly : i == 0 ? kDayFirst : i == n - 1 ? kDayLast : kDayMiddle;
    // Multiplies before dividing, so rounding does not add up across days. The + 1 keeps
    // neighbours from sharing a column: a width of 800 for 3 days ends at 266, 533 and 800, and
    // the second day starts at 267.
    RECT r{rect_.left + u + static_cast<int>(static_cast<long long>(W) * i / n) + 1, rect_.top,
           rect_.left + u + static_cast<int>(static_cast<long long>(W) * (i + 1) / n), rect_.bottom};
    // The outer days also take in the side margins u and v, and are the only ones given them as
    // margins below.
    if (i == 0) r.left = rect_.left + 1;
    if (i == n - 1) r.right = rect_.left + u + W + v;
    dayRects_.push_back(r);
    day.SetRect(r);
    day.SetMargins(i == 0 ? u : 0, i == n - 1 ? v : 0, l, w, h);
  }
  DWORD minPrice = 0;
  DWORD maxPrice = 0;
  float maxOi = 0;
  float minOi = 0;
  for (_TickData* day : days_) {
    // Must come before the open-interest extremes are read, since it changes the values they are
    // taken from.
    day->FillOpenInterestGaps();
    const DWORD lo = day->MinPrice();
    const DWORD hi = day->MaxPrice();
    if (lo && (!minPrice || lo < minPrice)) minPrice = lo;
    if (hi > maxPrice) maxPrice = hi;
    maxVolume = std::max(maxVolume, day->MaxVolume());
    const float oiHigh = day->MaxOpenInterest();
    const float oiLow = day->MinOpenInterest();
    if (oiHigh != 0 && oiHigh > maxOi) maxOi = oiHigh;
    if (oiLow != 0 && (minOi == 0 || oiLow < minOi)) minOi = oiLow;
  }
  const STKNAME* name = GetInstrument(instrument.instrument);
  const bool oneHistoryDay = n == 1 && days_[0]->history;
  BARDATA previous{};
  BARDATA found{};
  // A single history day takes its range and reference from the daily bars, the previous bar
  // supplying the reference.
  const bool haveBar = oneHistoryDay && name &&
                       ReadDayBar(instrument.instrument.market, name->code, days_[0]->date, previous, found);
  if (haveBar) {
    if (found.low && (!minPrice || found.low < minPrice)) minPrice = found.low;
    if (found.high > maxPrice) maxPrice = found.high;
  } else if (!days_.back()->history && instrument.quote) {
    const STKREAL& q = *instrument.quote;
    // For today alone the quote's low and high replace the minutes' range, but only when the
    // minutes have prices; with several days they can only widen it.
    if (n == 1) {
      if (q.low && minPrice) minPrice = q.low;
      if (q.high && maxPrice) maxPrice = q.high;
    } else {
      if (q.low && (!minPrice || q.low < minPrice)) minPrice = q.low;
      if (q.high > maxPrice) maxPrice = q.high;
    }
  }
  DWORD R = 0;
  if (oneHistoryDay) {
    if (haveBar)
      R = previous.settlement ? previous.settlement : previous.close;
    else
      R = days_[0]->minuteCount > 0 ? days_[0]->minutes[0].price : (maxPrice + minPrice) / 2;
  } else if (instrument.quote) {
    // Without a quote R stays 0 and ReferencePrice falls back to the middle of the range.
    R = instrument.quote->prevClose;
  }
  const DWORD U = PriceUnit(instrument.divisor, instrument.decimals);
  const bool pricesKnown = maxPrice != 0 && minPrice != 0;
  const TrendScale scale =
      ReferencePrice(R, maxPrice, minPrice, instrument.divisor, U, (displayOptions & 0x008) != 0);
  reference = scale.reference;
  const int chartHeight = rect_.bottom - rect_.top;
  const int priceHeight = static_cast<int>(static_cast<float>(chartHeight - 2 * l - h) * ratio_);
  int rows = 0;
  int step = 0;
  // Both prices are cut to display units before subtracting, in 64-bit so that the difference is
  // signed. Without prices rows and step stay 0.
  if (pricesKnown) PriceRowsPerSide(priceHeight, static_cast<long long>(scale.reference / U) - scale.lowest / U, rows, step);
  // The highest goes to the nearest unit and the lowest down: with a unit of 10, 1026 becomes 1030
  // and 978 becomes 970.
  highest = ((U * 5 / 10 + scale.highest) / U) * U;
  lowest = (scale.lowest / U) * U;
  const int volumeHeight = chartHeight - priceHeight - h - 3 * l;
  const bool hundreds = instrument.marketType == 1 || instrument.marketType == 4 || instrument.classFlag;
  maxVolume = VolumeScale(maxVolume, volumeHeight, hundreds);
  maxOpenInterest = OpenInterestScale(maxOi, minOi, volumeHeight);
  minOpenInterest = minOi;
  // The scale fields must be set before the day's Layout call; equal values in all days let their
  // curves line up side by side.
  for (_TickData* day : days_) {
    day->highest = highest;
    day->lowest = lowest;
    day->reference = reference;
    day->maxVolume = maxVolume;
    day->maxOpenInterest = maxOpenInterest;
    day->minOpenInterest = minOpenInterest;
    day->fixedStep = step;
    day->Layout(instrument, ratio_, rows);
    // With several days only the first and last time line of each day stay visible.
    if (n > 1)
      for (int i = 1; i + 1 < day->timeLineCount; ++i) day->timeLines[i].shown = 0;
  }
}

RECT CMultiTrend::PlotRect() const {
  return {rect_.left + u_, rect_.top + 2 * l_, rect_.right - v_, rect_.bottom - h_};
}

// The days share top, bottom and scale, so the first one answers for all in these three methods.
int CMultiTrend::GetSplitY() const { return days_.empty() ? 0 : days_.front()->splitY; }
int CMultiTrend::YToPrice(int y) const { return days_.empty() ? -1 : days_.front()->YToPrice(y); }
int CMultiTrend::YToVolume(int y) const { return days_.empty() ? -1 : days_.front()->YToVolume(y); }

// Between two points the later one is taken: with points at 100 and 104, x 102 finds 104. An x
// before the first or after the last point of its day finds nothing, and the outputs are then left
// untouched.
bool CMultiTrend::Find(int x, int& day, int& minute) const {
  for (size_t i = 0; i < days_.size() && i < dayRects_.size(); ++i) {
    if (x < dayRects_[i].left || x > dayRects_[i].right) continue;
    const _TickData& d = *days_[i];
    for (int k = 0; k < d.pointCount; ++k) {
      if (d.points[k].x == x || (k > 0 && d.points[k - 1].x < x && x <= d.points[k].x)) {
        day = static_cast<int>(i);
        minute = k;
        return true;
      }
    }
    return false;
  }
  return false;
}

// A result of 0 can also mean no point at x or no average curve.
float CMultiTrend::ValueOfAverageAt(int x) const {
  int day = 0;
  int minute = 0;
  if (!Find(x, day, minute) || !days_[day]->averages) return 0;
  return days_[day]->averages[minute].value;
}

const MinutePoint* CMultiTrend::PointAt(int x, BYTE& history) const {
  int day = 0;
  int minute = 0;
  if (!Find(x, day, minute)) return nullptr;
  history = days_[day]->history;
  return &days_[day]->points[minute];
}

void CMultiTrend::SetCurrentAt(int x) {
  int day = 0;
  int minute = 0;
  if (!Find(x, day, minute)) return;
  currentDay = day;
  currentMinute = minute;
  currentX = days_[day]->points[minute].x;
}

// The range checks come first because the days may have been dropped or reloaded since the
// position was set.
bool CMultiTrend::CurrentOnData() const {
  return currentDay >= 0 && currentDay < static_cast<int>(days_.size()) && currentMinute >= 0 &&
         currentMinute < days_[currentDay]->pointCount && days_[currentDay]->points;
}

const MinutePoint* CMultiTrend::LandNearest(int& x) {
  int best = -1;
  for (size_t d = 0; d < days_.size(); ++d) {
    const _TickData& day = *days_[d];
    for (int k = 0; day.points && k < day.pointCount; ++k) {
      const int distance = std::abs(day.points[k].x - currentX);
      // On equal distance the earlier point wins: from x 102, the point at 100 is kept over 104.
      if (best >= 0 && distance >= best) continue;
      best = distance;
      currentDay = static_cast<int>(d);
      currentMinute = k;
    }
  }
  x = currentX;
  if (best < 0) return nullptr;
  x = currentX = days_[currentDay]->points[currentMinute].x;
  return &days_[currentDay]->points[currentMinute];
}

// Moves on to the first minute of the next day that has points. At the very last point the
// position stays and the same point is returned again.
const MinutePoint* CMultiTrend::StepNext(int& x) {
  // On the data from here on: the day and minute are in range.
  if (!CurrentOnData()) return LandNearest(x);
  const int n = static_cast<int>(days_.size());
  if (currentMinute + 1 < days_[currentDay]->pointCount) {
    ++currentMinute;
  } else {
    int next = currentDay + 1;
    while (next < n && days_[next]->pointCount == 0) ++next;
    if (next < n) {
      currentDay = next;
      currentMinute = 0;
    }
  }
  const _TickData& d = *days_[currentDay];
  if (currentMinute >= d.pointCount) {
    x = currentX;
    return nullptr;
  }
  x = currentX = d.points[currentMinute].x;
  return &d.points[currentMinute];
}

// Mirrors StepNext, landing on the last minute of the nearest earlier day with points; at the very
// first point it returns that point again.
const MinutePoint* CMultiTrend::StepPrev(int& x) {
  // On the data from here on: the day and minute are in range.
  if (!CurrentOnData()) return LandNearest(x);
  if (currentMinute > 0) {
    --currentMinute;
  } else {
    int previous = currentDay - 1;
    while (previous >= 0 && days_[previous]->pointCount == 0) --previous;
    if (previous >= 0) {
      currentDay = previous;
      currentMinute = days_[previous]->pointCount - 1;
    }
  }
  const _TickData& d = *days_[currentDay];
  if (currentMinute >= d.pointCount || currentMinute < 0) {
    x = currentX;
    return nullptr;
  }
  x = currentX = d.points[currentMinute].x;
  return &d.points[currentMinute];
}
