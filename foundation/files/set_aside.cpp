#include "foundation/files/set_aside.h"

#include <mutex>
#include <string>

#include "platform/win/winapi.h"

namespace {

constexpr char kSetAsideSuffix[] = ".unread";
constexpr int kSetAsideNames = 100;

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
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

std::vector<SetAsideFile> TakeUntoldSetAsides() {
  std::lock_guard<std::mutex> guard(gUntoldLock);
  std::vector<SetAsideFile> untold;
  untold.swap(gUntold);
  return untold;
}
