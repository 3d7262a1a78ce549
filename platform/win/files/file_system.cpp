// Whole files and folders by name: delete, copy, move, create, remove, attributes.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/win/files/file_errors.h"
#include "platform/win/files/files.h"
#include "platform/win/files/owner_only.h"
#include "platform/win/files/paths.h"
#include "platform/win/files/refused_creations.h"
#include "platform/win/text/text.h"
#include "platform/win/files/folder_sync.h"

namespace {

constexpr size_t kCopyChunk = 1 << 16;

// An inode number is unique only within its device, so both must match.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Repeats until all bytes are written, as write may take fewer than asked. On failure errno holds
// the cause; a write of nothing sets none, so it is reported as a full disk.
bool WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t put = write(fd, bytes, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return false;
    }
    bytes += put;
    count -= static_cast<size_t>(put);
  }
  return true;
}

bool CopyContents(int from, int to) {
  std::vector<char> buffer(kCopyChunk);
  for (;;) {
    ssize_t got = read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, buffer.data(), static_cast<size_t>(got))) return false;
  }
}

// Copies a regular file with its permission bits and times; a failed copy
// leaves no half-written target behind. Sets the last error on failure.
bool CopyHostFile(const std::string& source, const std::string& target, bool failIfExists) {
  int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) {
    platform::SetLastErrorFromErrno(source);
    return false;
  }
  struct stat sourceInfo, targetInfo;
  // Opening a folder for reading succeeds on the host, so folders have to be turned away here.
  if (fstat(from, &sourceInfo) != 0 || S_ISDIR(sourceInfo.st_mode)) {
    close(from);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Must come before the target is opened, since O_TRUNC would empty the source if both names lead
  // to one file.
  if (stat(target.c_str(), &targetInfo) == 0 && SameFile(sourceInfo, targetInfo)) {
    close(from);
    SetLastError(failIfExists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
    return false;
  }
  int to = open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC),
                sourceInfo.st_mode & 07777);
  if (to < 0) {
    platform::SetLastErrorFromErrno(target);
    close(from);
    return false;
  }
  bool copied = CopyContents(from, to);
  // Saved now because the calls below may overwrite errno.
  int error = errno;
  if (copied) {
    // The times are set after the last write, which would change them again. fchmod is needed
    // because the umask trims the mode given to open, and an existing target ignores it.
    timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
    fchmod(to, sourceInfo.st_mode & 07777);
    futimens(to, times);
  }
  // A delayed write error can first show up at close, so the copy counts as done only when close
  // succeeds too. An earlier error is kept.
  if (close(to) != 0 && copied) {
    copied = false;
    error = errno;
  }
  close(from);
  if (!copied) {
    // This also removes a target that existed before, as its old contents went when it was opened.
    unlink(target.c_str());
    SetLastError(platform::ErrorFromErrno(error, target));
  }
  return copied;
}

// The last component of a program path, as a host name.
std::string LastComponent(LPCSTR programPath) {
  std::string path = programPath;
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  // The colon counts as a separator too, so "C:New.txt" gives "New.txt".
  size_t separator = path.find_last_of("\\/:");
  return platform::GbkToUtf8(separator == std::string::npos ? path : path.substr(separator + 1));
}

// For example, "dir/a.txt" with the name "A.TXT" becomes "dir/A.TXT"; a path without a slash is
// replaced whole.
std::string WithLastComponent(const std::string& hostPath, const std::string& name) {
  size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? name : hostPath.substr(0, slash + 1) + name;
}

// rename(2) that keeps an existing target, as far as the file system allows.
bool RenameKeeping(const std::string& source, const std::string& target) {
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two mean that the file system or kernel lacks the flag; any other error is the real
  // result. The fallback looks for the target itself and sets EEXIST, so the caller sees one error
  // for both ways.
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat info;
  if (lstat(target.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(source.c_str(), target.c_str()) == 0;
}

}  // namespace

BOOL DeleteFileA(LPCSTR fileName) {
  std::string host = platform::HostPath(fileName);
  struct stat info;
  // lstat and unlink both act on a link itself, so deleting a link leaves its target alone.
  if (lstat(host.c_str(), &info) != 0) {
    platform::SetLastErrorFromErrno(host);
    return FALSE;
  }
  if (S_ISDIR(info.st_mode) || platform::CreationRefused(host)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(host.c_str()) != 0) {
    platform::SetLastErrorFromErrno(host);
    return FALSE;
  }
  return TRUE;
}

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
  if (!existingFileName || !newFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return CopyHostFile(platform::HostPath(existingFileName), platform::HostPath(newFileName), failIfExists);
}

// Without the replace flag an existing target makes the move fail with ERROR_ALREADY_EXISTS.
BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName) {
  return MoveFileExA(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

// Tries a rename first and copies only when the two names are on different file systems. A target
// that is the source itself is handled before that, as a change of name.
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  if (!existingFileName || !newFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string source = platform::HostPath(existingFileName);
  std::string target = platform::HostPath(newFileName);
  struct stat sourceInfo, targetInfo;
  if (lstat(source.c_str(), &sourceInfo) != 0) {
    platform::SetLastErrorFromErrno(source);
    return FALSE;
  }
  if (platform::CreationRefused(source) || platform::CreationRefused(target)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  bool targetExists = stat(target.c_str(), &targetInfo) == 0;
  if (targetExists && SameFile(sourceInfo, targetInfo)) {
    // The target names the source itself, perhaps in another letter case: the
    // move renames it to the case written.
    target = WithLastComponent(target, LastComponent(newFileName));
    // If both paths came out as "dir/a.txt" and the caller wrote "A.TXT", the target is now
    // "dir/A.TXT" and the file is renamed to it. Equal paths leave nothing to do.
    if (target == source || rename(source.c_str(), target.c_str()) == 0) return TRUE;
    platform::SetLastErrorFromErrno(target);
    return FALSE;
  }
  bool replace = flags & MOVEFILE_REPLACE_EXISTING;
  if (targetExists && replace && S_ISDIR(targetInfo.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Both ways leave their cause in errno, which the tests below read, so no other call may come
  // between.
  if (replace ? rename(source.c_str(), target.c_str()) == 0 : RenameKeeping(source, target)) {
    // With write-through, success also needs the folder synced. If that fails the result is FALSE
    // although the rename has taken place.
    if (!(flags & MOVEFILE_WRITE_THROUGH) || platform::SyncFolderOf(target)) return TRUE;
    platform::SetLastErrorFromErrno(target);
    return FALSE;
  }
  // The general table would give ERROR_FILE_EXISTS; a move reports ERROR_ALREADY_EXISTS, and the
  // copy below has its error changed likewise.
  if (errno == EEXIST) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  // Only regular files can be copied across. Folders and links fall through and fail with
  // ERROR_NOT_SAME_DEVICE.
  if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && S_ISREG(sourceInfo.st_mode)) {
    if (!CopyHostFile(source, target, !replace)) {
      if (GetLastError() == ERROR_FILE_EXISTS) SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    // The source goes only after the copy has been written and closed without error.
    unlink(source.c_str());
    return TRUE;
  }
  platform::SetLastErrorFromErrno(target);
  return FALSE;
}

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security) {
  std::string host = platform::HostPath(pathName);
  if (host.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // The umask still applies to this mode.
  if (mkdir(host.c_str(), platform::IsOwnerOnly(security) ? platform::OwnerOnlyMode(0777) : 0777) != 0) {
    SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : platform::ErrorFromErrno(errno, host));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR pathName) {
  std::string host = platform::HostPath(pathName);
  if (host.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (rmdir(host.c_str()) != 0) {
    // POSIX lets rmdir report a folder that is not empty as either EEXIST or ENOTEMPTY, so both
    // end in the same code.
    SetLastError(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : platform::ErrorFromErrno(errno, host));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR fileName) {
  std::string host = platform::HostPath(fileName);
  struct stat info;
  if (host.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (stat(host.c_str(), &info) != 0) {
    platform::SetLastErrorFromErrno(host);
    return INVALID_FILE_ATTRIBUTES;
  }
  // Exactly one attribute is returned. Read-only follows the owner's write bit, as in folder
  // listings, whoever runs the program.
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return (info.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}
