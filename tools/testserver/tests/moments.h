// Moments the tests put the server's clock at, given on the calendar.
#pragma once

#include <ctime>

namespace testserver_test {

inline time_t Utc(int year, int month, int day, int hour, int minute) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return timegm(&t);
}

// Beijing time, the Chinese markets' clock.
inline time_t Beijing(int year, int month, int day, int hour, int minute) {
  return Utc(year, month, day, hour, minute) - 8 * 3600;
}

}  // namespace testserver_test
