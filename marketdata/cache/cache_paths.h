// File names of the data cache: "%sdata\<market directory>\<folder>\<code>.<ext>"
// under gDataRoot, one folder per market. The market's directory and table
// extension and the instruments' codes are the server's bytes: every path that
// holds them is made by MarketDataPath, which refuses a name that could leave
// its folder.
#pragma once

#include <string_view>

#include "foundation/files/packtime.h"

class TMarketData;
struct MKINFO;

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

// A name from the server that may be one part of a path: not empty, not ".",
// no "..", no "\" byte (not even as the second byte of a GBK character), no "/"
// or drive colon, no control character, and not ending in the first byte of a
// GBK character, which would join the byte after the name into one character.
bool IsSafeCacheName(std::string_view name);
bool IsSafeCacheCode(const char* code);
// The description's directory is a safe name and its table extension is
// empty or a safe name: they may name the market's files.
bool HasSafeFolderNames(const MKINFO& description);

// The one builder of paths that hold the server's names:
// "%s<data>\<market directory>[\<folder>]\<before><name><after>", or with a
// null `name` the folder "%s<data>\<market directory>[\<folder>]", where <data>
// is `dataFolder` as the caller spells it ("data" or "Data"). The market's
// directory and `name` must pass IsSafeCacheName; `folder` (may be null),
// `before` and `after` are the program's own. False, with `out` empty, when a
// name fails or the path does not fit `size` bytes.
bool MarketDataPath(const TMarketData& market, const char* folder, const char* before, const char* name,
                    const char* after, char* out, int size, const char* dataFolder = "data");

// The file of `code` in the market's cache; an empty text when the code or the
// market's directory is refused or the path does not fit `size` bytes.
char* CacheFilePath(const TMarketData& market, CacheFile kind, const char* code, char* out, int size);
// Deletes the file of `code`; a code that is not safe never reaches a delete.
void DeleteCacheFile(const TMarketData& market, CacheFile kind, const char* code);
// "%sdata\<market directory>\<folder>" of a file kind; empty as above.
char* CacheFolderPath(const TMarketData& market, CacheFile kind, char* out, int size);
// The downloaded trend day "trend\<code><date>.trn", the date's time bits
// cleared and written as an unsigned decimal number; empty as above.
char* TrendDayFilePath(const TMarketData& market, const char* code, PACKTIME date, char* out, int size);
