/*
 * Parses a period's N, picks the cache file for a period and spaces out reloads through one shared
 * throttle object.
 */
#include "techchart/kline/rules/period_rules.h"

#include <climits>

ReloadThrottle gReloadThrottle;

int ParsePeriodN(const char* text) {
  if (!text) return 0;
  long long n = 0;
  for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
    n = n * 10 + (*c - '0');
    if (n > INT_MAX) return 0;
  }
  return static_cast<int>(n);
}

CacheFile BarCacheFile(int period, int n) {
  switch (period) {
    case 0:
    case 1:
    case 2:
      return CacheFile::kOneMinuteBars;
    case 3:
      // Multiples of 60 must be caught before the test for 5: 120 uses hour bars, 15 five-minute
      // bars and 7 one-minute bars.
      if (n % 60 == 0) return CacheFile::kHourBars;
      return n % 5 == 0 ? CacheFile::kFiveMinuteBars : CacheFile::kOneMinuteBars;
    case 4:
    case 5:
    case 6:
      return CacheFile::kFiveMinuteBars;
    case 7:
    case 13:
    case 14:
      return CacheFile::kHourBars;
    default:
      return CacheFile::kDayBars;
  }
}

bool OverlayTicksReloaded(int period) { return (period >= 1 && period <= 7) || period == 13 || period == 14; }

bool ReloadThrottle::Allow(const STKPTR& instrument, DWORD now) {
  const bool same = instrument.market == last_.market && instrument.index == last_.index;
  // Unsigned subtraction survives the wrap; a refused call leaves tick_ alone, so repeated tries
  // do not extend the wait.
  if (same && now - tick_ < kReloadInterval) return false;
  last_ = instrument;
  tick_ = now;
  return true;
}
