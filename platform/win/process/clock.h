// Wall-clock time, tick counts and FILETIME <-> SYSTEMTIME conversions.
#pragma once

#include "platform/win/types.h"

// UTC, or the test clock when one is set.
void GetSystemTime(LPSYSTEMTIME time);
// The host's local time zone, same instant as GetSystemTime.
void GetLocalTime(LPSYSTEMTIME time);
// Milliseconds since the host started, counting suspended time; always real,
// never the test clock. GetTickCount wraps after 49.7 days as a DWORD does.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// Sleep(0) gives up the rest of the time slice.
void Sleep(DWORD milliseconds);

// FALSE with ERROR_INVALID_PARAMETER for a field out of range (years 1601 to
// 30827); wDayOfWeek is ignored on input and filled in on output.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// Local file times use the host zone's offset in force at that instant.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

namespace platform {

// Test hook: from now on GetSystemTime and GetLocalTime start at `utc` and run
// on with real elapsed time, so code that waits for the clock still sees it
// move. Null returns to the host clock. GetTickCount is not affected.
void SetClockOverride(const SYSTEMTIME* utc);

}  // namespace platform
