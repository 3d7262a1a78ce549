// The kernel object behind a file handle. Internal to platform/.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/win/process/kernel_object.h"

namespace platform {

class FileObject : public KernelObject {
 public:
  // Takes ownership of `fd`. A non-empty `deleteOnClose` is unlinked on close.
  FileObject(int fd, bool readable, bool writable, std::string deleteOnClose);
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int fd() const { return fd_; }
  bool readable() const { return readable_; }
  bool writable() const { return writable_; }

  // Exclusive byte-range locks held by this handle; they set the last error
  // and return false on failure. Ranges reaching past the largest host offset
  // are cut there.
  bool Lock(uint64_t offset, uint64_t length);
  bool Unlock(uint64_t offset, uint64_t length);

 private:
  struct Range {
    uint64_t offset;
    uint64_t length;
  };
  // The descriptor that carries the locks: an exclusive lock needs one open for
  // writing, so a read-only handle opens a second description of the same file.
  int LockDescriptor(bool* exclusive);

  const int fd_;
  const bool readable_;
  const bool writable_;
  const std::string deleteOnClose_;
  std::mutex locksMutex_;
  std::vector<Range> locks_;
  int lockFd_ = -1;
  bool lockFdTried_ = false;
};

// The file behind `handle`, or null with ERROR_INVALID_HANDLE set.
std::shared_ptr<FileObject> FileFromHandle(HANDLE handle);

}  // namespace platform
