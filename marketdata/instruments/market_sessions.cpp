// Trading sessions of a market's classes: minute indexes, the day roll and
// the staleness of cache files.
#include <algorithm>

#include "marketdata/instruments/market_data.h"
#include "marketdata/instruments/time_zones.h"
#include "foundation/files/packtime.h"

namespace {

// The roll minute is reached this many minutes after the class's day-roll minute.
constexpr int kRollMargin = 2;
constexpr int kSunday = 0;
constexpr int kSaturday = 6;

int SessionLength(const MKCLASS& c, int i) {
  return c.closeTimes[i] > c.openTimes[i] ? c.closeTimes[i] - c.openTimes[i] : 0;
}

// Trading-minute index of clock minute t on the class's sessions, at most
// minutes-per-day - 1.
int ElapsedOn(const MKCLASS& c, int t) {
  int sum = 0;
  for (int i = 0; i < c.sessionCount; ++i) {
    if (c.openTimes[i] >= t) break;
    if (t < c.closeTimes[i]) {
      sum += t - c.openTimes[i];
      break;
    }
    // The first half of a break belongs to the last minute of the session before it.
    if (i + 1 < c.sessionCount && t < (c.closeTimes[i] + c.openTimes[i + 1]) / 2) {
      sum += std::max(SessionLength(c, i) - 1, 0);
      break;
    }
    sum += SessionLength(c, i);
  }
  return std::clamp(sum, 0, std::max(c.minutesPerDay - 1, 0));
}

int MinuteOfDay(PACKTIME t) { return static_cast<int>(PackHour(t)) * kMinutesPerHour + static_cast<int>(PackMinute(t)); }

// Trading-minute index of the day the class's quotes stand for: the day
// begun at its last roll (rollMinute + 2 of the roll date), counted from the
// roll on the market clock, so that sessions past midnight that belong to it
// count; the day's last index once it closed, a day after the roll, and at
// weekends.
int QuoteDayMinuteIndex(const TMarketData& table, int cls) {
  const MKCLASS& c = table.description.classes[cls];
  const PACKTIME rolled = table.rollDates[cls];
  const int clockMinute = table.clockMinute;
  const int last = std::max(c.minutesPerDay - 1, 0);
  // No day runs at a weekend, nor from a weekend roll date (only a table made
  // at a weekend has one): the quotes stand for the day before.
  const auto weekend = [](PACKTIME t) { return DayOfWeek(t) == kSunday || DayOfWeek(t) == kSaturday; };
  if (weekend(table.marketTime) || weekend(rolled)) return last;
  const int start = c.rollMinute + kRollMargin;
  int since;
  if (CompareDate(rolled, table.marketTime) == 0) {
    since = clockMinute - start;
  } else if (CompareDate(NextDayValue(rolled), table.marketTime) == 0) {
    since = clockMinute + kMinutesPerDay - start;
  } else {
    return last;
  }
  // A day after the roll the next one is due: the rolled day is over.
  if (since < 0 || since >= kMinutesPerDay) return last;
  MKCLASS fromRoll = c;
  for (int i = 0; i < c.sessionCount; ++i) {
    fromRoll.openTimes[i] = static_cast<WORD>(((c.openTimes[i] - start) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay);
    fromRoll.closeTimes[i] = static_cast<WORD>(fromRoll.openTimes[i] + SessionLength(c, i));
  }
  return ElapsedOn(fromRoll, since);
}

}  // namespace

WORD TMarketData::MinutesPerDay(int cls) const {
  if (!HasClass(cls)) return 0;
  const MKCLASS& c = description.classes[cls];
  int sum = 0;
  for (int i = 0; i < c.sessionCount; ++i) sum += SessionLength(c, i);
  return static_cast<WORD>(sum);
}

int TMarketData::ElapsedTradingMinutes(int clockMinute, int cls) const {
  if (!HasClass(cls)) return 0;
  return ElapsedOn(description.classes[cls], static_cast<WORD>(clockMinute));
}

int TMarketData::ClockMinuteOfIndex(int index, int cls) const {
  if (!HasClass(cls) || description.classes[cls].sessionCount == 0) return 0;
  const MKCLASS& c = description.classes[cls];
  int n = std::clamp(index, 0, std::max(c.minutesPerDay - 1, 0));
  for (int i = 0; i < c.sessionCount; ++i) {
    const int length = SessionLength(c, i);
    if (length > n) return c.openTimes[i] + n;
    n -= length;
  }
  return c.closeTimes[c.sessionCount - 1] - 1;
}

void TMarketData::UpdateClassMinuteIndex() {
  for (int c = 0; c < description.classCount; ++c) {
    description.classes[c].elapsedMinute = static_cast<WORD>(QuoteDayMinuteIndex(*this, c));
  }
}

void TMarketData::SetMarketTime(PACKTIME programClock) {
  marketTime = programClock;
  ShiftPackTimeHours(marketTime, description.hourOffset);
  clockMinute = static_cast<WORD>(MinuteOfDay(marketTime));
  UpdateClassMinuteIndex();
}

bool TMarketData::IsClassDayOver(int cls) const { return IsMinuteDayOver(cls, clockMinute); }

bool TMarketData::IsMinuteDayOver(int cls, int minute) const {
  if (!HasClass(cls)) return false;
  return static_cast<WORD>(minute) >= static_cast<WORD>(description.classes[cls].rollMinute + kRollMargin);
}

bool TMarketData::IsClassInSession(int cls) const {
  if (!HasClass(cls)) return false;
  const MKCLASS& c = description.classes[cls];
  const int weekday = DayOfWeek(marketTime);
  if (weekday == kSunday || (weekday == kSaturday && clockMinute >= c.rollMinute)) return false;
  for (int i = 0; i < c.sessionCount && i < kMaxSessions; ++i) {
    if (clockMinute >= c.openTimes[i] && clockMinute < c.closeTimes[i]) return true;
  }
  return false;
}

bool TMarketData::IsCacheFileStale(int cls, PACKTIME lastWriteUtc) const {
  PACKTIME written = lastWriteUtc;
  ShiftPackTimeHours(written, description.hourOffset);
  if (CompareDate(written, marketTime) != 0) return true;
  const int weekday = DayOfWeek(marketTime);
  const bool tradingDay = weekday >= 1 && weekday <= 5;
  return tradingDay && HasClass(cls) && CompareDate(rollDates[cls], marketTime) == 0 &&
         MinuteOfDay(written) < description.classes[cls].rollMinute;
}
