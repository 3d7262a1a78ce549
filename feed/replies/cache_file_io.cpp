/*
 * Reads, measures, stamps and writes cache files for the merge code. The calls that take a path
 * open and close their own handle, while OpenForWriting hands its handle to the caller, who must
 * close it.
 */
#include "feed/replies/cache_file_io.h"

#include "marketdata/cache/cache_file_time.h"

int ReadFileAt(const char* path, DWORD offset, void* out, DWORD size) {
  const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  DWORD read = 0;
  // A read that meets the end of the file returns fewer bytes, not -1, so callers compare the
  // result with the size they asked for.
  const bool good = SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == offset &&
                    (size == 0 || ReadFile(file, out, size, &read, nullptr));
  CloseHandle(file);
  return good ? static_cast<int>(read) : -1;
}

LONG CacheFileSize(const char* path) {
  const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  const DWORD size = GetFileSize(file, nullptr);
  CloseHandle(file);
  return size == INVALID_FILE_SIZE ? -1 : static_cast<LONG>(size);
}

bool StampCacheFileAt(const char* path) {
  // OPEN_EXISTING keeps stamping from creating an empty file.
  const HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool stamped = StampCacheFile(file);
  CloseHandle(file);
  return stamped;
}

// Without truncation the old bytes stay and the position starts at 0, so a caller that appends
// must seek first.
HANDLE OpenForWriting(const char* path, bool truncate) {
  return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                     truncate ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteAll(HANDLE file, const void* bytes, DWORD size) {
  DWORD written = 0;
  // A short write counts as failure even when WriteFile itself succeeds.
  return size == 0 || (WriteFile(file, bytes, size, &written, nullptr) && written == size);
}
