// Loading libraries by their Win32 names. A library "X.dll" (any letter case,
// ".dll" optional) is the shared object "X.so" or "libX.so" of the same folder,
// matched without regard to case. A name with a folder (".\\X.dll",
// "..\\client\\WENHUA.DLL") is mapped like any file; a bare name is looked for
// in the program's own folder and then the current folder. A library that is
// not there is simply absent: null with ERROR_MOD_NOT_FOUND. System libraries
// whose functions platform/ provides itself load as built-ins: PSAPI.DLL
// (GetModuleFileNameExA), Msimg32.dll (TransparentBlt, AlphaBlend) and
// KERNEL32.DLL (GetDiskFreeSpaceA, GetDiskFreeSpaceExA), which is always
// loaded, so GetModuleHandleA finds it and FreeLibrary never unloads it.
#pragma once

#include "platform/win/types.h"

// Cast to the function's own type before calling. (The type that converts to
// every function type without a warning.)
using FARPROC = void (*)();

HMODULE LoadLibraryA(LPCSTR fileName);
#define LoadLibrary LoadLibraryA
// Every LoadLibraryA is matched by one FreeLibrary; the library is unloaded
// after the last.
BOOL FreeLibrary(HMODULE module);
// Null names the program itself; a bare name finds a loaded library by its
// name, whatever folder it was loaded from. Does not add a reference.
HMODULE GetModuleHandleA(LPCSTR moduleName);
#define GetModuleHandle GetModuleHandleA
// By name only; null with ERROR_PROC_NOT_FOUND when the library has no such
// function.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
