#include "platform/win/files/owner_only.h"

#include <sys/stat.h>

#include "platform/win/files/file_errors.h"
#include "platform/win/files/paths.h"

namespace {

// Its address is the descriptor; nothing reads what it holds.
const char kOwnerOnly = 0;

}  // namespace

namespace platform {

bool IsOwnerOnly(LPSECURITY_ATTRIBUTES security) {
  return security && security->lpSecurityDescriptor == OwnerOnlySecurityDescriptor();
}

mode_t OwnerOnlyMode(mode_t mode) { return mode & S_IRWXU; }

}  // namespace platform

PSECURITY_DESCRIPTOR OwnerOnlySecurityDescriptor() { return const_cast<char*>(&kOwnerOnly); }

BOOL SetFileSecurityA(LPCSTR fileName, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR descriptor) {
  if (what != DACL_SECURITY_INFORMATION || descriptor != OwnerOnlySecurityDescriptor()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string host = platform::HostPath(fileName);
  struct stat info;
  if (host.empty() || stat(host.c_str(), &info) != 0) {
    if (host.empty()) SetLastError(ERROR_PATH_NOT_FOUND);
    else platform::SetLastErrorFromErrno(host);
    return FALSE;
  }
  // Group and others lose everything; the owner keeps what it had.
  if (chmod(host.c_str(), info.st_mode & S_IRWXU) != 0) {
    platform::SetLastErrorFromErrno(host);
    return FALSE;
  }
  return TRUE;
}
