// What the program asks the disk to keep while a log is open: every fsync of
// a file or a folder, in order, by host path (a file by the name it had when
// it was synced). For tests of writes that must survive a crash or a power
// loss. One log at a time.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct SyncedPath {
  std::string path;
  bool folder;
};

class SyncLog {
 public:
  SyncLog();
  ~SyncLog();
  SyncLog(const SyncLog&) = delete;
  SyncLog& operator=(const SyncLog&) = delete;

  std::vector<SyncedPath> Synced() const;
  int FilesSynced() const;
};

}  // namespace platform
