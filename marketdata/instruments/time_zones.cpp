/*
 * Loads the zone table, derives an hour offset for each market and class from the chosen zone, and
 * shifts times by it. LoadTimeZones ends in SelectTimeZone, which alone fills the `current`
 * entries that the shift functions read. Until a selection succeeds, those entries keep what they
 * held before.
 */
#include "marketdata/instruments/time_zones.h"

#include <cstdio>
#include <cstring>

#include "foundation/files/file_io.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/not_saved_notice.h"

// Static storage starts zeroed, so before loading there are no zones and times shift by nothing.
TIMEZONES gTimeZones;

namespace {

constexpr char kSysTimeFile[] = "..\\cfg\\systime.dat";
constexpr int kHoursPerDay = 24;

int CurrentOffset(const TIMEZONES& table, int market, int cls) {
  if (market < 0 || market >= kMaxMarkets || cls < 0 || cls >= kMaxClasses) return 0;
  return table.current[market][cls].hourOffset;
}

void CopyEntry(TIMEZONEENTRY& to, signed char hourOffset, const char* name) {
  to.hourOffset = hourOffset;
  // Reads at most 31 characters, so a file name field without a NUL is not overrun.
  strncpy(to.name, name, kZoneNameSize - 1);
  to.name[kZoneNameSize - 1] = '\0';
}

}  // namespace

void LoadTimeZones(TIMEZONES& table) {
  const int file = FileOpen(kSysTimeFile, "rb");
  if (file == -1) return;
  FileRead(file, &table.count, sizeof table.count, 1);
  FileRead(file, &table.currentZone, sizeof table.currentZone, 1);
  FileRead(file, table.marketHours, sizeof table.marketHours, 1);
  FileRead(file, table.base, sizeof table.base, 1);
  FileRead(file, table.zones, sizeof table.zones, 1);
  FileClose(file);
  // Must come before the setting is checked, because the count is what bounds the index into
  // `zones`.
  if (table.count > kMaxTimeZones) table.count = kMaxTimeZones;

  char settings[MAX_PATH];
  int zone = static_cast<int>(
      GetPrivateProfileIntA("Parameter", "TimeZone", 0, UserFilePath("SETTING.INI", settings, sizeof settings)));
  if (zone < 0 || static_cast<DWORD>(zone) >= table.count) zone = 0;
  // Needed when the count is 0: SelectTimeZone then returns at once and would leave the file's
  // value in place.
  table.currentZone = static_cast<DWORD>(zone);
  SelectTimeZone(table, zone);
}

void SelectTimeZone(TIMEZONES& table, int n) {
  if (n < 0 || static_cast<DWORD>(n) >= table.count) return;
  for (int m = 0; m < kMaxMarkets; ++m) {
    for (int c = 0; c < kMaxClasses; ++c) {
      if (n == 0) {
        CopyEntry(table.current[m][c], table.base[m][c].hourOffset, table.base[m][c].name);
      } else {
        // A zone at hour 9 seen from a market at hour 4 gives 5, the same for every class of that
        // market.
        const auto offset = static_cast<signed char>(table.zones[n].hourOffset - table.marketHours[m]);
        CopyEntry(table.current[m][c], offset, table.zones[n].name);
      }
    }
  }
  table.currentZone = static_cast<DWORD>(n);
  char value[16];
  snprintf(value, sizeof value, "%i", n);
  char settings[MAX_PATH];
  // The table has already switched, so a failed write does not undo the choice in memory.
  TellOnceIfNotSaved(
      WritePrivateProfileStringA("Parameter", "TimeZone", value, UserFilePath("SETTING.INI", settings, sizeof settings)),
      "设置文件无法写入，时区没有保存。  ");
}

void ShiftPackTimeHours(PACKTIME& t, int hours) {
  int h = static_cast<int>(PackHour(t)) + hours;
  for (; h >= kHoursPerDay; h -= kHoursPerDay) NextDay(t);
  for (; h < 0; h += kHoursPerDay) PrevDay(t);
  // The loops have brought h into 0-23, so it fits the hour field once the old hour is cleared.
  t = (t & ~(kPackHourMask << kPackHourShift)) | (static_cast<DWORD>(h) << kPackHourShift);
}

void ShiftToZoneTime(const TIMEZONES& table, int market, int cls, PACKTIME& t) {
  ShiftPackTimeHours(t, CurrentOffset(table, market, cls));
}

PACKTIME PackSystemTimeForZone(const TIMEZONES& table, int market, int cls, unsigned year, unsigned month,
                               unsigned day, unsigned hour, unsigned minute) {
  PACKTIME t = MakePackTime(year, month, day, hour, minute);
  ShiftToZoneTime(table, market, cls, t);
  return t;
}

int ShiftHourForZone(const TIMEZONES& table, int market, int cls, int& hour) {
  // The two added days keep the sum from going negative, where % and / would round toward zero: -3
  // would give hour -3 and not 21.
  const int total = CurrentOffset(table, market, cls) + hour + 2 * kHoursPerDay;
  hour = total % kHoursPerDay;
  return total / kHoursPerDay;
}
