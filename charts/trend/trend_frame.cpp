/*
 * Turns a laid-out minute trend into a comparable snapshot and works out from two snapshots which
 * parts of the chart need painting again. CaptureTrendFrame packs what surrounds the last day's
 * curves into one byte key and keeps those curves apart as points. TrendLiveAreas first compares
 * the keys, where a difference means a full repaint, and only then looks for the earliest curve
 * point that changed. Both frames have to be captured by the same code, since the key has no field
 * names, only bytes in a fixed order.
 */
#include "charts/trend/trend_frame.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies the object's bytes as they lie, padding included, so T has to hold plain values: a
// pointer inside it would put an address in the key instead of the content.
template <class T>
void Append(std::vector<BYTE>& key, const T& value) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&value);
  key.insert(key.end(), bytes, bytes + sizeof value);
}
template <class T>
void AppendRows(std::vector<BYTE>& key, const T* rows, int count) {
  // The count goes in ahead of the rows, so 2 rows followed by 3 cannot give the same bytes as 3
  // followed by 2. With a count of zero the rows pointer is not read and may be null.
  Append(key, count);
  if (count <= 0) return;
  const auto* bytes = reinterpret_cast<const BYTE*>(rows);
  key.insert(key.end(), bytes, bytes + sizeof(T) * static_cast<size_t>(count));
}

// The points of a curve as the drawing takes them.
template <class P, class Y>
void Curve(const P* points, int count, Y y, std::vector<POINT>& out) {
  out.clear();
  if (!points) return;
  for (int i = 0; i < count; ++i) out.push_back({points[i].x, y(points[i])});
}

// The first index at which two curves differ (the shorter length when one
// is a prefix of the other; the common length when equal).
size_t FirstDifference(const std::vector<POINT>& a, const std::vector<POINT>& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return i;
  return a.size() == b.size() ? a.size() : n;
}

}  // namespace

// Whatever DrawTrend starts to depend on outside the last day's curves has to be appended here
// too; otherwise the keys stay equal and a live repaint leaves the old pixels standing.
void CaptureTrendFrame(const CMultiTrend& trend, const TrendFrameState& state, TrendFrame& out) {
  std::vector<BYTE>& key = out.key;
  key.clear();
  Append(key, state);
  Append(key, trend.highest);
  Append(key, trend.lowest);
  Append(key, trend.reference);
  Append(key, trend.maxVolume);
  Append(key, trend.maxOpenInterest);
  Append(key, trend.minOpenInterest);
  const auto& days = trend.Days();
  Append(key, days.size());
  for (size_t d = 0; d < days.size(); ++d) {
    const _TickData& day = *days[d];
    const bool last = d + 1 == days.size();
    Append(key, day.date);
    Append(key, day.history);
    Append(key, day.position);
    Append(key, day.ratio);
    Append(key, day.decimals);
    Append(key, day.divisor);
    Append(key, day.rect);
    Append(key, day.priceArea);
    Append(key, day.volumeArea);
    Append(key, day.topLine);
    Append(key, day.bottomLine);
    Append(key, day.dateAt);
    Append(key, day.priceCaptionAt);
    Append(key, day.volumeCaptionAt);
    Append(key, day.dateLabel);
    AppendRows(key, day.priceRows, day.priceRowCount);
    AppendRows(key, day.volumeRows, day.volumeRowCount);
    AppendRows(key, day.timeLines, day.timeLineCount);
    AppendRows(key, day.timeLabels, day.timeLabelCount);
    if (last) continue;
    // The older days' curves belong to the key: only the last day moves.
    AppendRows(key, day.points, day.points ? day.pointCount : 0);
    AppendRows(key, day.averages, day.averages ? day.pointCount : 0);
    AppendRows(key, day.bars, day.bars ? day.pointCount : 0);
    AppendRows(key, day.openInterest, day.openInterest ? day.pointCount : 0);
  }
  out.price.clear();
  out.average.clear();
  out.bars.clear();
  out.openInterest.clear();
  if (!days.empty()) {
    const _TickData& today = *days.back();
    // The limits here follow DrawTrend, the same 0.9 for the volume part and more than one point
    // for the average, so that a curve that is not drawn stays empty and cannot count as moved.
    const bool volumeShown = today.ratio <= 0.9f;
    Curve(today.points, today.pointCount, [](const MinutePoint& p) { return p.y; }, out.price);
    if (today.pointCount > 1)
      Curve(today.averages, today.pointCount, [](const AveragePoint& p) { return p.y; }, out.average);
    if (volumeShown) {
      Curve(today.bars, today.pointCount, [](const BarPoint& p) { return p.top; }, out.bars);
      Curve(today.openInterest, today.pointCount, [](const BarPoint& p) { return p.top; }, out.openInterest);
    }
  }
  // A trend without days is a valid frame as well, with four empty curves.
  out.valid = true;
}

bool TrendLiveAreas(const TrendFrame& before, const TrendFrame& after, const RECT& chart, const RECT& header,
                    std::vector<RECT>& areas) {
  areas.clear();
  if (!before.valid || !after.valid || before.key != after.key) return false;
  const std::vector<POINT>* curves[2][4] = {{&before.price, &before.average, &before.bars, &before.openInterest},
                                            {&after.price, &after.average, &after.bars, &after.openInterest}};
  size_t first = SIZE_MAX;
  for (int c = 0; c < 4; ++c) {
    const std::vector<POINT>& a = *curves[0][c];
    const std::vector<POINT>& b = *curves[1][c];
    const size_t i = FirstDifference(a, b);
    // An index below the longer length is a real difference: lengths 3 and 5 with equal starts
    // give 3, while two equal curves of 5 give 5 and are passed over.
    if (i < std::max(a.size(), b.size())) first = std::min(first, i);
  }
  if (first != SIZE_MAX) {
    // From the point before the first that moved (its segment moves too) to
    // past the end of the longer curves (a flat end is drawn a pixel longer).
    const size_t from = first > 0 ? first - 1 : 0;
    // The bounds start crossed over, so the first point found sets them.
    int left = chart.right;
    int right = chart.left;
    for (const auto& side : curves)
      for (const std::vector<POINT>* curve : side) {
        if (from < curve->size()) left = std::min(left, (*curve)[from].x);
        for (size_t i = from; i < curve->size(); ++i) right = std::max(right, (*curve)[i].x);
      }
    // When an eleventh point at x 110 joins ten that end at x 109, the strip runs from 108 up to
    // but not including 112, within the chart.
    RECT strip{std::max(left - 1, chart.left), chart.top, std::min(right + 2, chart.right), chart.bottom};
    if (strip.left < strip.right) areas.push_back(strip);
  }
  // The header is added even when no curve moved, since the quote can change without them.
  if (header.left < header.right && header.top < header.bottom) areas.push_back(header);
  return true;
}
