/*
 * Keeps the host descriptor behind a file handle, the access it was opened with and its byte-range
 * locks. Lock and Unlock record ranges in locks_ and mirror those that are not empty on the host
 * through the descriptor that LockDescriptor picks. locksMutex_ guards the list and the lazily
 * opened second descriptor, so LockDescriptor must be called with it held.
 */
#include "platform/win/files/file_object.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>

namespace platform {
namespace {

constexpr uint64_t kLargestOffset = static_cast<uint64_t>(std::numeric_limits<off_t>::max());

// Ranges that merely touch do not overlap: 0 to 10 and 10 to 15 fail the test 10 < 10. The sums
// cannot wrap, since Lock cuts ranges at kLargestOffset first.
bool Overlap(uint64_t offsetA, uint64_t lengthA, uint64_t offsetB, uint64_t lengthB) {
  return lengthA > 0 && lengthB > 0 && offsetA < offsetB + lengthB && offsetB < offsetA + lengthA;
}

bool SetLock(int fd, short type, uint64_t offset, uint64_t length) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  // These locks belong to the open file description and not to the process, so two handles opened
  // separately in this program exclude each other.
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

FileObject::FileObject(int fd, bool readable, bool writable, std::string deleteOnClose)
    : fd_(fd), readable_(readable), writable_(writable), deleteOnClose_(std::move(deleteOnClose)) {}

FileObject::~FileObject() {
  if (lockFd_ >= 0) close(lockFd_);
  close(fd_);
  if (!deleteOnClose_.empty()) unlink(deleteOnClose_.c_str());
}

int FileObject::LockDescriptor(bool* exclusive) {
  *exclusive = true;
  if (writable_) return fd_;
  // The second open is tried once and its failure remembered, so Lock and the later Unlock use the
  // same descriptor.
  if (!lockFdTried_) {
    lockFdTried_ = true;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
    lockFd_ = open(self, O_RDWR | O_CLOEXEC);
  }
  if (lockFd_ >= 0) return lockFd_;
  // A file this user may not write: a shared lock still keeps writers out.
  *exclusive = false;
  return fd_;
}

bool FileObject::Lock(uint64_t offset, uint64_t length) {
  if (offset > kLargestOffset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (length > kLargestOffset - offset) length = kLargestOffset - offset;
  std::lock_guard<std::mutex> guard(locksMutex_);
  // The host sees no conflict between locks on one description, so an overlap within this handle
  // has to be found here.
  for (const Range& held : locks_) {
    if (Overlap(offset, length, held.offset, held.length)) {
      SetLastError(ERROR_LOCK_VIOLATION);
      return false;
    }
  }
  // A lock of no bytes excludes nobody; the host would read it as "to the end".
  if (length > 0) {
    bool exclusive;
    int fd = LockDescriptor(&exclusive);
    if (!SetLock(fd, exclusive ? F_WRLCK : F_RDLCK, offset, length)) {
      SetLastError(errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION : ERROR_INVALID_PARAMETER);
      return false;
    }
  }
  locks_.push_back({offset, length});
  return true;
}

bool FileObject::Unlock(uint64_t offset, uint64_t length) {
  // The same cut as in Lock, so that a length reaching past the limit matches the stored one.
  if (offset <= kLargestOffset && length > kLargestOffset - offset) length = kLargestOffset - offset;
  std::lock_guard<std::mutex> guard(locksMutex_);
  for (auto it = locks_.begin(); it != locks_.end(); ++it) {
    // A range must be released exactly as it was taken: after locking 0 to 100, unlocking 0 to 50
    // fails.
    if (it->offset != offset || it->length != length) continue;
    if (length > 0) {
      bool exclusive;
      SetLock(LockDescriptor(&exclusive), F_UNLCK, offset, length);
    }
    locks_.erase(it);
    return true;
  }
  SetLastError(ERROR_NOT_LOCKED);
  return false;
}

std::shared_ptr<FileObject> FileFromHandle(HANDLE handle) {
  auto file = LookupHandleAs<FileObject>(handle);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

}  // namespace platform
