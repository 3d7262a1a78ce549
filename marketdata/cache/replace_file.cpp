#include "marketdata/cache/replace_file.h"

#include <climits>
#include <cstring>
#include <cstdio>
#include <memory>
#include <new>

namespace {

constexpr char kTemporarySuffix[] = ".new";

}  // namespace

bool ReplaceFileContents(const char* path, const void* bytes, size_t size, const FILETIME* lastWrite) {
  if (!path || size > static_cast<size_t>(INT_MAX)) return false;
  char temporary[MAX_PATH];
  if (snprintf(temporary, sizeof temporary, "%s%s", path, kTemporarySuffix) >= static_cast<int>(sizeof temporary)) {
    return false;
  }
  const HANDLE file =
      CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool complete = (size == 0 || WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr)) &&
                        (size == 0 || written == size) &&
                        (!lastWrite || SetFileTime(file, nullptr, nullptr, lastWrite)) && FlushFileBuffers(file);
  CloseHandle(file);
  if (complete && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  (void)DeleteFileA(temporary);  // the failure is returned; a temporary left is replaced next time
  return false;
}

bool ReplaceFileWithCopyOf(const char* source, const char* target) {
  if (!source || !target) return false;
  const HANDLE file =
      CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  FILETIME written{};
  std::unique_ptr<BYTE[]> bytes;
  bool read = size != INVALID_FILE_SIZE && high == 0 && size <= static_cast<DWORD>(INT_MAX) &&
              GetFileTime(file, nullptr, nullptr, &written);
  if (read && size > 0) {
    bytes.reset(new (std::nothrow) BYTE[size]);
    DWORD got = 0;
    read = bytes && ReadFile(file, bytes.get(), size, &got, nullptr) && got == size;
  }
  CloseHandle(file);
  return read && ReplaceFileContents(target, bytes.get(), size, &written);
}

bool FileHoldsContents(const char* path, const void* bytes, size_t size) {
  if (!path || size > static_cast<size_t>(INT_MAX)) return false;
  const HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD length = GetFileSize(file, &high);
  bool same = length != INVALID_FILE_SIZE && high == 0 && length == size;
  if (same && size > 0) {
    std::unique_ptr<BYTE[]> present(new (std::nothrow) BYTE[size]);
    DWORD read = 0;
    same = present && ReadFile(file, present.get(), static_cast<DWORD>(size), &read, nullptr) && read == size &&
           std::memcmp(present.get(), bytes, size) == 0;
  }
  CloseHandle(file);
  return same;
}
