// The rules of period switching and data reload that need no chart: reading
// the N of "任意分"/"任意天", the cached bar file of a period, and the
// program-wide reload throttle.
#pragma once

#include "marketdata/cache/cache_paths.h"
#include "marketdata/instruments/stkptr.h"

// The leading decimal digits of text as N; 0 when there are none or the
// number does not fit a positive i32 (the caller refuses 0).
int ParsePeriodN(const char* text);

// The cache file holding the bars of chart period `period` (N for period 3).
CacheFile BarCacheFile(int period, int n);
// Whether a reload of an overlay instrument also deletes its tick files.
bool OverlayTicksReloaded(int period);

// One reload per instrument (market and index) within kReloadInterval ms,
// shared by every K-line chart; the tick count wraps.
class ReloadThrottle {
 public:
  static constexpr DWORD kReloadInterval = 2000;
  // True, and the reload recorded, unless the same instrument was reloaded
  // less than the interval before `now`.
  bool Allow(const STKPTR& instrument, DWORD now);

 private:
  STKPTR last_{0xFF, 0xFF, 0xFFFF};
  DWORD tick_ = 0;
};
extern ReloadThrottle gReloadThrottle;
