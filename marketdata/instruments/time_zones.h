// Display time zones: the image of ..\cfg\systime.dat, the offsets of the
// zone the user chose, and the hour shift of packed date-times.
#pragma once

#include "foundation/files/packtime.h"
#include "marketdata/instruments/mkinfo.h"

constexpr int kMaxTimeZones = 32;
constexpr int kZoneNameSize = 32;

#pragma pack(push, 1)

struct TIMEZONEENTRY {
  signed char hourOffset;
  char name[kZoneNameSize];  // NUL-terminated, at most 31 characters
};

// Laid out as systime.dat, with the derived `current` entries inserted
// between the base and the zone entries (they are not in the file).
struct TIMEZONES {
  DWORD count;        // zones in use, at most kMaxTimeZones
  DWORD currentZone;  // the file's value is replaced by [Parameter] TimeZone
  signed char marketHours[kMaxMarkets];
  TIMEZONEENTRY base[kMaxMarkets][kMaxClasses];
  TIMEZONEENTRY current[kMaxMarkets][kMaxClasses];
  TIMEZONEENTRY zones[kMaxTimeZones];
};

#pragma pack(pop)

constexpr int kTimeZoneEntrySize = 33;
constexpr int kSysTimeFileSize = 24872;
static_assert(sizeof(TIMEZONEENTRY) == kTimeZoneEntrySize);
static_assert(sizeof(TIMEZONES) - sizeof(TIMEZONES::current) == kSysTimeFileSize);

extern TIMEZONES gTimeZones;

// Reads ..\cfg\systime.dat (a missing file leaves the table as it is), caps
// the count at 32 and makes [Parameter] TimeZone of %sSETTING.INI current
// (0 when it is not below the count).
void LoadTimeZones(TIMEZONES& table);
// Makes zone n current: fills every (market, class) entry from the base
// entries (n = 0) or from zone n less the market's own hour, and writes n to
// [Parameter] TimeZone. n outside 0..count-1 does nothing.
void SelectTimeZone(TIMEZONES& table, int n);

// Adds `hours` to the hour of `t`, stepping the date a day forward or back
// each time the hour leaves 0-23. Minutes are untouched.
void ShiftPackTimeHours(PACKTIME& t, int hours);
// Shifts by the current offset of (market, class); out-of-range numbers shift nothing.
void ShiftToZoneTime(const TIMEZONES& table, int market, int cls, PACKTIME& t);
PACKTIME PackSystemTimeForZone(const TIMEZONES& table, int market, int cls, unsigned year, unsigned month,
                               unsigned day, unsigned hour, unsigned minute);
// hour := (offset + hour + 48) mod 24; returns (offset + hour + 48) div 24:
// 1 the previous day, 2 the same day, 3 the next day.
int ShiftHourForZone(const TIMEZONES& table, int market, int cls, int& hour);
