// Thin wrappers over file handles, used by every reader and writer of the data
// cache and of the configuration files. A file is the handle held as a signed
// 32-bit value; -1 means none.
#pragma once

#include "platform/win/winapi.h"

// Mode flags built from a mode string.
constexpr BYTE kFileModeRead = 0x01;
constexpr BYTE kFileModeWrite = 0x02;
constexpr BYTE kFileModeAccess = kFileModeRead | kFileModeWrite;
constexpr BYTE kFileModeText = 0x10;  // cleared by "b"; changes nothing in the opening
constexpr BYTE kFileModeAppend = 0x20;

// Only the first three characters count, in either case: first "r" (also the
// start value: read, text), "w" (write, text) or "a" (write, text, append);
// second "b" (binary) or "+" (read and write); third "b". Returns the length of
// the whole string (0 for null).
int FileParseMode(const char* mode, BYTE& flags);

// Opens `path` ("rb", "wb", "w+", "r+b" ...); -1 when the path is null or
// empty, the mode null, or the file cannot be opened. Write and read-write
// modes open an existing file or create a new one and never truncate: a writer
// replacing a file ends it with FileTruncate. Read modes need an existing file.
// Every opening shares reading and writing; append mode starts at the end.
[[nodiscard]] int FileOpen(const char* path, const char* mode);
// Closes a file above 0; 0 and -1 are ignored.
void FileClose(int file);

constexpr int kFileSeekStart = 0;
constexpr int kFileSeekCurrent = 1;
constexpr int kFileSeekEnd = 2;
// The new position, or -1 when the move failed.
LONG FileSeek(int file, LONG offset, int origin);
LONG FileTell(int file);

// Reads / writes itemSize * itemCount bytes at the current position; the bytes
// transferred (a short read gives fewer), 0 on failure or for a product that is
// negative or beyond 32 bits.
int FileRead(int file, void* buffer, int itemSize, int itemCount);
[[nodiscard]] int FileWrite(int file, const void* buffer, int itemSize, int itemCount);

// Low 32 bits of the file size.
DWORD FileGetSize(int file);
// The size of the file at `path`, without opening it for the file functions:
// false when it cannot be opened; kFileSizeUnknown when it opened but its size
// could not be read.
constexpr unsigned long long kFileSizeUnknown = ~0ULL;
bool FileSizeAt(const char* path, unsigned long long& size);
// Moves to `offset` from the start and, when that worked, ends the file there;
// the position (-1 when the move or the end failed).
[[nodiscard]] LONG FileTruncate(int file, LONG offset);

// Asks the disk to keep what was written to the file; FALSE when it failed.
[[nodiscard]] BOOL FileFlush(int file);

BOOL FileLock(int file, DWORD offset, DWORD length);
BOOL FileUnlock(int file, DWORD offset, DWORD length);
