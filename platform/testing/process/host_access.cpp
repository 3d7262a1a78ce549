/*
 * Translates a program path to the host's and reads its permission bits with stat, which follows
 * symbolic links.
 */
#include "platform/testing/process/host_access.h"

#include <sys/stat.h>

#include <string>

#include "platform/win/files/paths.h"

namespace platform::testing {

int HostPermissions(const char* programPath) {
  const std::string host = platform::HostPath(programPath);
  struct stat info;
  if (host.empty() || stat(host.c_str(), &info) != 0) return -1;
  // The mask drops the file type but keeps the set-id and sticky bits: 0100644 gives 0644.
  return static_cast<int>(info.st_mode & 07777);
}

}  // namespace platform::testing
