/*
 * Turns a day's ticks into pixel positions for a price grid, a price curve, an average curve,
 * volume bars and open interest, and maps pixels back to values. SetRect and SetTicks supply the
 * input, then Layout must run before a lookup or cursor step, as those read the rows and points it
 * fills. Layout picks the window and its extremes; LayoutPriceArea rounds them to a grid and
 * builds the points, whose x positions LayoutVolumeArea reuses. The extremes end up as the ends of
 * the scales: highest, lowest, maxVolume and maxOpenInterest no longer hold values found in the
 * ticks.
 */
#include "charts/series/tick_series.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/files/clamped_integer.h"

namespace {

// Room for a third more than the ticks, at least 120, grown only when outgrown.
template <typename T>
void Fit(std::vector<T>& buffer, int count) {
  // 300 ticks reserve 399 places, 60 reserve 120. The clear keeps the capacity, so a later layout
  // of a slowly growing day rarely allocates.
  if (static_cast<int>(buffer.capacity()) < count) buffer.reserve(std::max(count * 133 / 100, 120));
  buffer.clear();
}

struct Window {
  int start;
  int end;  // one past the last shown tick
};

// The ticks shown from `first` (-1 follows the newest tick): at most
// `capacity`, and a window that ends early is pulled back to hold 0.9
// capacity where the day has that many.
Window ShownWindow(int first, int count, int capacity) {
  // With 200 ticks and capacity 100, -1 gives 110 to 200, leaving a tenth of the width free for
  // new ticks. A first of 150 would show 50 ticks, fewer than 90, and is pulled back to 110 as
  // well.
  int start = first;
  int end = count;
  if (start == -1)
    start = std::max(static_cast<int>(count - 0.9 * capacity), 0);
  else
    end = std::min(start + capacity, count);
  if (0.9 * capacity > end - start) start = std::max(static_cast<int>(end - 0.9 * capacity), 0);
  // A negative capacity, from a rectangle narrower than its margins, can put start past end; the
  // clamp makes that an empty window, which the layout loops skip.
  return {std::min(start, std::max(end, 0)), end};
}
// A tick's weight in the average: its lots, one when it has none worth
// counting or the volume is no finite number.
double AverageWeight(float volume) { return volume >= 0.001f && std::isfinite(volume) ? volume : 1.0; }

}  // namespace

_Tick::_Tick() = default;
_Tick::~_Tick() = default;

// Takes the left and right margins, the vertical margin and the height of the bottom strip that
// TimeStripRect returns. Nothing moves until the next Layout.
void _Tick::SetRect(const RECT& r, int left, int right, int vertical, int strip) {
  rect = r;
  u = left;
  v = right;
  l = vertical;
  h = strip;
}

// Keeps the pointer, not a copy, so the records must stay valid while this object uses them. Null
// records or a negative n count as no ticks. Call Layout afterwards: the points still describe the
// previous ticks until then.
void _Tick::SetTicks(const TICKREC* records, int n, const SeriesInstrument& instrument) {
  decimals = instrument.decimals;
  divisor = instrument.divisor;
  minutesPerDay = instrument.minutesPerDay;
  ticks = records;
  count = records ? std::max(n, 0) : 0;
}

void _Tick::Layout(const SeriesInstrument& instrument) {
  unit_ = PriceUnit(divisor, decimals);
  priceRowCount = volumeRowCount = 0;
  std::memset(priceRows, 0, sizeof priceRows);
  std::memset(volumeRows, 0, sizeof volumeRows);
  points.clear();
  averages.clear();
  bars.clear();
  openInterest.clear();
  highest = lowest = 0;
  maxVolume = maxOpenInterest = minOpenInterest = 0;
  referenceLine = {};

  // The margins and the strip are taken off before the ratio applies: height 340, l 10, h 20 and
  // ratio 0.75 give 300 * 0.75 + 20 = 245 pixels of price area.
  const int height = rect.bottom - rect.top;
  priceArea = {rect.left, rect.top, rect.right,
               rect.top + static_cast<int>(static_cast<float>(height - 2 * l - h) * ratio) + 2 * l};
  splitY = priceArea.bottom;
  // A ratio this high means a price chart alone. The volume area shrinks to the strip,
  // LayoutVolumeArea finds no height for rows, and splitY is parked off the chart.
  if (ratio > 0.9f) {
    priceArea.bottom = rect.bottom - h;
    splitY = -10;
  }
  volumeArea = {rect.left, priceArea.bottom, rect.right, rect.bottom};

  const int width = priceArea.right - priceArea.left;
  // Whole ticks that fit between the side margins: 500 pixels less 50 on both sides at spacing 4
  // hold 100. A spacing of 0 would divide by zero, hence the fixed 50.
  capacity = spacing == 0 ? 50 : static_cast<int>(static_cast<float>(width - u - v) / spacing);
  // A scrolled window brought back to show just what following shows is
  // anchored at the newest tick again; one left a tick or more short of that
  // stays where the user put it, else a step back by a tick would be undone
  // at once.
  if (first >= 0) {
    const Window w = ShownWindow(first, count, capacity);
    const Window following = ShownWindow(-1, count, capacity);
    if (w.start == following.start && w.end == following.end) first = -1;
  }
  if (first == -1) follow = 1;
  // Ticks remain beyond the right edge, so the user has scrolled away from the newest. If the
  // window still reaches the newest tick, follow keeps its former value.
  if (first >= 0 && capacity < count - first) follow = 0;

  interest_.assign(count, 0);
  // An open interest that is no finite number is a gap like a missing one.
  for (int i = 0; i < count; ++i) interest_[i] = std::isfinite(ticks[i].amount) ? ticks[i].amount : 0;
  const int from = std::max(first, 0);
  // Going backwards lets a run of gaps take the next real value: 0, 0, 500 becomes 500, 500, 500.
  // Gaps at the very end stay 0, having no later value.
  for (int i = count - 2; i >= from; --i)
    if (!(interest_[i] > 0)) interest_[i] = interest_[i + 1];

  const Window window = ShownWindow(first, count, capacity);
  end = window.end;
  visible = end - window.start;
  const int shownFirst = window.start;
  // The first shown tick seeds the extremes, since starting from 0 would pin the lowest price to
  // 0. An empty window leaves them all 0, a case LayoutPriceArea handles itself.
  for (int j = shownFirst; j < end; ++j) {
    const DWORD p = ticks[j].price;
    if (j == shownFirst || p < lowest) lowest = p;
    if (j == shownFirst || p > highest) highest = p;
    if (std::isfinite(ticks[j].volume)) maxVolume = std::max(maxVolume, ticks[j].volume);
    if (j == shownFirst || interest_[j] > maxOpenInterest) maxOpenInterest = interest_[j];
    if (j == shownFirst || interest_[j] < minOpenInterest) minOpenInterest = interest_[j];
  }
  if (averageShown) {
    // The sums start at the day's first tick even when the window starts later, because the
    // average is that of the day so far. Only shown ticks may widen the range, by one unit past
    // the average: a low of 1000 and an average of 995 with unit 1 give 994. No weight is below
    // 0.001, so the division never meets 0.
    double sum = 0;
    double weight = 0;
    for (int j = 0; j < end; ++j) {
      const double lots = AverageWeight(ticks[j].volume);
      sum += ticks[j].price * lots;
      weight += lots;
      if (j < shownFirst) continue;
      const long long average = ClampedInteger<long long>(sum / weight);
      if (average < static_cast<long long>(lowest))
        lowest = ClampedInteger<DWORD>(average - static_cast<double>(unit_));
      if (average > static_cast<long long>(highest))
        highest = ClampedInteger<DWORD>(average + static_cast<double>(unit_));
    }
  }
  // Must be set before the two area layouts, which count their points from it.
  firstShown_ = shownFirst;

  dateAt = {rect.left + 2, rect.top + 3};
  priceCaptionAt = {rect.left + u + 3, rect.top + l + 4};
  topLine = {priceArea.left - 1, priceArea.top + l, priceArea.right + 1, priceArea.top + l};
  bottomLine = {priceArea.left - 1, priceArea.bottom, priceArea.right + 1, priceArea.bottom};
  // With too little height for both margins, l is 0 while the price area is laid out, so its whole
  // height goes to the grid. With l 10, an area of 21 pixels or less becomes 31 high if the volume
  // area can spare it, else 21. The real l must be back before LayoutVolumeArea and the rectangle
  // getters use it.
  const int keptL = l;
  const bool smallPrice = priceArea.bottom - priceArea.top <= 2 * l + 1;
  if (smallPrice) {
    if (volumeArea.bottom - (rect.top + 3 * l + 1) > 3 * l + h + 1)
      priceArea.bottom = rect.top + 3 * l + 1;
    else
      priceArea.bottom = rect.top + 2 * l + 1;
    volumeArea.top = priceArea.bottom;
    l = 0;
  }
  LayoutPriceArea(instrument);
  l = keptL;
  LayoutVolumeArea(instrument);
  if (smallPrice) dateAt = priceCaptionAt = volumeCaptionAt = {kHiddenCaption, kHiddenCaption};
}

// Fits a grid of 4 to 6 steps to the price range, counted in whole units of U, then places the
// reference line, the tick points and the average on it. The rows must be complete before the
// first PriceToY call.
void _Tick::LayoutPriceArea(const SeriesInstrument& instrument) {
  const long long U = unit_;
  const long long D = divisor;
  long long R = instrument.quote ? instrument.quote->prevClose : 0;
  long long P = highest;
  long long Q = lowest;
  if (P == 0 && Q == 0) {
    // No price is below 0: without a previous close either, the grid spans
    // 0 to two divisors about one divisor.
    P = R + 2 * D;
    Q = std::max(R - 2 * D, 0LL);
  }
  // Without a previous close the middle of the range serves as reference for row kinds and
  // percentages: 1000 and 1020 give 1010.
  if (R <= 0) {
    if (P != 0 && Q != 0) {
      R = (P + Q) / 2;
    } else {
      R = D;
      P = 2 * D;
      Q = 0;
    }
  }
  // The first guess grows with the height, 300 pixels giving 11; the loop below shrinks it for
  // narrow ranges and the clamp then limits it to 4 to 6.
  const int H = std::max(priceArea.bottom - priceArea.top - 2 * l, 0);
  int c = std::max(2, 2 * (H / 60)) + 1;
  long long t = P / U;
  long long o = Q / U;
  // A flat price has no span to divide, so it gets one unit on both sides. A lone price of 1000
  // with U 1 becomes 1001 to 999 here and 1002 to 998 once widened to four steps.
  if (t == o) {
    ++t;
    --o;
  }
  while (c >= 1.2 * static_cast<double>(t - o)) c = static_cast<int>(c / 1.2);
  if (c > t - o) {
    const long long d = t - o;
    t += c - d / 2;
    o -= c - (t - o) / 2;
  }
  c = std::clamp(c, 4, 6);
  const long long n = t - o;
  // There can't be more steps than units, or neighbouring rows would show the same value. A span
  // of 5 units takes 5 steps; a span of 3 is widened to 4, the odd unit going below.
  if (c > n && n >= 4) {
    c = static_cast<int>(n);
  } else if (c > n) {
    const long long grow = (c - n) / 2;
    t += grow;
    o -= grow + ((c - n) % 2);
  }
  // Makes the span divide evenly so that rows fall on whole units. A span of 32 leaves 2 over 6
  // steps and switches to 4 steps of 8. A span of 35 from 1002 to 1037 leaves 5; cutting that
  // would drop the top to 1032, below the highest price, so the top rises to 1038.
  long long r = (t - o) % c;
  if (r < c / 2 && c > 4) {
    c = 4;
    r = (t - o) % 4;
  }
  if (r != 0) t = t - r < P / U ? t - r + c : t - r;
  // The bounds are stored unsigned, where a negative bottom would wrap to a huge price.
  o = std::max(o, 0LL);
  // PriceToY compares against these, so they have to hold the grid's ends before a tick is mapped.
  highest = static_cast<DWORD>(t * U);
  lowest = static_cast<DWORD>(o * U);
  const long long top = highest;
  const long long bottom = lowest;
  for (int i = 0; i <= c && i < kMaxPriceRows; ++i) {
    PriceRow& row = priceRows[i];
    // Multiplying before dividing spreads the leftover pixels: 100 pixels in 6 steps give offsets
    // 0, 16, 33, 50, 66, 83 and 100.
    const int y = priceArea.top + 2 * l + H * i / c;
    row.start = {priceArea.left + u, y};
    row.end = {priceArea.right - v, y};
    const long long value = (top - (top - bottom) * i / c) / U;
    row.value = static_cast<float>(value);
    row.kind = R / U > value ? kRowBelow : kRowAbove;
    row.percent = R != 0 ? static_cast<float>(static_cast<double>(value - R / U) * 100.0 * static_cast<double>(U) /
                                              static_cast<double>(R))
                         : 0;
  }
  priceRowCount = std::min(c + 1, kMaxPriceRows);
  // The first gap decides for all rows, so labels appear or vanish together.
  const bool shown = priceRowCount < 2 || priceRows[1].start.y - priceRows[0].start.y >= kRowLabelGap;
  for (int i = 0; i < priceRowCount; ++i) priceRows[i].shown = shown;
  const double reference = static_cast<double>(R / U);
  // Interpolates between the two rows around the reference: 1005 between 1008 at y 100 and 1004 at
  // y 140 lands on 130. A reference outside the grid leaves the line zeroed by Layout.
  for (int j = 0; j + 1 < priceRowCount; ++j) {
    const double vj = priceRows[j].value;
    const double vk = priceRows[j + 1].value;
    if (!(vj >= reference && reference >= vk)) continue;
    const int yj = priceRows[j].start.y;
    const int yk = priceRows[j + 1].start.y;
    const int y = vj == vk ? yj : yk - static_cast<int>((yk - yj) * (reference - vk) / (vj - vk));
    referenceLine = {priceRows[j].start.x, y, priceRows[j].end.x, y};
    break;
  }
  const int shownFirst = firstShown_;
  points.reserve(std::max(count * 133 / 100, 120));
  for (int j = shownFirst; j < end; ++j) {
    // Truncating the product, not adding a rounded step, keeps a fractional spacing from drifting
    // across the window.
    const int x = static_cast<int>((j - shownFirst) * spacing) + u + priceArea.left + 1;
    points.push_back({x, PriceToY(static_cast<long long>(ticks[j].price / U))});
  }
  double sum = 0;
  double weight = 0;
  // Ticks without volume weigh 1, so a curve would come out even for a day with no volume at all;
  // the flag lets that curve be dropped at the end.
  bool weighed = false;
  Fit(averages, count);
  for (int j = 0; j < end; ++j) {
    const double lots = AverageWeight(ticks[j].volume);
    if (ticks[j].volume >= 0.001f) weighed = true;
    sum += ticks[j].price * lots;
    weight += lots;
    if (j < shownFirst) continue;
    const double value = weight >= 0.001 ? sum / weight : sum;
    AveragePoint a{};
    a.x = points[j - shownFirst].x;
    a.value = static_cast<float>(value);
    a.y = PriceToY(ClampedInteger<long long>(value / static_cast<double>(U)));
    averages.push_back(a);
  }
  if (!weighed) averages.clear();
}

// Lays out the volume rows, the bars and, for market type 2, open interest on the upper half of
// the same rows. Needs the points of LayoutPriceArea for its x positions. Below one pixel of
// height it stops with no rows and no bars.
void _Tick::LayoutVolumeArea(const SeriesInstrument& instrument) {
  volumeCaptionAt = {volumeArea.left + u + 3, volumeArea.top + 4};
  const int H = volumeArea.bottom - volumeArea.top - l - h;
  if (H < 1) return;
  int n = std::max(2, 2 * (H / 60));
  n = std::min(n, kMaxVolumeRows - 2);
  // The scale's top is at least one lot per step and a multiple of n: a maximum of 1000 over 6
  // steps becomes 1002, in steps of 167.
  float V = std::max(maxVolume, static_cast<float>(n));
  V = std::ceil(V / static_cast<float>(n)) * static_cast<float>(n);
  maxVolume = V;
  const int m = n / 2;
  // Open interest spans m steps, the upper half of the rows. From 5000 to 5100 with m 3, the top
  // is rounded up to 5102, in steps of 34.
  if (maxOpenInterest - minOpenInterest < static_cast<float>(m)) maxOpenInterest = minOpenInterest + static_cast<float>(m);
  maxOpenInterest = minOpenInterest + std::ceil((maxOpenInterest - minOpenInterest) / static_cast<float>(m)) * m;
  for (int i = 0; i <= n; ++i) {
    VolumeRow& row = volumeRows[i];
    const int y = volumeArea.top + l + H * i / n;
    // The last row is the base line and runs the full width, ignoring the side margins.
    row.start = {i == n ? volumeArea.left : volumeArea.left + u, y};
    row.end = {i == n ? volumeArea.right : volumeArea.right - v, y};
    row.percent = static_cast<float>(100 - (100 / n) * i);
    row.volume = V == 0 ? row.percent : V - static_cast<float>(i) * V / static_cast<float>(n);
    if (instrument.marketType == 2 && i <= m)
      row.openInterest = minOpenInterest + static_cast<float>(m - i) * (maxOpenInterest - minOpenInterest) / m;
  }
  volumeRowCount = n + 1;
  const bool shown = volumeRows[1].start.y - volumeRows[0].start.y >= kRowLabelGap;
  for (int i = 0; i <= n; ++i) volumeRows[i].shown = shown;
  // The tallest bar stays two pixels short of the top row. Under 3 pixels of height the scale is 0
  // and bars lie flat on the base line.
  const float scale = V != 0 && H >= 3 ? static_cast<float>(H - 2) / V : 0;
  Fit(bars, count);
  for (int j = firstShown_; j < end; ++j) {
    BarPoint b{};
    b.x = points[j - firstShown_].x;
    // A volume beyond the scale stops at the area's edges.
    b.top = std::max(std::min(ClampedInteger<int>(static_cast<float>(volumeArea.bottom - h) - ticks[j].volume * scale),
                              volumeArea.bottom - h),
                     volumeArea.top);
    bars.push_back(b);
  }
  if (instrument.marketType != 2) return;
  Fit(openInterest, count);
  // At very large values a float can't take up the few units added to the top, so both ends may
  // still be equal; the curve then runs along the base line.
  const bool empty = maxOpenInterest == minOpenInterest;
  for (int j = firstShown_; j < end; ++j)
    openInterest.push_back(
        {points[j - firstShown_].x, empty ? volumeArea.bottom - h : OpenInterestToY(interest_[j])});
}

// Takes a price in whole units of unit_, not a raw tick price, and interpolates between the two
// rows around it. With 1008 at y 100 and 1004 at y 140, 1006 is 20 pixels above the lower row and
// gives 119. Values at or past the ends land just inside the outer rows, so the curve doesn't
// cover those lines.
int _Tick::PriceToY(long long x) const {
  const int n = priceRowCount;
  if (n == 0) return priceArea.top;
  const long long U = unit_;
  if (x >= static_cast<long long>(highest) / U) return priceRows[0].start.y + 1;
  if (x <= static_cast<long long>(lowest) / U) return priceRows[n - 1].start.y - 2;
  for (int j = 0; j + 1 < n; ++j) {
    const double vj = priceRows[j].value;
    const double vk = priceRows[j + 1].value;
    if (!(vj >= static_cast<double>(x) && static_cast<double>(x) >= vk)) continue;
    const int yj = priceRows[j].start.y;
    const int yk = priceRows[j + 1].start.y;
    int k = vj == vk ? 0 : static_cast<int>((yk - yj) * (static_cast<double>(x) - vk) / (vj - vk));
    // A value inside the range can still truncate onto an outer row; these two nudges keep it off
    // that line too.
    if (j == n - 2 && k == 0) k = 2;
    if (j == 0 && k == yk - yj) k -= 2;
    return yk - k - 1;
  }
  return priceRows[n - 1].start.y - 2;
}

int _Tick::OpenInterestToY(double x) const {
  const int last = volumeRowCount - 1;
  if (last < 0) return volumeArea.bottom - h;
  // The lower rows carry no open interest, so the search ends at the middle one: 7 rows leave the
  // first 4.
  const int rows = (volumeRowCount - 1) / 2 + 1;
  for (int j = 0; j + 1 < rows; ++j) {
    const double vj = volumeRows[j].openInterest;
    const double vk = volumeRows[j + 1].openInterest;
    if (!(vj >= x && x >= vk)) continue;
    const int yj = volumeRows[j].start.y;
    const int yk = volumeRows[j + 1].start.y;
    int c = vj == vk ? 0
                     : ClampedInteger<int>((yk - yj) * static_cast<double>(ClampedInteger<long long>(x - vk)) / (vj - vk));
    if (j == 0 && c == yk - yj) --c;
    return yk - c;
  }
  return volumeRows[last].start.y;
}

// The two paths use different scales: the cursor path divides the raw price by divisor, the other
// reads row values counted in unit_.
double _Tick::YToPrice(int y, bool useCursor) const {
  if (useCursor) {
    if (cursor < 0 || cursor >= count) return 0;
    return static_cast<double>(ticks[cursor].price) / (divisor ? divisor : 1);
  }
  int ys[kMaxPriceRows];
  float values[kMaxPriceRows];
  for (int j = 0; j < priceRowCount; ++j) {
    ys[j] = priceRows[j].start.y;
    values[j] = priceRows[j].value;
  }
  return RowsYToValue(ys, values, priceRowCount, y);
}

int _Tick::YToVolume(int y) const {
  int ys[kMaxVolumeRows];
  float values[kMaxVolumeRows];
  for (int j = 0; j < volumeRowCount; ++j) {
    ys[j] = volumeRows[j].start.y;
    values[j] = volumeRows[j].volume;
  }
  return RowsYToValue(ys, values, volumeRowCount, y);
}

// Snaps to the point at x or the next one to its right: with points at 11, 15 and 19, x 13 selects
// 15. Left of the first or right of the last point it returns null and the cursor stays where it
// was.
const TICKREC* _Tick::SetCursorAt(int x) {
  const int n = static_cast<int>(points.size());
  for (int k = 0; k < n; ++k) {
    if (points[k].x == x || (k > 0 && points[k - 1].x < x && x <= points[k].x)) {
      if (!ticks || firstShown_ + k >= count) return nullptr;
      cursor = firstShown_ + k;
      cursorX = points[k].x;
      cursorY = points[k].y;
      return &ticks[cursor];
    }
  }
  return nullptr;
}

// Moves within the shown ticks and stops at the last one; it never scrolls. With no cursor yet
// (-1) it lands on the first shown tick. Points exist only if end lies past firstShown_, which
// keeps the clamp's bounds in order.
const TICKREC* _Tick::StepNext(int& x, int& y) {
  if (points.empty()) {
    x = cursorX;
    y = cursorY;
    return nullptr;
  }
  cursor = std::clamp(cursor + 1, firstShown_, end - 1);
  const POINT& p = points[cursor - firstShown_];
  x = cursorX = p.x;
  y = cursorY = p.y;
  return &ticks[cursor];
}

const TICKREC* _Tick::StepPrev(int& x, int& y) {
  if (points.empty()) {
    x = cursorX;
    y = cursorY;
    return nullptr;
  }
  // With no cursor yet, stepping back starts at the newest shown tick.
  cursor = std::clamp(cursor < 0 ? end - 1 : cursor - 1, firstShown_, end - 1);
  const POINT& p = points[cursor - firstShown_];
  x = cursorX = p.x;
  y = cursorY = p.y;
  return &ticks[cursor];
}

// Snaps to the right as SetCursorAt does and returns the average as a raw price, not in units. 0
// means no average there.
int _Tick::AverageAt(int x) const {
  for (size_t k = 0; k < averages.size(); ++k)
    if (averages[k].x == x || (k > 0 && averages[k - 1].x < x && x <= averages[k].x))
      return ClampedInteger<int>(averages[k].value);
  return 0;
}

RECT _Tick::PlotRect() const { return {rect.left + u, rect.top + 2 * l, rect.right - v, rect.bottom - h}; }
RECT _Tick::VolumePlotRect() const {
  return {volumeArea.left + u, volumeArea.top, volumeArea.right - v, volumeArea.bottom - h};
}
RECT _Tick::TimeStripRect() const {
  return {volumeArea.left, volumeArea.bottom - h, volumeArea.right, volumeArea.bottom};
}
// The same heights as the first and last volume rows, computed from the area so that they exist
// without rows too.
void _Tick::VolumeAxisSpan(int& top, int& bottom) const {
  top = volumeArea.top + l;
  bottom = volumeArea.bottom - h;
}
RECT _Tick::Bounds() const { return {rect.left + u, rect.right - v, rect.top + l, rect.bottom - h}; }
