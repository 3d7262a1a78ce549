// Making a rename durable: a new name lives in its folder, so after a rename
// the folder is synced too, else a power loss can take the new name (or leave
// it naming an empty file on some file systems). Internal to platform/.
#pragma once

#include <string>

namespace platform {

// Syncs the folder holding `hostPath`. True when it is on disk, or when the
// file system cannot sync a folder at all; false with errno set otherwise.
bool SyncFolderOf(const std::string& hostPath);

}  // namespace platform
