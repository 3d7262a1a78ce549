// The log sees the syncs through an fsync of this test program's own, which
// takes the place of the C library's for the whole program and passes each
// call on to the kernel.
#include "platform/testing/process/sync_log.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace platform {
namespace {

std::mutex gLock;
std::vector<SyncedPath>* gSynced = nullptr;  // under gLock

void Record(int fd) {
  std::lock_guard<std::mutex> guard(gLock);
  if (!gSynced) return;
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
  struct stat info {};
  const bool folder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
  gSynced->push_back({length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string(), folder});
}

}  // namespace

SyncLog::SyncLog() {
  std::lock_guard<std::mutex> guard(gLock);
  gSynced = new std::vector<SyncedPath>;
}

SyncLog::~SyncLog() {
  std::lock_guard<std::mutex> guard(gLock);
  delete gSynced;
  gSynced = nullptr;
}

std::vector<SyncedPath> SyncLog::Synced() const {
  std::lock_guard<std::mutex> guard(gLock);
  return *gSynced;
}

int SyncLog::FilesSynced() const {
  int files = 0;
  for (const SyncedPath& synced : Synced()) files += synced.folder ? 0 : 1;
  return files;
}

}  // namespace platform

extern "C" int fsync(int fd) {
  platform::Record(fd);
  return static_cast<int>(syscall(SYS_fsync, fd));
}
