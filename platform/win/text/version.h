// The version of the system the program runs on. It reports the NT-family
// release that the program was written for (5.1), so that every test it makes
// of the version takes the newest branch.
#pragma once

#include "platform/win/types.h"

#define VER_PLATFORM_WIN32_NT 2

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;  // in: the caller's sizeof(OSVERSIONINFOA)
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
using LPOSVERSIONINFOA = OSVERSIONINFOA*;

// Low byte the major version, next byte the minor; bit 31 clear (NT family).
DWORD GetVersion();
// FALSE with ERROR_INSUFFICIENT_BUFFER unless dwOSVersionInfoSize is at least
// sizeof(OSVERSIONINFOA).
BOOL GetVersionExA(LPOSVERSIONINFOA info);
#define GetVersionEx GetVersionExA
using OSVERSIONINFO = OSVERSIONINFOA;
