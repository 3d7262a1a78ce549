// Where things are: the current folder, full paths, the program file, the
// temporary and per-user folders, free space.
//
// Paths handed to the program are GBK with "\" separators; an absolute host
// path reads "\home\user\...", which every file call maps back. The usual
// buffer rules apply: a result that fits returns its length without the NUL,
// one that does not fit returns the size needed including the NUL.
#pragma once

#include "platform/win/types.h"

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR pathName);
// Joins a relative path to the current folder and resolves "." and ".." by
// text alone, like the Win32 call: the file need not exist. `filePart`, when
// given, points at the last component in `buffer` (null for a path ending in "\").
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
// The full path as the desktop's own tools write it ("/home/user/cfg/SETTING.INI":
// "/" separators, the letter case found on disk, GBK), for a text that sends
// the user to the file; the file need not exist.
DWORD GetHostFormOfPathA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer);
// Only the executable itself (a null module). A buffer too small receives the
// truncated path, returns `size` and sets ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// $TMPDIR, else "\tmp\"; always ends in "\".
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);
// The free and total bytes of the file system holding `directoryName` (the
// current folder when null). Any out pointer may be null.
BOOL GetDiskFreeSpaceExA(LPCSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                         PULARGE_INTEGER totalNumberOfBytes, PULARGE_INTEGER totalNumberOfFreeBytes);
// The same in clusters: sectors of 512 bytes, as many to a cluster as the file
// system's block holds; counts above 0xFFFFFFFF clusters read as that.
BOOL GetDiskFreeSpaceA(LPCSTR rootPathName, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                       LPDWORD numberOfFreeClusters, LPDWORD totalNumberOfClusters);
#define GetDiskFreeSpace GetDiskFreeSpaceA
// The mount point of the file system holding `fileName` (which must exist), in
// the program's form with a trailing "\": "\" for the root file system,
// "\home\" when /home is mounted on its own. It names the drive of a path the
// way "C:\" does on a system of drive letters. FALSE when the path cannot be
// resolved or the result does not fit `bufferLength` bytes with its NUL.
BOOL GetVolumePathNameA(LPCSTR fileName, LPSTR volumePathName, DWORD bufferLength);
#define GetDiskFreeSpaceEx GetDiskFreeSpaceExA

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001A
// CSIDL_APPDATA is $XDG_DATA_HOME, else ~/.local/share; CSIDL_PERSONAL is $HOME.
// `path` holds MAX_PATH bytes. With `create` a missing folder is made.
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create);
