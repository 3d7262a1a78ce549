// Small whole-file helpers of the reply handlers, over the Win32 file calls.
#pragma once

#include "platform/win/winapi.h"

// Reads up to `size` bytes from `offset`; the bytes read, or -1.
int ReadFileAt(const char* path, DWORD offset, void* out, DWORD size);
// The file's size, or -1 when it cannot be opened.
LONG CacheFileSize(const char* path);
// Sets the file's last-write time to gClock; false when that failed.
bool StampCacheFileAt(const char* path);
// Opens for writing (created when missing); `truncate` empties it first.
// INVALID_HANDLE_VALUE on failure.
HANDLE OpenForWriting(const char* path, bool truncate);
// Writes all bytes at the file's current position.
[[nodiscard]] bool WriteAll(HANDLE file, const void* bytes, DWORD size);
