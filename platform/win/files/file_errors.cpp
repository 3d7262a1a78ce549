/*
 * Turns a host errno into the Win32 code that the caller reads with GetLastError. ErrorFromErrno
 * maps by a switch and goes to the disk only for ENOENT, where ParentIsFolder picks between two
 * codes. SetLastErrorFromErrno takes errno as the failed call left it, so nothing that can change
 * errno may run between that call and this one.
 */
#include "platform/win/files/file_errors.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {
namespace {

bool ParentIsFolder(const std::string& hostPath) {
  std::string path = hostPath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Trailing slashes are gone by now, so "a/b/" has the parent "a" and "/b" has the parent "/".
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;  // relative to the current folder
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info;
  return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

DWORD ErrorFromErrno(int error, const std::string& hostPath) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ParentIsFolder(hostPath) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EAGAIN: return ERROR_LOCK_VIOLATION;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EIO: return ERROR_WRITE_FAULT;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_INVALID_PARAMETER;
  }
}

void SetLastErrorFromErrno(const std::string& hostPath) {
  int error = errno;
  SetLastError(ErrorFromErrno(error, hostPath));
}

}  // namespace platform
