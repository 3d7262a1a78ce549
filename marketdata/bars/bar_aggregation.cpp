/*
 * Turns runs of consecutive base bars into the bars of a longer chart period. Both entry points
 * first copy the periods that need no grouping, then choose a rule for when a bar joins the open
 * group and hand it to Group, which walks the source once and folds bars together with MergeBar.
 * AggregateBars counts in bars of the period's base file and BuildMinuteBars in one-minute bars,
 * so fifteen minutes are 3 bars in the first and 15 in the second. Nothing is kept between calls.
 */
#include "marketdata/bars/bar_aggregation.h"

#include <algorithm>
#include <cstring>

#include "foundation/files/packtime.h"
#include "marketdata/cache/cache_records.h"
#include "marketdata/bars/chart_periods.h"

namespace {

constexpr int kMinutesPerFiveBars = 5;

// Merges `later` into the group's bar.
void MergeBar(BARDATA& group, const BARDATA& later, bool sumsAmount) {
  // The open stays that of the group's first bar, while the time moves on to the latest bar, so
  // the join tests compare a new bar with the last one merged.
  group.time = later.time;
  group.close = later.close;
  group.settlement = later.settlement;
  group.high = std::max(group.high, later.high);
  group.low = std::min(group.low, later.low);
  group.volume += later.volume;
  // Where the market type does not sum amounts, the last bar's amount stands for the whole group:
  // 10 and then 12 give 12, not 22.
  group.amount = sumsAmount ? group.amount + later.amount : later.amount;
}

// Writes groups of consecutive bars: a bar joins the open group while
// `joins(group's bar, group size, bar)` holds. Returns the size of the last group.
template <typename Joins>
int Group(const BARDATA* source, int count, BARDATA* destination, int& outCount, int marketType, Joins joins) {
  outCount = 0;
  if (count <= 0) return 0;
  const bool sumsAmount = SumsAmount(marketType);
  BARDATA group = source[0];
  int size = 1;
  for (int i = 1; i < count; ++i) {
    if (joins(group, size, source[i])) {
      MergeBar(group, source[i], sumsAmount);
      ++size;
    } else {
      // Every finished group holds at least one bar, so outCount is below i here and the write
      // cannot reach source[i], which is read next. This is what lets the destination be the
      // source itself.
      destination[outCount++] = group;
      group = source[i];
      size = 1;
    }
  }
  destination[outCount++] = group;
  return size;
}

void Copy(const BARDATA* source, int count, BARDATA* destination, int& outCount) {
  outCount = std::max(count, 0);
  if (outCount > 0 && source != destination) memmove(destination, source, sizeof(BARDATA) * outCount);
}

int GroupWithinDays(int groupSize, const BARDATA* source, int count, BARDATA* destination, int& outCount,
                    int marketType) {
  const int g = std::max(groupSize, 1);
  return Group(source, count, destination, outCount, marketType,
               [g](const BARDATA& group, int size, const BARDATA& bar) {
                 // Groups are cut by position, not by the clock: with g = 3 a day of 7 bars gives
                 // groups of 3, 3 and 1, and the next day starts afresh. A missing bar shifts the
                 // later boundaries of its day.
                 return size < g && IsSameDay(group.time, bar.time);
               });
}

// Group size of the intraday period codes over their base file.
int IntradayGroupSize(int periodCode, int n) {
  // Three minutes are 3 one-minute bars and fifteen are 3 five-minute bars, so the two codes share
  // a size.
  if (periodCode == kPeriodThreeMinutes || periodCode == kPeriodFifteenMinutes) return 3;
  if (periodCode == kPeriodThirtyMinutes) return 6;
  if (periodCode == kPeriod120Minutes) n = 120;
  if (periodCode == kPeriod240Minutes) n = 240;
  // The size is in bars of the base that MinuteBaseOf picks: N = 120 gives 2 hour bars, 45 gives 9
  // five-minute bars and 7 gives 7 one-minute bars.
  switch (MinuteBaseOf(n)) {
    case kHourBase:
      return n / kMinutesPerHour;
    case kFiveMinuteBase:
      return n / kMinutesPerFiveBars;
    default:
      return std::max(n, 1);
  }
}

bool IsUnchanged(int periodCode, int n) {
  switch (periodCode) {
    case kPeriodTicks:
    case kPeriodMinute:
    case kPeriodFiveMinutes:
    case kPeriodSixtyMinutes:
    case kPeriodDay:
      return true;
    case kPeriodNDays:
      return n == 1;
    case kPeriodNMinutes:
      return n == 1 || n == kMinutesPerFiveBars || n == kMinutesPerHour;
    default:
      return false;
  }
}

}  // namespace

int MinuteBaseOf(int n) {
  // 60 is tested first because its multiples are multiples of 5 too; in the other order the hour
  // base would never be chosen.
  if (n % kMinutesPerHour == 0) return kHourBase;
  if (n % kMinutesPerFiveBars == 0) return kFiveMinuteBase;
  return kMinuteBase;
}

void AggregateBars(int periodCode, int n, const BARDATA* source, int count, BARDATA* destination, int& outCount,
                   int marketType, int& lastComplete) {
  outCount = 0;
  lastComplete = 1;
  if (IsUnchanged(periodCode, n)) {
    Copy(source, count, destination, outCount);
    return;
  }
  switch (periodCode) {
    case kPeriodWeek:
      Group(source, count, destination, outCount, marketType,
            [](const BARDATA& group, int, const BARDATA& bar) { return IsSameWeek(group.time, bar.time); });
      return;
    case kPeriodMonth:
      Group(source, count, destination, outCount, marketType,
            [](const BARDATA& group, int, const BARDATA& bar) { return IsSameMonth(group.time, bar.time); });
      return;
    case kPeriodQuarter:
      Group(source, count, destination, outCount, marketType,
            [](const BARDATA& group, int, const BARDATA& bar) { return IsSameQuarter(group.time, bar.time); });
      return;
    case kPeriodThreeMinutes:
    case kPeriodNMinutes:
    case kPeriodFifteenMinutes:
    case kPeriodThirtyMinutes:
    case kPeriod120Minutes:
    case kPeriod240Minutes:
      GroupWithinDays(IntradayGroupSize(periodCode, n), source, count, destination, outCount, marketType);
      return;
    default: {
      // N-day groups are cut by number alone, across day boundaries: 7 bars with N = 3 give 3, 3
      // and 1. The short last group clears lastComplete, which tells the K-line build to merge
      // today's bar into it instead of appending one.
      const int days = std::max(n, 1);
      const int last = Group(source, count, destination, outCount, marketType,
                             [days](const BARDATA&, int size, const BARDATA&) { return size < days; });
      if (count > 0 && last < days) lastComplete = 0;
      return;
    }
  }
}

void BuildMinuteBars(int periodCode, int n, const BARDATA* source, int count, BARDATA* destination, int& outCount,
                     int marketType) {
  if (periodCode == kPeriodMinute || (periodCode == kPeriodNMinutes && n == 1)) {
    Copy(source, count, destination, outCount);
    return;
  }
  int groupSize = 1;
  switch (periodCode) {
    case kPeriodThreeMinutes: groupSize = 3; break;
    case kPeriodNMinutes: groupSize = n; break;
    case kPeriodFiveMinutes: groupSize = 5; break;
    case kPeriodFifteenMinutes: groupSize = 15; break;
    case kPeriodThirtyMinutes: groupSize = 30; break;
    case kPeriodSixtyMinutes: groupSize = 60; break;
    case kPeriod120Minutes: groupSize = 120; break;
    case kPeriod240Minutes: groupSize = 240; break;
    default: break;
  }
  GroupWithinDays(groupSize, source, count, destination, outCount, marketType);
}
