/*
 * Carries the program clock into a file's last-write time and reads such a time back as a packed
 * minute.
 */
#include "marketdata/cache/cache_file_time.h"

#include "marketdata/program_clock.h"

BOOL StampCacheFile(HANDLE file) {
  // Zeroed so seconds and milliseconds stay 0: a stamp holds whole minutes, as the packed time
  // read back does.
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(PackYear(gClock));
  t.wMonth = static_cast<WORD>(PackMonth(gClock));
  t.wDay = static_cast<WORD>(PackDay(gClock));
  t.wHour = static_cast<WORD>(PackHour(gClock));
  t.wMinute = static_cast<WORD>(PackMinute(gClock));
  FILETIME written;
  if (!SystemTimeToFileTime(&t, &written)) return FALSE;
  return SetFileTime(file, nullptr, nullptr, &written);
}

bool GetPackedWriteTime(HANDLE file, PACKTIME& out) {
  FILETIME written;
  SYSTEMTIME t;
  if (!GetFileTime(file, nullptr, nullptr, &written) || !FileTimeToSystemTime(&written, &t)) return false;
  out = MakePackTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
  return true;
}
