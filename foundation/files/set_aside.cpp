/*
 * Renames a file that does not fit its reader and remembers the move until someone collects it.
 * SetAsideUnlessText supplies the limit and the byte test, SetAsideUnfit reads and judges, and
 * SetFileAside moves. The list of moves is shared between threads under one mutex.
 */
#include "foundation/files/set_aside.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "foundation/files/file_io.h"
#include "platform/win/winapi.h"

namespace {

constexpr char kSetAsideSuffix[] = ".unread";
constexpr int kSetAsideNames = 100;
// Settings files are small: a larger one is no settings file.
constexpr size_t kLargestSettingsFile = 16 * 1024 * 1024;

// The cast matters: with a signed char, GBK bytes from 0x80 up would be negative and count as
// control bytes.
bool ControlByte(char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n'; }

// The whole file, when it can be read whole and is at most `limit` bytes.
bool ReadWhole(const char* path, size_t limit, std::string& bytes) {
  const int file = FileOpen(path, "rb");
  if (file == -1) return false;
  const DWORD size = FileGetSize(file);
  bool whole = size <= limit;
  // An empty file is whole without any read.
  if (whole && size > 0) {
    bytes.assign(size, 0);
    whole = FileRead(file, bytes.data(), 1, static_cast<int>(size)) == static_cast<int>(size);
  }
  FileClose(file);
  return whole;
}

std::mutex gUntoldLock;
std::vector<SetAsideFile> gUntold;  // under gUntoldLock

}  // namespace

bool SetFileAside(const char* path, std::string* setAsideAs, bool callerTells) {
  for (int n = 1; n <= kSetAsideNames; ++n) {
    const std::string aside = std::string(path) + (n == 1 ? "" : "." + std::to_string(n)) + kSetAsideSuffix;
    // Without MOVEFILE_REPLACE_EXISTING: a name already taken is passed by.
    if (MoveFileExA(path, aside.c_str(), MOVEFILE_WRITE_THROUGH)) {
      if (setAsideAs) *setAsideAs = aside;
      if (!callerTells) {
        std::lock_guard<std::mutex> guard(gUntoldLock);
        gUntold.push_back({path, aside});
      }
      return true;
    }
    // A taken name leads to the next number; another error would recur with each name, so the
    // search ends.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

bool SetAsideUnfit(const char* path, size_t limit, const std::function<bool(std::string_view)>& fits) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  std::string bytes;
  // The order counts: a folder is not opened, and `fits` sees completely read bytes.
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) && ReadWhole(path, limit, bytes) && fits(bytes)) return false;
  return SetFileAside(path);
}

bool SetAsideUnlessText(const char* path) {
  return SetAsideUnfit(path, kLargestSettingsFile,
                       [](std::string_view bytes) { return std::none_of(bytes.begin(), bytes.end(), ControlByte); });
}

std::vector<SetAsideFile> TakeUntoldSetAsides() {
  std::lock_guard<std::mutex> guard(gUntoldLock);
  std::vector<SetAsideFile> untold;
  // The swap empties the shared list under the lock, so a move is handed out once.
  untold.swap(gUntold);
  return untold;
}
