// GetVersion and GetVersionExA.
#include "platform/win/text/version.h"

#include <cstring>

#include "platform/win/types.h"

namespace {

constexpr DWORD kMajor = 5;
constexpr DWORD kMinor = 1;
constexpr DWORD kBuild = 2600;

}  // namespace

// 2600 is 0x0A28, so the result is 0x0A280105.
DWORD GetVersion() { return kBuild << 16 | kMinor << 8 | kMajor; }

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  // The caller must set the size before the call; a larger one is accepted. On failure the record
  // is left untouched.
  if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = kMajor;
  info->dwMinorVersion = kMinor;
  info->dwBuildNumber = kBuild;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  // All zeros read as an empty string.
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  return TRUE;
}
