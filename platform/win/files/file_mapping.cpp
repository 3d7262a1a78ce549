// Mapped files: CreateFileMappingA, MapViewOfFile, UnmapViewOfFile.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "platform/win/files/file_errors.h"
#include "platform/win/files/file_object.h"
#include "platform/win/files/files.h"
#include "platform/win/files/mapped_views.h"

namespace {

// Views start on this boundary, as on the platform the program was written for.
constexpr uint64_t kAllocationGranularity = 1 << 16;
// For example, a protect value of 0x08000002 is reduced to 0x02 before it is compared.
constexpr DWORD kPageProtectionMask = 0xFF;  // the rest are section attributes

// Owns its descriptor and closes it at the end. The device and inode identify the file whichever
// handle or path reached it, which is how MappedExtent finds its views.
class MappingObject : public platform::KernelObject {
 public:
  MappingObject(int fd, uint64_t size, bool writable, const struct stat& info)
      : fd(fd), size(size), writable(writable), device(info.st_dev), inode(info.st_ino) {}
  ~MappingObject() override { close(fd); }
  MappingObject(const MappingObject&) = delete;
  MappingObject& operator=(const MappingObject&) = delete;

  const int fd;
  const uint64_t size;
  const bool writable;
  const dev_t device;
  const ino_t inode;
};

// Holds its own copy of the file's identity, so an entry stays valid after the mapping handle is
// closed.
struct View {
  size_t length;
  dev_t device;
  ino_t inode;
  uint64_t end;  // offset in the file just past the view
};

struct ViewTable {
  std::mutex lock;
  std::map<const void*, View> views;
};

// The table is allocated once and not destroyed, so it can still be used while static objects are
// torn down at exit.
ViewTable& Views() {
  static ViewTable* table = new ViewTable;
  return *table;
}

}  // namespace

namespace platform {

// The furthest file offset that a live view reaches, or 0 with no view. Views ending at 65536 and
// 200000 give 200000; SetEndOfFile refuses to cut below that.
uint64_t MappedExtent(dev_t device, ino_t inode) {
  ViewTable& table = Views();
  std::lock_guard<std::mutex> guard(table.lock);
  uint64_t extent = 0;
  for (const auto& [address, view] : table.views) {
    if (view.device == device && view.inode == inode && view.end > extent) extent = view.end;
  }
  return extent;
}

}  // namespace platform

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR) {
  auto object = platform::FileFromHandle(file);
  if (!object) return nullptr;
  protect &= kPageProtectionMask;
  if (protect != PAGE_READONLY && protect != PAGE_READWRITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool writable = protect == PAGE_READWRITE;
  // Read access is needed even for a writable mapping, since a shared writable mmap requires a
  // descriptor open for both.
  if (!object->readable() || (writable && !object->writable())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  struct stat info;
  if (fstat(object->fd(), &info) != 0) {
    platform::SetLastErrorFromErrno();
    return nullptr;
  }
  uint64_t fileSize = static_cast<uint64_t>(info.st_size);
  uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
  // A size of zero means the file's present size. An empty file then still has nothing to map and
  // is refused.
  if (size == 0) size = fileSize;
  if (size == 0) {
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  // The file is grown to the mapping's size at once, because touching a mapped page past the end
  // of the file raises SIGBUS.
  if (size > fileSize) {
    if (!writable) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    if (ftruncate(object->fd(), static_cast<off_t>(size)) != 0) {
      platform::SetLastErrorFromErrno();
      return nullptr;
    }
  }
  // The mapping keeps the file open after its handle is closed.
  int fd = fcntl(object->fd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    platform::SetLastErrorFromErrno();
    return nullptr;
  }
  HANDLE mapping = platform::RegisterHandle(std::make_shared<MappingObject>(fd, size, writable, info));
  SetLastError(ERROR_SUCCESS);
  return mapping;
}

// Maps part of the file and records the view by its address, which UnmapViewOfFile needs to find
// the length.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytesToMap) {
  auto object = platform::LookupHandleAs<MappingObject>(mapping);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
  // The host would accept any page boundary, but an offset of 4096 is refused here because it is
  // not a multiple of 65536.
  if (offset % kAllocationGranularity != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  // A copy view is writable but private: its changes do not reach the file, so the mapping itself
  // need not be writable.
  bool copy = desiredAccess == FILE_MAP_COPY;
  bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
  // The first test must come first, or size - offset could wrap. With a size of 100000 and an
  // offset of 65536, up to 34464 bytes may be asked for.
  if (offset >= object->size || bytesToMap > object->size - offset || (write && !object->writable)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // Zero bytes means the rest of the mapping, 34464 in that example, and the view's end is then
  // 100000.
  size_t length = bytesToMap ? bytesToMap : static_cast<size_t>(object->size - offset);
  int protection = PROT_READ | (write || copy ? PROT_WRITE : 0);
  void* address = mmap(nullptr, length, protection, copy ? MAP_PRIVATE : MAP_SHARED, object->fd,
                       static_cast<off_t>(offset));
  if (address == MAP_FAILED) {
    platform::SetLastErrorFromErrno();
    return nullptr;
  }
  ViewTable& table = Views();
  std::lock_guard<std::mutex> guard(table.lock);
  table.views[address] = View{length, object->device, object->inode, offset + length};
  return address;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
  ViewTable& table = Views();
  std::lock_guard<std::mutex> guard(table.lock);
  // Only the exact address returned by MapViewOfFile is found; an address inside a view is
  // refused.
  auto it = table.views.find(baseAddress);
  if (it == table.views.end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  // Unmapping and erasing share one lock. Otherwise another thread could be given the same address
  // in between and have its new entry erased here.
  munmap(const_cast<void*>(it->first), it->second.length);
  table.views.erase(it);
  return TRUE;
}
