// Files and folders named by program paths (see paths.h), with Win32 return
// values and GetLastError codes. Handles are closed with CloseHandle.
//
// Sharing flags are accepted but not enforced: no open fails with
// ERROR_SHARING_VIOLATION. Byte-range locks are advisory towards programs that
// do not lock, but conflict between any two handles, also within one process.
#pragma once

#include "platform/win/files/folders.h"
#include "platform/win/process/memory.h"
#include "platform/win/types.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

// Errors only the calls below report.
#define ERROR_NOT_SAME_DEVICE 17
#define ERROR_NEGATIVE_SEEK 131
#define ERROR_FILE_INVALID 1006
#define ERROR_MAPPED_ALIGNMENT 1132
#define ERROR_USER_MAPPED_FILE 1224

// With an OVERLAPPED record a read or write starts at its offset; the call still
// completes before it returns (no handle here is asynchronous).
struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

// CREATE_ALWAYS and OPEN_ALWAYS set ERROR_ALREADY_EXISTS when the file existed,
// ERROR_SUCCESS otherwise. A folder cannot be opened without
// FILE_FLAG_BACKUP_SEMANTICS. FILE_FLAG_DELETE_ON_CLOSE removes the file when the
// handle closes; other flags and attributes are accepted and have no effect,
// except FILE_ATTRIBUTE_READONLY on a file being created. Truncating a file that
// has a mapped view fails with ERROR_USER_MAPPED_FILE.
[[nodiscard]] HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
// Reads until `toRead` bytes or the end of the file: at the end, TRUE with 0 bytes.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
// A short write (disk full) reports the bytes written and returns FALSE.
[[nodiscard]] BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped);
// Without `distanceHigh` the distance is a signed 32-bit value and the new
// position must fit 32 bits. INVALID_SET_FILE_POINTER with a non-null
// `distanceHigh` is only a failure when GetLastError() != ERROR_SUCCESS.
// Read: a write after a failed move lands over other data.
[[nodiscard]] DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod);
// Fails with ERROR_USER_MAPPED_FILE when a mapped view reaches past the new end.
[[nodiscard]] BOOL SetEndOfFile(HANDLE file);
// INVALID_FILE_SIZE with GetLastError() == ERROR_SUCCESS is a real size.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
[[nodiscard]] BOOL FlushFileBuffers(HANDLE file);
// Exclusive locks. A range overlapping one already locked, through this handle or
// another, fails with ERROR_LOCK_VIOLATION; UnlockFile takes exactly a range that
// was locked (else ERROR_NOT_LOCKED). Closing the handle releases its locks.
BOOL LockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD bytesLow, DWORD bytesHigh);
BOOL UnlockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD bytesLow, DWORD bytesHigh);
// Any pointer may be null. The creation time is the host's birth time where the
// file system keeps one, else the last-write time; it cannot be set.
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);
// Read: a cache file's time says when its data was fetched, and a wrong one
// keeps stale data as current.
[[nodiscard]] BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                 const FILETIME* lastWrite);

struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
};
using LPBY_HANDLE_FILE_INFORMATION = BY_HANDLE_FILE_INFORMATION*;
// Two handles open the same file when the volume serial number and the file
// index agree, whatever paths (links, letter case) opened them.
BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);

[[nodiscard]] BOOL DeleteFileA(LPCSTR fileName);
// Copies contents, permission bits and the last-write time. Copying a file onto
// itself fails with ERROR_SHARING_VIOLATION and leaves it whole.
[[nodiscard]] BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists);

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_WRITE_THROUGH 0x00000008u
// Fails with ERROR_ALREADY_EXISTS when the target exists. Renaming to another
// letter case of the same name is a rename. Crosses file systems for files.
// With MOVEFILE_WRITE_THROUGH a rename returns once the folder holding the
// new name is on disk, and fails when that sync fails (the rename stays).
[[nodiscard]] BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName);
[[nodiscard]] BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);

// The one access rule the program sets on files: this user alone may read,
// write or enter (a folder 0700, a file 0600). Given as the descriptor of the
// security attributes of CreateDirectoryA or CreateFileA, a new folder or file
// is made so; given to SetFileSecurityA, an existing one becomes so. Any other
// descriptor is taken as none: the host's default.
PSECURITY_DESCRIPTOR OwnerOnlySecurityDescriptor();
// DACL_SECURITY_INFORMATION with the owner-only descriptor; other requests
// fail with ERROR_INVALID_PARAMETER.
[[nodiscard]] BOOL SetFileSecurityA(LPCSTR fileName, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR descriptor);

// ERROR_ALREADY_EXISTS when the folder (or a file of that name) exists.
[[nodiscard]] BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security);
// ERROR_DIR_NOT_EMPTY when the folder holds anything.
[[nodiscard]] BOOL RemoveDirectoryA(LPCSTR pathName);
// FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_READONLY (not writable by this user)
// or FILE_ATTRIBUTE_NORMAL; INVALID_FILE_ATTRIBUTES when missing.
DWORD GetFileAttributesA(LPCSTR fileName);
// FILE_ATTRIBUTE_READONLY takes away write permission, its absence gives it
// back (to the owner); the other attributes (hidden, temporary, archive ...)
// are accepted and have no effect. Folders keep their permissions.
BOOL SetFileAttributesA(LPCSTR fileName, DWORD attributes);
#define SetFileAttributes SetFileAttributesA

// One found entry. cFileName is GBK; names that do not fit are skipped.
struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;
// The last component of `fileName` may hold "*" (any run of characters) and "?"
// (one character, a double-byte character being one), matched without regard to
// letter case; "name.*" also matches "name". Entries come in name order, "." and
// ".." first when they match. No match: INVALID_HANDLE_VALUE with
// ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND when the folder is missing).
HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData);
BOOL FindClose(HANDLE findFile);

#define FILE_MAP_COPY 0x00000001u
#define FILE_MAP_WRITE 0x00000002u
#define FILE_MAP_READ 0x00000004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu
// Mappings of files only (the file handle may be closed afterwards); the name is
// ignored. A maximum size of 0 maps the whole file, which must not be empty
// (ERROR_FILE_INVALID); a larger size extends a file mapped PAGE_READWRITE.
// Returns null on failure.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);
// The offset is a multiple of 64 KiB (else ERROR_MAPPED_ALIGNMENT); 0 bytes maps
// to the end of the mapping. Writes through a view reach the file and are seen
// by ReadFile at once. The view outlives the mapping handle.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytesToMap);
BOOL UnmapViewOfFile(LPCVOID baseAddress);
