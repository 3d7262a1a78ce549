#include "marketdata/cache/replace_file.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>

#include "foundation/files/gbk_text.h"

namespace {

// A writer's temporary is "<file>.new.<process id>.<count>", made only when no
// file has that name: two writers of one file, two threads or two programs,
// never write into one temporary, and each renames a whole file over it.
constexpr char kTemporaryInfix[] = ".new.";
constexpr int kNameAttempts = 100;

std::atomic<unsigned> gTemporaryCount{0};

bool ProcessRuns(DWORD id) {
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  // Another user's process is there all the same.
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  CloseHandle(process);
  return true;
}

// Removes the temporaries of `path` that writers killed before their rename
// left behind, once a run per file: those of processes that have ended (a
// running one may still be writing its own).
void SweepDeadTemporaries(const char* path) {
  static std::mutex lock;
  static std::set<std::string> swept;
  char full[MAX_PATH];
  const DWORD fullLength = GetFullPathNameA(path, sizeof full, full, nullptr);
  if (fullLength == 0 || fullLength >= sizeof full) return;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (!swept.insert(full).second) return;
  }
  const std::string pattern = std::string(path) + kTemporaryInfix + "*";
  const size_t slash = FindLastGbkByte(path, '\\');
  const std::string folder = slash == std::string::npos ? std::string() : std::string(path, slash + 1);
  const std::string stem = std::string(path + (slash == std::string::npos ? 0 : slash + 1)) + kTemporaryInfix;
  WIN32_FIND_DATAA found{};
  const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name.size() <= stem.size() || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    char* end = nullptr;
    const unsigned long writer = std::strtoul(name.c_str() + stem.size(), &end, 10);
    if (writer == 0 || *end != '.' || writer == GetCurrentProcessId() || ProcessRuns(static_cast<DWORD>(writer))) continue;
    (void)DeleteFileA((folder + name).c_str());  // a leftover: the next start tries again
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

// Creates a temporary of `path` of this writer's own; its name in `temporary`.
HANDLE CreateTemporary(const char* path, char (&temporary)[MAX_PATH]) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const int length = snprintf(temporary, sizeof temporary, "%s%s%lu.%u", path, kTemporaryInfix,
                                static_cast<unsigned long>(GetCurrentProcessId()), ++gTemporaryCount);
    if (length < 0 || length >= static_cast<int>(sizeof temporary)) return INVALID_HANDLE_VALUE;
    const HANDLE file =
        CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

bool ReplaceFileContents(const char* path, const void* bytes, size_t size, const FILETIME* lastWrite) {
  if (!path || size > static_cast<size_t>(INT_MAX)) return false;
  SweepDeadTemporaries(path);
  char temporary[MAX_PATH];
  const HANDLE file = CreateTemporary(path, temporary);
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
