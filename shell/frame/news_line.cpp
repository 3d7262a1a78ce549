/*
 * Unpacks a news item's packed date and time, shifts it to the display zone and prints one list
 * line.
 */
#include "shell/frame/news_line.h"

#include <cstdio>

#include "foundation/files/packtime.h"
#include "marketdata/instruments/time_zones.h"

PACKTIME NewsItemTime(DWORD dateTime) {
  constexpr unsigned kBaseYear = 2000;
  // The low 20 bits read as YYMMDD, the rest as HHMM: 261207 and 931 give 2026-12-07 09:31.
  const DWORD date = dateTime & 0xFFFFF;
  const DWORD time = dateTime >> 20;
  PACKTIME t = MakePackTime(kBaseYear + date / 10000 % 100, date % 10000 / 100, date % 100, time / 100, time % 100);
  ShiftToZoneTime(gTimeZones, 0, 0, t);
  return t;
}

void FormatNewsLine(const NEWSITEM& item, char (&out)[kNewsLineSize]) {
  const PACKTIME t = NewsItemTime(item.dateTime);
  char title[kNewsTitleSize + 1] = {};
  // The precision stops the read at the field's end; a full title has no terminator.
  std::snprintf(title, sizeof title, "%.*s", static_cast<int>(kNewsTitleSize), item.title);
  std::snprintf(out, sizeof out, "  %2u/%02u %2u:%02u %s", PackMonth(t), PackDay(t), PackHour(t), PackMinute(t), title);
}
