/*
 * Offers Win32 files through a small interface in the style of C streams, where a file is a plain
 * int and -1 means failure. FileOpen turns a mode string into access rights and returns the value
 * of the handle; the calls that take such an int turn it back into the handle and pass it to
 * Windows. Reads and writes return bytes rather than items, and 0 when they fail. The file
 * position lives in the system's handle, so calls on one file affect each other through it.
 */
#include "foundation/files/file_io.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kModeCharsRead = 3;

HANDLE ToHandle(int file) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)); }

int ToFile(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return -1;
  const auto value = reinterpret_cast<intptr_t>(handle);
  // A handle that does not fit a positive int is closed here, since the caller gets only -1 and
  // could not close it later.
  if (value <= 0 || value > INT32_MAX) {
    CloseHandle(handle);
    return -1;
  }
  return static_cast<int>(value);
}

// itemSize * itemCount as a transfer length, or -1 when it does not fit.
int64_t TransferBytes(int itemSize, int itemCount) {
  if (itemSize < 0 || itemCount < 0) return -1;
  // Multiplied in 64 bits: 65536 * 65536 is 4294967296 and is refused, where 32 bits would wrap to
  // 0.
  const int64_t bytes = static_cast<int64_t>(itemSize) * itemCount;
  return bytes <= INT32_MAX ? bytes : -1;
}

}  // namespace

// An unknown first letter leaves the default of reading text. The result is the length of the
// whole string, not the number of characters used.
int FileParseMode(const char* mode, BYTE& flags) {
  flags = kFileModeRead | kFileModeText;
  if (!mode) return 0;
  const int length = static_cast<int>(std::strlen(mode));
  for (int i = 0; i < length && i < kModeCharsRead; ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(mode[i])));
    if (i == 0) {
      if (c == 'r') flags = kFileModeRead | kFileModeText;
      if (c == 'w') flags = kFileModeWrite | kFileModeText;
      if (c == 'a') flags = kFileModeWrite | kFileModeText | kFileModeAppend;
    } else if (c == 'b') {
      flags &= static_cast<BYTE>(~kFileModeText);
    } else if (i == 1 && c == '+') {
      flags |= kFileModeAccess;
    }
  }
  return length;
}

int FileOpen(const char* path, const char* mode) {
  if (!path || !*path || !mode) return -1;
  BYTE flags;
  FileParseMode(mode, flags);
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  if ((flags & kFileModeAccess) == kFileModeWrite) {
    access = GENERIC_WRITE;
    // OPEN_ALWAYS creates a missing file but keeps the content of an existing one, so a shorter
    // file needs FileTruncate.
    disposition = OPEN_ALWAYS;
  } else if ((flags & kFileModeAccess) == kFileModeAccess) {
    access = GENERIC_READ | GENERIC_WRITE;
    disposition = OPEN_ALWAYS;
  }
  const int file = ToFile(CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  // The pointer is moved once, at opening; a later FileSeek decides where the next write goes.
  if (file != -1 && (flags & kFileModeAppend)) FileSeek(file, 0, kFileSeekEnd);
  return file;
}

void FileClose(int file) {
  // Zero and negative values are not files, so closing the result of a failed FileOpen does
  // nothing.
  if (file > 0) CloseHandle(ToHandle(file));
}

LONG FileSeek(int file, LONG offset, int origin) {
  const DWORD position = SetFilePointer(ToHandle(file), offset, nullptr, static_cast<DWORD>(origin));
  return position == INVALID_SET_FILE_POINTER ? -1 : static_cast<LONG>(position);
}

LONG FileTell(int file) { return FileSeek(file, 0, kFileSeekCurrent); }

int FileRead(int file, void* buffer, int itemSize, int itemCount) {
  const int64_t bytes = TransferBytes(itemSize, itemCount);
  if (bytes <= 0 || !buffer) return 0;
  DWORD read = 0;
  if (!ReadFile(ToHandle(file), buffer, static_cast<DWORD>(bytes), &read, nullptr)) return 0;
  // Fewer bytes than asked for is normal at the end of the file, so a caller that needs them all
  // must compare the count.
  return static_cast<int>(read);
}

int FileWrite(int file, const void* buffer, int itemSize, int itemCount) {
  const int64_t bytes = TransferBytes(itemSize, itemCount);
  if (bytes <= 0 || !buffer) return 0;
  DWORD written = 0;
  if (!WriteFile(ToHandle(file), buffer, static_cast<DWORD>(bytes), &written, nullptr)) return 0;
  return static_cast<int>(written);
}

DWORD FileGetSize(int file) { return GetFileSize(ToHandle(file), nullptr); }

bool FileSizeAt(const char* path, unsigned long long& size) {
  const HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  // The caller's size is left unchanged here; the result tells only whether the file could be
  // opened.
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  CloseHandle(file);
  size = low == INVALID_FILE_SIZE ? kFileSizeUnknown : static_cast<unsigned long long>(high) << 32 | low;
  return true;
}

LONG FileTruncate(int file, LONG offset) {
  const LONG position = FileSeek(file, offset, kFileSeekStart);
  // SetEndOfFile cuts or extends the file at the current pointer, so the seek has to come first.
  if (position >= 0 && !SetEndOfFile(ToHandle(file))) return -1;
  return position;
}

BOOL FileFlush(int file) { return FlushFileBuffers(ToHandle(file)); }

// The zeros are the high halves of offset and length. LockFile does not wait: it fails at once
// when the range is already locked, and FileUnlock must be given the same range.
BOOL FileLock(int file, DWORD offset, DWORD length) { return LockFile(ToHandle(file), offset, 0, length, 0); }

BOOL FileUnlock(int file, DWORD offset, DWORD length) { return UnlockFile(ToHandle(file), offset, 0, length, 0); }
