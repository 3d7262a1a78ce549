// SetFileAttributesA over the file's permission bits.
#include <sys/stat.h>

#include "platform/win/files/file_errors.h"
#include "platform/win/files/files.h"
#include "platform/win/files/paths.h"

BOOL SetFileAttributesA(LPCSTR fileName, DWORD attributes) {
  std::string host = fileName ? platform::HostPath(fileName) : std::string();
  struct stat info;
  if (host.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (stat(host.c_str(), &info) != 0) {
    platform::SetLastErrorFromErrno(host);
    return FALSE;
  }
  if (S_ISDIR(info.st_mode)) return TRUE;
  mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
  mode_t mode = info.st_mode & 07777;
  // Write permission comes back for the owner only; group and others keep what umask gave.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~writable : mode | S_IWUSR;
  if (chmod(host.c_str(), mode) != 0) {
    platform::SetLastErrorFromErrno(host);
    return FALSE;
  }
  return TRUE;
}
