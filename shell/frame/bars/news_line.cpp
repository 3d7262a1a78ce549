#include "shell/frame/bars/news_line.h"

#include <cstring>

#include "foundation/files/packtime.h"
#include "marketdata/instruments/time_zones.h"

NewsTime NewsItemTime(DWORD dateTime) {
  constexpr unsigned kBaseYear = 2000;
  constexpr unsigned kHoursPerDay = kMinutesPerDay / kMinutesPerHour;
  const DWORD date = dateTime & 0xFFFFF;
  const DWORD time = dateTime >> 20;
  const unsigned month = date % 10000 / 100, day = date % 100, hour = time / 100, minute = time % 100;
  NewsTime shown;
  shown.hasDate = month >= 1 && month <= 12 && day >= 1 && day <= 31;
  shown.hasTime = hour < kHoursPerDay && minute < static_cast<unsigned>(kMinutesPerHour);
  shown.t = MakePackTime(kBaseYear + date / 10000 % 100, month, day, shown.hasTime ? hour : 0,
                         shown.hasTime ? minute : 0);
  if (shown.hasTime) ShiftToZoneTime(gTimeZones, 0, 0, shown.t);
  return shown;
}

namespace {

constexpr size_t kPairWidth = 5;

// A packed time's field (at most 63) in two columns: the tens digit, or pad when it is 0.
char* PutTwoDigits(char* p, unsigned value, char pad) {
  *p++ = value >= 10 ? static_cast<char>('0' + value / 10) : pad;
  *p++ = static_cast<char>('0' + value % 10);
  return p;
}

// "M/DD" or "H:MM" in five columns, or five blanks for a part that cannot be read.
char* PutPair(char* p, bool readable, unsigned first, char separator, unsigned second) {
  if (!readable) return static_cast<char*>(std::memset(p, ' ', kPairWidth)) + kPairWidth;
  p = PutTwoDigits(p, first, ' ');
  *p++ = separator;
  return PutTwoDigits(p, second, '0');
}

}  // namespace

// Formatted by hand: a news view lays out thousands of these lines on a refill.
void FormatNewsLine(const NEWSITEM& item, char (&out)[kNewsLineSize]) {
  static_assert(kNewsLineSize > 2 + 5 + 1 + 5 + 1 + kNewsTitleSize, "the longest line fits");
  const NewsTime shown = NewsItemTime(item.dateTime);
  char* p = out;
  *p++ = ' ';
  *p++ = ' ';
  p = PutPair(p, shown.hasDate, PackMonth(shown.t), '/', PackDay(shown.t));
  *p++ = ' ';
  p = PutPair(p, shown.hasTime, PackHour(shown.t), ':', PackMinute(shown.t));
  *p++ = ' ';
  const void* end = std::memchr(item.title, 0, kNewsTitleSize);
  const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - item.title) : kNewsTitleSize;
  std::memcpy(p, item.title, length);
  p[length] = 0;
}
