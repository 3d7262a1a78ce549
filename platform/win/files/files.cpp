// File handles: opening, reading, writing, positions, sizes, locks and times.
#include "platform/win/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win/files/file_errors.h"
#include "platform/win/files/file_object.h"
#include "platform/win/files/file_time.h"
#include "platform/win/files/mapped_views.h"
#include "platform/win/files/owner_only.h"
#include "platform/win/files/paths.h"
#include "platform/win/files/refused_creations.h"

using platform::FileFromHandle;

namespace {

// The umask trims these modes when the file is created.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kReadOnlyFileMode = 0444;

uint64_t Combine(DWORD low, DWORD high) { return (static_cast<uint64_t>(high) << 32) | low; }

// True when a view of the file is live, wherever it lies. A path that cannot be read counts as
// having none, and the open that follows reports the error.
bool HasMappedViews(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && platform::MappedExtent(info.st_dev, info.st_ino) > 0;
}

// Opens with O_CREAT, telling whether the file was there before. A file that
// vanishes between the two tries is simply created on the next round.
int OpenOrCreate(const std::string& hostPath, int flags, mode_t mode, bool* existed) {
  for (;;) {
    // The exclusive try comes first because its result settles in one step whether this call made
    // the file; a separate check beforehand could be out of date by the time of the open.
    int fd = open(hostPath.c_str(), flags | O_CREAT | O_EXCL, mode);
    if (fd >= 0 || errno != EEXIST) {
      *existed = false;
      return fd;
    }
    fd = open(hostPath.c_str(), flags);
    if (fd >= 0 || errno != ENOENT) {
      *existed = true;
      return fd;
    }
  }
}

enum class Access { kRead, kWrite };

// The file behind a handle opened for `access`; null with the last error set otherwise.
std::shared_ptr<platform::FileObject> FileFor(HANDLE file, Access access) {
  auto object = FileFromHandle(file);
  if (!object) return nullptr;
  // Checked against the access asked for at opening, since a handle opened with neither right
  // still has a descriptor the host would read from.
  if (!(access == Access::kWrite ? object->writable() : object->readable())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return object;
}

// The file for a read or write of `count` bytes at `buffer`, moved to the
// OVERLAPPED offset when there is one; null with the last error set otherwise.
std::shared_ptr<platform::FileObject> FileForTransfer(HANDLE file, Access access, const void* buffer, DWORD count,
                                                      LPOVERLAPPED overlapped) {
  auto object = FileFor(file, access);
  if (!object) return nullptr;
  // A null buffer is accepted for a transfer of zero bytes.
  if (!buffer && count > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // This moves the handle's own position, so after the transfer the position is the OVERLAPPED
  // offset plus the bytes done.
  if (overlapped && lseek(object->fd(), static_cast<off_t>(Combine(overlapped->Offset, overlapped->OffsetHigh)),
                          SEEK_SET) < 0) {
    platform::SetLastErrorFromErrno();
    return nullptr;
  }
  return object;
}

}  // namespace

// Checks the request, opens the host file and wraps the descriptor in a FileObject. Failures
// return INVALID_HANDLE_VALUE, not null. The share mode and template handle play no part.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE) {
  std::string host = platform::HostPath(fileName);
  if (host.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  bool readable = desiredAccess & (GENERIC_READ | GENERIC_ALL);
  bool writable = desiredAccess & (GENERIC_WRITE | GENERIC_ALL);
  // With neither right asked for, the file is opened for reading on the host while the object
  // refuses reads and writes; times and size can still be queried.
  int flags = (readable && writable ? O_RDWR : writable ? O_WRONLY : O_RDONLY) | O_CLOEXEC;
  mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? kReadOnlyFileMode : kNewFileMode;
  if (platform::IsOwnerOnly(security)) mode = platform::OwnerOnlyMode(mode);
  bool truncates = creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
  // The five dispositions are consecutive numbers, so two comparisons cover them, and the switch
  // below needs no default.
  if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING ||
      (creationDisposition == TRUNCATE_EXISTING && !writable)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  struct stat existing;
  // OPEN_ALWAYS counts as creating only when nothing is there yet, so a file already present can
  // still be opened by a refused name.
  const bool creates = creationDisposition == CREATE_NEW || creationDisposition == CREATE_ALWAYS ||
                       (creationDisposition == OPEN_ALWAYS && stat(host.c_str(), &existing) != 0);
  if (creates && platform::CreationRefused(host)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // Must precede the open, which would already have cut the file. Touching a view past the new end
  // would raise SIGBUS.
  if (truncates && HasMappedViews(host)) {
    SetLastError(ERROR_USER_MAPPED_FILE);
    return INVALID_HANDLE_VALUE;
  }

  bool existed = false;
  int fd = -1;
  switch (creationDisposition) {
    case CREATE_NEW: fd = open(host.c_str(), flags | O_CREAT | O_EXCL, mode); break;
    case CREATE_ALWAYS: fd = OpenOrCreate(host, flags | O_TRUNC, mode, &existed); break;
    case OPEN_EXISTING: fd = open(host.c_str(), flags); break;
    case OPEN_ALWAYS: fd = OpenOrCreate(host, flags, mode, &existed); break;
    case TRUNCATE_EXISTING: fd = open(host.c_str(), flags | O_TRUNC); break;
  }
  if (fd < 0) {
    platform::SetLastErrorFromErrno(host);
    return INVALID_HANDLE_VALUE;
  }
  struct stat info;
  // The host opens folders for reading like files; here that is allowed only with the backup flag.
  if (fstat(fd, &info) != 0 || (S_ISDIR(info.st_mode) && !(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS))) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // An empty path tells FileObject to leave the file in place when it closes.
  std::string deleteOnClose = (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) ? host : std::string();
  HANDLE handle = platform::RegisterHandle(
      std::make_shared<platform::FileObject>(fd, readable, writable, std::move(deleteOnClose)));
  bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
  // The last error carries news on success too: it tells a caller of CREATE_ALWAYS or OPEN_ALWAYS
  // that the file was already there. It is set after RegisterHandle so that nothing replaces it.
  SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  // Cleared first, so a call refused before any transfer reports zero bytes.
  if (read) *read = 0;
  auto object = FileForTransfer(file, Access::kRead, buffer, toRead, overlapped);
  if (!object) return FALSE;
  char* bytes = static_cast<char*>(buffer);
  DWORD done = 0;
  while (done < toRead) {
    // The parameter named read hides the host function, hence the leading colons.
    ssize_t got = ::read(object->fd(), bytes + done, toRead - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      platform::SetLastErrorFromErrno();
      if (read) *read = done;
      return FALSE;
    }
    // The end of the file is no error: asking for 16 bytes of a 10-byte file returns TRUE with a
    // count of 10, and the next call returns TRUE with 0.
    if (got == 0) break;
    done += static_cast<DWORD>(got);
  }
  if (read) *read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) {
  if (written) *written = 0;
  auto object = FileForTransfer(file, Access::kWrite, buffer, toWrite, overlapped);
  if (!object) return FALSE;
  const char* bytes = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < toWrite) {
    ssize_t put = ::write(object->fd(), bytes + done, toWrite - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write that takes nothing sets no errno, so one is supplied; it becomes ERROR_DISK_FULL.
      if (put == 0) errno = ENOSPC;
      platform::SetLastErrorFromErrno();
      // Bytes written before the failure are still counted, and the position has moved past them.
      if (written) *written = done;
      return FALSE;
    }
    done += static_cast<DWORD>(put);
  }
  if (written) *written = done;
  return TRUE;
}

// Works out the target as a signed 64-bit offset and moves only once it has passed the checks, so
// a refused call leaves the position as it was.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
  auto object = FileFromHandle(file);
  if (!object) return INVALID_SET_FILE_POINTER;
  // With a high part, the low part is plain bits and not a signed number: a distance of -1 with a
  // high part of 0 means +4294967295. Without a high part, -1 means one byte back.
  int64_t move = distanceHigh ? static_cast<int64_t>(Combine(static_cast<DWORD>(distance),
                                                             static_cast<DWORD>(*distanceHigh)))
                              : distance;
  int64_t base = 0;
  if (moveMethod == FILE_CURRENT) {
    base = lseek(object->fd(), 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat info;
    base = fstat(object->fd(), &info) == 0 ? info.st_size : -1;
  } else if (moveMethod != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    platform::SetLastErrorFromErrno();
    return INVALID_SET_FILE_POINTER;
  }
  int64_t target;
  // The sum is checked for overflow, as the caller may pass any 64-bit distance. A target of
  // exactly 0 is allowed.
  if (__builtin_add_overflow(base, move, &target) || target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a place for the high half, a larger position could not be returned whole, so it is
  // refused before the move.
  if (!distanceHigh && target > static_cast<int64_t>(UINT32_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (lseek(object->fd(), target, SEEK_SET) < 0) {
    platform::SetLastErrorFromErrno();
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
  DWORD low = static_cast<DWORD>(target);
  // 0xFFFFFFFF is also a valid low half, for instance of position 0x1FFFFFFFF. Clearing the last
  // error lets the caller tell that from a failure.
  if (low == INVALID_SET_FILE_POINTER) SetLastError(ERROR_SUCCESS);
  return low;
}

// Cuts or extends the file to the handle's current position, so the caller sets that first with
// SetFilePointer.
BOOL SetEndOfFile(HANDLE file) {
  auto object = FileFor(file, Access::kWrite);
  if (!object) return FALSE;
  off_t position = lseek(object->fd(), 0, SEEK_CUR);
  struct stat info;
  if (position < 0 || fstat(object->fd(), &info) != 0) {
    platform::SetLastErrorFromErrno();
    return FALSE;
  }
  // The new end may equal the furthest view's end but not fall below it. With no views the extent
  // is 0 and this never refuses.
  if (static_cast<uint64_t>(position) < platform::MappedExtent(info.st_dev, info.st_ino)) {
    SetLastError(ERROR_USER_MAPPED_FILE);
    return FALSE;
  }
  if (ftruncate(object->fd(), position) != 0) {
    platform::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  auto object = FileFromHandle(file);
  struct stat info;
  if (!object) return INVALID_FILE_SIZE;
  if (fstat(object->fd(), &info) != 0) {
    platform::SetLastErrorFromErrno();
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(info.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  DWORD low = static_cast<DWORD>(size);
  // A size whose low half is 0xFFFFFFFF looks like the failure value, so the last error is cleared
  // to mark success.
  if (low == INVALID_FILE_SIZE) SetLastError(ERROR_SUCCESS);
  return low;
}

BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
  auto object = FileFromHandle(file);
  struct stat info;
  if (!object || !information) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (fstat(object->fd(), &info) != 0) {
    platform::SetLastErrorFromErrno();
    return FALSE;
  }
  *information = BY_HANDLE_FILE_INFORMATION{};
  information->dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  // Looks the handle up again and fills three fields. Its result is not checked: if it fails, the
  // times stay zero and the other fields are still filled.
  GetFileTime(file, &information->ftCreationTime, &information->ftLastAccessTime, &information->ftLastWriteTime);
  const auto device = static_cast<uint64_t>(info.st_dev);
  // Folds both halves of the device number into 32 bits: 0x100000002 becomes 2 ^ 1, which is 3.
  information->dwVolumeSerialNumber = static_cast<DWORD>(device ^ (device >> 32));
  const auto size = static_cast<uint64_t>(info.st_size);
  information->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  information->nFileSizeLow = static_cast<DWORD>(size);
  information->nNumberOfLinks = static_cast<DWORD>(info.st_nlink);
  // Together with the serial number, this lets a caller tell whether two handles lead to the same
  // file.
  const auto index = static_cast<uint64_t>(info.st_ino);
  information->nFileIndexHigh = static_cast<DWORD>(index >> 32);
  information->nFileIndexLow = static_cast<DWORD>(index);
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  // A handle without write access is refused, although the host would sync it.
  auto object = FileFor(file, Access::kWrite);
  if (!object) return FALSE;
  if (fsync(object->fd()) != 0) {
    platform::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

BOOL LockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD bytesLow, DWORD bytesHigh) {
  auto object = FileFromHandle(file);
  // Both steps set the last error themselves, so a plain FALSE is enough here.
  return object && object->Lock(Combine(offsetLow, offsetHigh), Combine(bytesLow, bytesHigh));
}

BOOL UnlockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD bytesLow, DWORD bytesHigh) {
  auto object = FileFromHandle(file);
  return object && object->Unlock(Combine(offsetLow, offsetHigh), Combine(bytesLow, bytesHigh));
}

BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  auto object = FileFromHandle(file);
  if (!object) return FALSE;
  struct statx info;
  // statx is used because struct stat has no birth time. The empty path with AT_EMPTY_PATH makes
  // it describe the descriptor itself.
  if (statx(object->fd(), "", AT_EMPTY_PATH, STATX_ATIME | STATX_MTIME | STATX_BTIME, &info) != 0) {
    platform::SetLastErrorFromErrno();
    return FALSE;
  }
  auto asTimespec = [](const statx_timestamp& t) { return timespec{t.tv_sec, static_cast<long>(t.tv_nsec)}; };
  // Not every file system records a birth time; the mask tells whether it was filled in, and the
  // last write time serves otherwise.
  if (creation) {
    *creation = platform::FileTimeFromTimespec(asTimespec((info.stx_mask & STATX_BTIME) ? info.stx_btime
                                                                                         : info.stx_mtime));
  }
  if (lastAccess) *lastAccess = platform::FileTimeFromTimespec(asTimespec(info.stx_atime));
  if (lastWrite) *lastWrite = platform::FileTimeFromTimespec(asTimespec(info.stx_mtime));
  return TRUE;
}

// The creation time is accepted but unused, since futimens can set only the access and write
// times.
BOOL SetFileTime(HANDLE file, const FILETIME*, const FILETIME* lastAccess, const FILETIME* lastWrite) {
  auto object = FileFor(file, Access::kWrite);
  if (!object) return FALSE;
  // A null pointer or a zero time leaves that time as it is.
  auto toTimespec = [](const FILETIME* time) {
    if (!time || (time->dwLowDateTime == 0 && time->dwHighDateTime == 0)) return timespec{0, UTIME_OMIT};
    return platform::TimespecFromFileTime(*time);
  };
  // futimens expects the access time first and the write time second.
  timespec times[2] = {toTimespec(lastAccess), toTimespec(lastWrite)};
  if (futimens(object->fd(), times) != 0) {
    platform::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}
