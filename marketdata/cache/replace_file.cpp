#include "marketdata/cache/replace_file.h"

#include <climits>
#include <cstdio>

#include "platform/win/winapi.h"

namespace {

constexpr char kTemporarySuffix[] = ".new";

}  // namespace

bool ReplaceFileContents(const char* path, const void* bytes, size_t size) {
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
                        (size == 0 || written == size) && FlushFileBuffers(file);
  CloseHandle(file);
  if (complete && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  DeleteFileA(temporary);
  return false;
}
