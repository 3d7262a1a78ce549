#include "shell/frame/bars/news_line.h"

#include <cstring>

#include "foundation/files/packtime.h"
#include "marketdata/instruments/time_zones.h"

PACKTIME NewsItemTime(DWORD dateTime) {
  constexpr unsigned kBaseYear = 2000;
  const DWORD date = dateTime & 0xFFFFF;
  const DWORD time = dateTime >> 20;
  PACKTIME t = MakePackTime(kBaseYear + date / 10000 % 100, date % 10000 / 100, date % 100, time / 100, time % 100);
  ShiftToZoneTime(gTimeZones, 0, 0, t);
  return t;
}

namespace {

// A packed time's field (at most 63) in two columns: the tens digit, or pad when it is 0.
char* PutTwoDigits(char* p, unsigned value, char pad) {
  *p++ = value >= 10 ? static_cast<char>('0' + value / 10) : pad;
  *p++ = static_cast<char>('0' + value % 10);
  return p;
}

}  // namespace

// Formatted by hand: a news view lays out thousands of these lines on a refill.
void FormatNewsLine(const NEWSITEM& item, char (&out)[kNewsLineSize]) {
  static_assert(kNewsLineSize > 2 + 5 + 1 + 5 + 1 + kNewsTitleSize, "the longest line fits");
  const PACKTIME t = NewsItemTime(item.dateTime);
  char* p = out;
  *p++ = ' ';
  *p++ = ' ';
  p = PutTwoDigits(p, PackMonth(t), ' ');
  *p++ = '/';
  p = PutTwoDigits(p, PackDay(t), '0');
  *p++ = ' ';
  p = PutTwoDigits(p, PackHour(t), ' ');
  *p++ = ':';
  p = PutTwoDigits(p, PackMinute(t), '0');
  *p++ = ' ';
  const void* end = std::memchr(item.title, 0, kNewsTitleSize);
  const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - item.title) : kNewsTitleSize;
  std::memcpy(p, item.title, length);
  p[length] = 0;
}
