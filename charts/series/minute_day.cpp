/*
 * Holds one day's minute records and turns them into pixel positions for a price chart with a
 * volume chart below. A load method fills the minute buffer; Layout then takes the rectangle,
 * margins, reference price and value limits as already set, splits the height and fills the rows,
 * time axis, curves and bars. Those steps share the member tables, so their order matters: curves
 * are placed against the price rows, and bars reuse the x of the curve points. The finished rows
 * also serve to turn a y position back into a price or volume.
 */
#include "charts/series/minute_day.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "marketdata/instruments/time_zones.h"
#include "foundation/files/clamped_integer.h"

// Treats source volumes as running totals and takes differences: 100, 150, 180 become 100, 50, 30.
// The subtracted values come from source, so earlier results in out do not disturb later ones. The
// third field is differenced only for market types that sum it, while cumulativeAmount stays a
// running total.
int ConvertAgentMinutes(const SeriesInstrument& instrument, const TRADEREC* source, int count, MINUTEREC* out) {
  if (count < 1 || !source || !out) return 0;
  // The minute buffer holds kDayMinuteCapacity records, so a longer input is cut to its first
  // ones.
  count = std::min(count, kDayMinuteCapacity);
  std::memset(out, 0, sizeof(MINUTEREC) * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    out[i].price = source[i].close;
    out[i].volume = source[i].volume;
    out[i].third = source[i].amount;
    out[i].cumulativeAmount = source[i].priceVolume;
  }
  const bool sums = SumsAmount(instrument.marketType);
  for (int i = count - 1; i >= 1; --i) {
    out[i].volume -= source[i - 1].volume;
    if (sums) out[i].third -= source[i - 1].amount;
  }
  return count;
}

_TickData::_TickData() = default;

// The object owns these arrays. Some may never have been allocated, and LayoutCurves may have
// dropped averages; delete[] accepts null.
_TickData::~_TickData() {
  delete[] minutes;
  delete[] points;
  delete[] averages;
  delete[] bars;
  delete[] openInterest;
}

// The buffer is allocated once at full capacity and reused by later loads. On failure the count
// becomes 0, so loops over the minutes do not touch the null pointer.
bool _TickData::EnsureMinuteBuffer() {
  if (!minutes) minutes = new (std::nothrow) MINUTEREC[kDayMinuteCapacity];
  if (!minutes) {
    ReportNoChartMemory();
    minuteCount = 0;
    return false;
  }
  return true;
}

bool _TickData::LoadAgentMinutes(const TRADEREC* records, int count, const SeriesInstrument& instrument) {
  if (!EnsureMinuteBuffer()) return false;
  decimals = instrument.decimals;
  divisor = instrument.divisor;
  minutesPerDay = instrument.minutesPerDay;
  minuteCount = records ? ConvertAgentMinutes(instrument, records, count, minutes) : 0;
  return true;
}

bool _TickData::LoadMinuteRecords(const MINUTEREC* records, int count, const SeriesInstrument& instrument) {
  decimals = instrument.decimals;
  divisor = instrument.divisor;
  minutesPerDay = instrument.minutesPerDay;
  if (!EnsureMinuteBuffer()) return false;
  // Null records or a negative count leave an empty day, and an oversized count is cut to the
  // buffer, which bounds the copy below.
  minuteCount = records ? std::clamp(count, 0, kDayMinuteCapacity) : 0;
  if (minuteCount) std::memcpy(minutes, records, sizeof(MINUTEREC) * static_cast<size_t>(minuteCount));
  return true;
}

void _TickData::SetMargins(int left, int right, int vertical, int labelWidth, int strip) {
  u = left;
  v = right;
  l = vertical;
  w = labelWidth;
  h = strip;
}

DWORD _TickData::MaxPrice() const {
  DWORD best = 0;
  for (int i = 0; i < minuteCount; ++i) best = std::max(best, minutes[i].price);
  return best;
}

// Starts from the first record, since a start of 0 would win against any unsigned price. An empty
// day gives 0.
DWORD _TickData::MinPrice() const {
  if (minuteCount <= 0) return 0;
  DWORD best = minutes[0].price;
  for (int i = 1; i < minuteCount; ++i) best = std::min(best, minutes[i].price);
  return best;
}

float _TickData::MaxVolume() const {
  if (minuteCount <= 0) return 0;
  float best = minutes[0].volume;
  for (int i = 1; i < minuteCount; ++i) best = std::max(best, minutes[i].volume);
  return best;
}

float _TickData::MaxOpenInterest() const {
  if (minuteCount <= 0) return 0;
  float best = minutes[0].third;
  for (int i = 1; i < minuteCount; ++i) best = std::max(best, minutes[i].third);
  return best;
}

float _TickData::MinOpenInterest() const {
  if (minuteCount <= 0) return 0;
  float best = minutes[0].third;
  for (int i = 1; i < minuteCount; ++i) best = std::min(best, minutes[i].third);
  return best;
}

// Runs backwards so that a gap takes the next positive value even across several minutes: 0, 0, 5,
// 0, 7 becomes 5, 5, 5, 7, 7. A gap at the very end has no later value and stays.
void _TickData::FillOpenInterestGaps() {
  for (int i = minuteCount - 2; i >= 0; --i)
    if (!(minutes[i].third > 0)) minutes[i].third = minutes[i + 1].third;
}

void _TickData::ClearTables() {
  priceRowCount = volumeRowCount = timeLineCount = timeLabelCount = pointCount = 0;
  std::memset(priceRows, 0, sizeof priceRows);
  std::memset(volumeRows, 0, sizeof volumeRows);
  std::memset(timeLines, 0, sizeof timeLines);
  std::memset(timeLabels, 0, sizeof timeLabels);
}

// Only points is indispensable. If another array cannot be had, the message is shown but the
// layout goes on, and the later steps test averages, bars and openInterest for null before using
// them.
bool _TickData::EnsurePointBuffers(int marketType) {
  if (!points) points = new (std::nothrow) MinutePoint[kDayPointCapacity];
  if (!averages) averages = new (std::nothrow) AveragePoint[kDayPointCapacity];
  if (!bars) bars = new (std::nothrow) BarPoint[kDayPointCapacity];
  if (marketType == 2 && !openInterest) openInterest = new (std::nothrow) BarPoint[kDayPointCapacity];
  if (!points || !averages || !bars || (marketType == 2 && !openInterest)) {
    ReportNoChartMemory();
    return points != nullptr;
  }
  return true;
}

void _TickData::Layout(const SeriesInstrument& instrument, float r, int rowsPerSide) {
  decimals = instrument.decimals;
  divisor = instrument.divisor;
  minutesPerDay = std::max<DWORD>(instrument.minutesPerDay, 1);
  ratio = r;
  if (minutes) std::snprintf(dateLabel, sizeof dateLabel, "%02u/%02u", PackMonth(date), PackDay(date));
  ClearTables();
  const int height = rect.bottom - rect.top;
  // The ratio applies to the height without the two margins and the time strip. With height 400, l
  // 10, h 20 and r 0.75, the price area gets 270 + 20 = 290 and the volume area 110.
  priceArea = {rect.left, rect.top, rect.right,
               rect.top + static_cast<int>(static_cast<float>(height - 2 * l - h) * r) + 2 * l};
  volumeArea = {rect.left, priceArea.bottom, rect.right, rect.bottom};
  // The layout steps read l and h from the members, so small areas change them there for a while.
  // Both are put back at the end; otherwise the next Layout would start from the reduced margins.
  const int keptL = l;
  const int keptH = h;
  const auto priceHeight = [&] { return priceArea.bottom - priceArea.top; };
  const auto volumeHeight = [&] { return volumeArea.bottom - volumeArea.top; };
  bool volumeTooLow = false;
  // A ratio above 0.9 means a chart without a volume area, so nothing is rebalanced. With l 10 and
  // h 20, the price area needs more than 21 pixels and the volume area more than 31. A low volume
  // area takes 41 from a price area above 41, or else 11 without its time strip; a low price area
  // is raised to 31 if more than 51 remain below.
  if (!(r > 0.9f) && !(priceHeight() > 2 * l + 1 && volumeHeight() > l + h + 1)) {
    if (priceHeight() > 2 * l + 1) {
      volumeTooLow = true;
      if (priceHeight() > 4 * l + 1) {
        volumeArea.top = rect.bottom - (2 * l + h + 1);
      } else {
        h = 0;
        volumeArea.top = rect.bottom - (l + 1);
      }
      priceArea.bottom = volumeArea.top;
    } else if (volumeArea.bottom - (rect.top + 3 * l + 1) > 3 * l + h + 1) {
      priceArea.bottom = rect.top + 3 * l + 1;
      volumeArea.top = priceArea.bottom;
    }
  }
  const bool smallPrice = priceHeight() <= 2 * l + 1;
  if (smallPrice) l = 0;
  // The price rows must exist before the curves, which PriceToY places between them. The time axis
  // writes the clock time into points, so it too needs the buffer.
  if (EnsurePointBuffers(instrument.marketType)) {
    LayoutPriceArea(instrument, rowsPerSide);
    LayoutTimeAxis(instrument);
    LayoutCurves(instrument);
  }
  l = keptL;
  const bool smallVolume = !(r > 0.9f) && volumeHeight() <= l + h + 1;
  if (smallVolume) {
    // A low volume area keeps no vertical margin; below a low price area it
    // also drops the time strip.
    if (volumeTooLow) {
      l = 0;
    } else {
      h = 0;
      if (smallPrice) l = 0;
    }
  }
  if (points) LayoutVolumeArea(instrument);
  l = keptL;
  h = keptH;
  if (smallPrice) dateAt = priceCaptionAt = volumeCaptionAt = {kHiddenCaption, kHiddenCaption};
  if (smallVolume) volumeCaptionAt = {kHiddenCaption, kHiddenCaption};
}

void _TickData::LayoutPriceArea(const SeriesInstrument&, int rowsPerSide) {
  dateAt = {rect.left + 2, rect.top + 2};
  priceCaptionAt = {priceArea.left + u + 2, priceArea.top + l + 4};
  topLine = {priceArea.left - 1, priceArea.top + l, priceArea.right + 1, priceArea.top + l};
  bottomLine = {priceArea.left - 1, priceArea.bottom, priceArea.right + 1, priceArea.bottom};
  splitY = ratio > 0.9f ? -10 : priceArea.bottom;
  const int H = priceArea.bottom - priceArea.top - 2 * l;
  // One row pair for each full 60 pixels, plus the reference row: a height of 200 gives 7 rows
  // with the reference at index 3. Below 60 pixels there are still 3 rows.
  int b = rowsPerSide > 0 ? 2 * rowsPerSide + 1 : (H < 60 ? 3 : 2 * (H / 60) + 1);
  b = std::min(b, kMaxPriceRows - 1);  // odd, so that the reference row is the middle one
  const long long U = PriceUnit(divisor, decimals);
  const long long R = reference;
  const long long P = highest;
  const long long Q = lowest;
  const int M = b / 2;
  const long long RU = R / U;
  for (int j = 0; j < b; ++j) {
    // Values are in price units, not record prices. With unit 10, reference 1000, highest 1060,
    // lowest 940 and three rows a side, the top row is 106.4, the middle 100 and the bottom 94.
    // The extra 0.4 of a unit above the reference keeps the highest price, 106, within the rows. A
    // fixedStep replaces this spread with equal steps.
    PriceRow& row = priceRows[j];
    // H leaves out 2 * l, so the last row lands exactly on the bottom of the price area.
    const int y = b == 1 ? priceArea.top : priceArea.top + 2 * l + H * j / (b - 1);
    row.start = {priceArea.left + u, y};
    row.end = {priceArea.right - v, y};
    double value;
    if (j == M) {
      row.kind = kRowReference;
      value = static_cast<double>(RU);
    } else if (j < M) {
      row.kind = kRowAbove;
      if (fixedStep)
        value = static_cast<double>(R) / static_cast<double>(U) + static_cast<double>(fixedStep) * (M - j);
      else
        value = static_cast<double>(R + (P - R) * (M - j) / M + U * 4 / 10) / static_cast<double>(U);
    } else {
      row.kind = kRowBelow;
      if (fixedStep)
        value = static_cast<double>(RU - static_cast<long long>(j - M) * fixedStep);
      else
        value = static_cast<double>(R) / static_cast<double>(U) - static_cast<double>((R - Q) * (j - M) / M / U);
    }
    row.value = static_cast<float>(value);
    row.percent = RU != 0 ? static_cast<float>((value - static_cast<double>(RU)) * 100.0 / static_cast<double>(RU)) : 0;
  }
  priceRowCount = b;
  const bool shown = b < 2 || priceRows[1].start.y - priceRows[0].start.y >= kRowLabelGap;
  for (int j = 0; j < b; ++j) priceRows[j].shown = shown;
}

void _TickData::LayoutTimeAxis(const SeriesInstrument& instrument) {
  if (!instrument.table) return;
  const TMarketData& table = *instrument.table;
  const int D = static_cast<int>(minutesPerDay);
  const int span = priceArea.right - v - priceArea.left - u;
  const int last = std::max(D - 1, 1);
  int p = table.ClockMinuteOfIndex(0, instrument.cls);
  int at = 0;
  for (int O = 0; O < D; ++O) {
    int c = table.ClockMinuteOfIndex(O, instrument.cls);
    if (O < minuteCount && O < kDayPointCapacity) {
      if (O == D - 1) ++c;
      // A point's time is at most one minute after the point before it. When the clock jumps over
      // a break, from 11:29 to 13:00, the first point after it reads 11:30.
      const int t = p + 1 < c ? p + 1 : c;
      points[O].hour = t / 60;
      points[O].minute = t % 60;
      if (O == D - 1) --c;
      p = c;
    }
    // Lines stand at the end of a minute: 9:59 advances to 10:00, a half-hour mark, and is drawn
    // at the next index. Index D - 2 is not advanced, because its end would fall on the last
    // index, which gets a line of its own.
    if (O != 0 && O != D - 2) {
      ++c;
      at = O == D - 1 ? O : O + 1;
    }
    if (c % 30 != 0 && O != 0 && O != D - 1) continue;
    // The product is formed in 64 bits, and last is at least 1, so a day of one minute does not
    // divide by zero.
    const int x = static_cast<int>(static_cast<long long>(at) * span / last) + priceArea.left + u;
    if (timeLineCount < kMaxTimeLines) {
      TimeLine& line = timeLines[timeLineCount];
      // Only the outer edges of a chart of several days get the taller line, here the left one and
      // after the loop the right one; the borders between days start lower.
      const bool firstOfChart = timeLineCount == 0 && (position == kDayOnly || position == kDayFirst);
      line.start = {x, priceArea.top + (firstOfChart ? l : 2 * l)};
      line.end = {x, priceArea.bottom};
      // Hours times 100 with the minutes as hundredths of an hour: 10:30 is stored as 1050.
      line.time = (c % 60) * 100 / 60 + (c / 60) * 100;
      line.shown = 1;
      ++timeLineCount;
    }
    if (timeLabelCount < kMaxTimeLabels) {
      TimeLabel& label = timeLabels[timeLabelCount];
      // The zone shift changes only the hour in the text; label.minute keeps the unshifted clock
      // minute.
      int hour = c / 60;
      ShiftHourForZone(gTimeZones, instrument.instrument.market, instrument.cls, hour);
      std::snprintf(label.text, sizeof label.text, "%02d:%02d", hour % 100, c % 60);
      label.at = {x - w / 2, volumeArea.bottom - h + 2};
      label.minute = c;
      ++timeLabelCount;
    }
  }
  if (timeLineCount > 0) {
    --timeLines[0].start.x;
    --timeLines[0].end.x;
  }
  if (timeLabelCount > 0) --timeLabels[0].at.x;
  if (timeLineCount > 0 && (position == kDayOnly || position == kDayLast))
    timeLines[timeLineCount - 1].start.y = priceArea.top + l;
  ThinTimeLabels(timeLabels, timeLabelCount, w);
}

void _TickData::LayoutCurves(const SeriesInstrument&) {
  // A day waiting for its file has the state -1 and no points.
  const int count = std::clamp(minuteCount, 0, kDayPointCapacity);
  const long long U = PriceUnit(divisor, decimals);
  const int span = priceArea.right - v - priceArea.left - u;
  const int last = std::max(static_cast<int>(minutesPerDay) - 1, 1);
  for (int k = 0; k < count; ++k) {
    MinutePoint& point = points[k];
    const MINUTEREC& m = minutes[k];
    // The last minute would land on the right margin itself and is pulled in by one pixel, as are
    // any minutes beyond the day's expected length.
    point.x = std::min(static_cast<int>(static_cast<long long>(k) * span / last) + u + priceArea.left,
                       priceArea.right - v - 1);
    // Rounds to the nearest price unit, the scale of the rows: with unit 10, a price of 1236
    // becomes 124.
    point.y = PriceToY(static_cast<double>((m.price + U * 5 / 10) / U));
    point.price = static_cast<float>(m.price) / static_cast<float>(divisor);
    point.recordPrice = m.price;
    point.volume = m.volume;
    point.third = m.third;
  }
  pointCount = count;
  if (!averages) return;
  double amount = 0;
  double volume = 0;
  bool traded = false;
  for (int k = 0; k < count; ++k) {
    const MINUTEREC& m = minutes[k];
    // A record's own running amount wins; without one, price times volume is added up. 10 lots at
    // 100 and 30 at 110 give 4300 / 40 = 107.5.
    amount = m.cumulativeAmount != 0 ? m.cumulativeAmount : amount + static_cast<double>(m.price) * m.volume;
    volume += m.volume;
    AveragePoint& a = averages[k];
    a.x = points[k].x;
    // A minute without trade repeats the average before it, and the first minute falls back on its
    // own price, so the curve has no holes.
    if (std::fabs(m.volume) <= 0.00001f) {
      if (k == 0) {
        a.value = static_cast<float>(m.price);
        a.y = PriceToY(static_cast<double>(m.price / U));
      } else {
        a.value = averages[k - 1].value;
        a.y = averages[k - 1].y;
      }
      continue;
    }
    traded = true;
    a.value = static_cast<float>(volume != 0 ? amount / volume : 0);
    a.y = PriceToY(a.value / static_cast<double>(U));
  }
  // A day without any volume has no average curve, which a null array expresses.
  // EnsurePointBuffers allocates it again at the next Layout.
  if (!traded) {
    delete[] averages;
    averages = nullptr;
  }
}

void _TickData::LayoutVolumeArea(const SeriesInstrument& instrument) {
  volumeCaptionAt = {volumeArea.left + u + 2, volumeArea.top + 4};
  const int H = volumeArea.bottom - volumeArea.top - l - h;
  if (H < 1) return;
  // An even n gives a middle row: a height of 200 gives n 6, seven rows, and the open interest
  // scale of market type 2 runs from its maximum at row 0 to its minimum at row 3.
  int n = std::max(2, 2 * (H / 60));
  n = std::min(n, kMaxVolumeRows - 2);  // n + 1 rows, n even
  const float V = maxVolume;
  const int half = n / 2;
  for (int i = 0; i <= n; ++i) {
    VolumeRow& row = volumeRows[i];
    const int y = volumeArea.top + l + H * i / n;
    row.start = {i == n ? volumeArea.left : volumeArea.left + u, y};
    row.end = {i == n ? volumeArea.right : volumeArea.right - v, y};
    // Without any volume the rows count down from n to 0, so that they still form a scale.
    row.volume = V == 0 ? static_cast<float>(n - i) : V - static_cast<float>(i) * (V / static_cast<float>(n));
    row.percent = static_cast<float>(100 - (100 / n) * i);
    if (instrument.marketType == 2 && i <= half)
      row.openInterest = minOpenInterest + (maxOpenInterest - minOpenInterest) * static_cast<float>(half - i) /
                                               static_cast<float>(half);
  }
  volumeRowCount = n + 1;
  const bool shown = volumeRows[1].start.y - volumeRows[0].start.y >= kRowLabelGap;
  for (int i = 0; i <= n; ++i) volumeRows[i].shown = shown;
  // Two pixels are kept free above the tallest bar: with H 202 and a largest volume of 500 the
  // scale is 0.4, and that bar is 200 high. A scale of 0 leaves the bars flat on the floor.
  const float scale = V != 0 && H - 2 > 0 ? static_cast<float>(H - 2) / V : 0;
  for (int k = 0; k < pointCount && bars; ++k) {
    bars[k].x = points[k].x;
    bars[k].top =
        std::max(std::min(ClampedInteger<int>(static_cast<float>(volumeArea.bottom - h) - minutes[k].volume * scale),
                          volumeArea.bottom - h),
                 volumeArea.top);
  }
  if (instrument.marketType != 2 || !openInterest) return;
  for (int k = 0; k < pointCount; ++k) {
    openInterest[k].x = points[k].x >= volumeArea.right - v ? volumeArea.right - v - 1 : points[k].x;
    openInterest[k].top = OpenInterestToY(minutes[k].third);
  }
}

// Takes x in price units and interpolates between the two rows around it: between 106 at y 40 and
// 102 at y 60, 105 gives c 15 and y 45. Prices on or beyond the outer rows are drawn one pixel
// below the top row or two above the bottom one, so the curve does not cover those lines.
int _TickData::PriceToY(double x) const {
  const int n = priceRowCount;
  if (n == 0) return priceArea.top;
  const PriceRow* rows = priceRows;
  if (x > rows[0].value) return rows[0].start.y + 1;
  if (x < rows[n - 1].value) return rows[n - 1].start.y - 2;
  for (int j = 0; j + 1 < n; ++j) {
    const double vj = rows[j].value;
    const double vk = rows[j + 1].value;
    if (!(vj >= x && x >= vk)) continue;
    const int yj = rows[j].start.y;
    const int yk = rows[j + 1].start.y;
    int c = vj == vk ? 0 : static_cast<int>((yk - yj) * (x - vk) / (vj - vk));
    if (j == 0 && c == yk - yj) --c;
    if (j == n - 2 && c == 0) c = 2;
    return yk - c;
  }
  return rows[n - 1].start.y - 2;
}

int _TickData::OpenInterestToY(double x) const {
  const int last = volumeRowCount - 1;
  if (last < 0) return volumeArea.bottom - h;
  // Only the upper half of the rows, with the middle one, carries open interest: 4 of 7, as
  // LayoutVolumeArea filled them. A value outside their range ends on the bottom row.
  const int rows = std::min(volumeRowCount, (volumeRowCount - 1) / 2 + 1);
  for (int j = 0; j + 1 < rows; ++j) {
    const double vj = volumeRows[j].openInterest;
    const double vk = volumeRows[j + 1].openInterest;
    if (!(vj >= x && x >= vk)) continue;
    const int yj = volumeRows[j].start.y;
    const int yk = volumeRows[j + 1].start.y;
    int c = vj == vk ? 0 : static_cast<int>((yk - yj) * (x - vk) / (vj - vk));
    if (j == 0 && c == yk - yj) --c;
    return yk - c;
  }
  return volumeRows[last].start.y;
}

// The way back from PriceToY, over the same rows. The values handed on are in price units, as
// LayoutPriceArea wrote them, not in record prices.
int _TickData::YToPrice(int y) const {
  int ys[kMaxPriceRows];
  float values[kMaxPriceRows];
  for (int j = 0; j < priceRowCount; ++j) {
    ys[j] = priceRows[j].start.y;
    values[j] = priceRows[j].value;
  }
  return RowsYToValue(ys, values, priceRowCount, y);
}

int _TickData::YToVolume(int y) const {
  // Large enough, since LayoutVolumeArea makes at most kMaxVolumeRows - 1 rows.
  int ys[kMaxVolumeRows];
  float values[kMaxVolumeRows];
  for (int j = 0; j < volumeRowCount; ++j) {
    ys[j] = volumeRows[j].start.y;
    values[j] = volumeRows[j].volume;
  }
  return RowsYToValue(ys, values, volumeRowCount, y);
}

void _TickData::VolumeAxisSpan(int& top, int& bottom) const {
  // A chart without a volume area reports -1 for both ends, which callers must test before using
  // them as positions.
  if (ratio > 0.9f) {
    top = bottom = -1;
    return;
  }
  top = volumeArea.top + l;
  bottom = volumeArea.bottom - h;
}

// Leaves out the time strip of height h at the bottom, but keeps the upper margin that
// VolumeAxisSpan excludes.
RECT _TickData::GetVolumeRect() const { return {volumeArea.left, volumeArea.top, volumeArea.right, volumeArea.bottom - h}; }
