// File names of the data cache: "%sdata\<market directory>\<folder>\<code>.<ext>"
// under gDataRoot, one folder per market.
#pragma once

#include "foundation/files/packtime.h"

class TMarketData;

enum class CacheFile {
  kTicks,         // tick\<code>.tik
  kTickSummary,   // tick\<code>.nnt
  kMinutes,       // tick\<code>.trd
  kTrendHistory,  // trend\<code>.trn
  kOneMinuteBars, // min1\<code>.m1
  kFiveMinuteBars,// min\<code>.min
  kHourBars,      // hour\<code>.hr
  kDayBars,       // day\<code>.day
};

// The file of `code` in the market's cache; cut to fit `size` bytes.
char* CacheFilePath(const TMarketData& market, CacheFile kind, const char* code, char* out, int size);
// A server code that may name a cache file: not empty, no path separator, no
// "..", no drive colon.
bool IsSafeCacheCode(const char* code);
// Deletes the file of `code`; a code that is not safe never reaches a delete.
void DeleteCacheFile(const TMarketData& market, CacheFile kind, const char* code);
// "%sdata\<market directory>\<folder>" of a file kind.
char* CacheFolderPath(const TMarketData& market, CacheFile kind, char* out, int size);
// The downloaded trend day "trend\<code><date>.trn", the date's time bits
// cleared and written as an unsigned decimal number.
char* TrendDayFilePath(const TMarketData& market, const char* code, PACKTIME date, char* out, int size);
