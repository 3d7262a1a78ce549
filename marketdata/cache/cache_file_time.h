// Last-write times of cache files. Cache files carry gClock (UTC) as their
// last-write time, so staleness follows the program clock, not the host's.
#pragma once

#include "foundation/files/packtime.h"
#include "platform/win/winapi.h"

// Sets the file's last-write time to gClock; FALSE when that fails.
BOOL StampCacheFile(HANDLE file);
// The file's last-write time (UTC) packed to the minute; false when it cannot be had.
bool GetPackedWriteTime(HANDLE file, PACKTIME& out);
