#include "shell/entry/instance_lock.h"

#include <cstdio>
#include <cstdlib>

#include "marketdata/cache/data_paths.h"
#include "shell/frame/window/messages.h"

namespace {

constexpr char kLockFile[] = "INSTANCE.LCK";
// The lock is on the first byte; the holder's process id is written as text.
constexpr DWORD kLockedBytes = 1;
constexpr DWORD kHolderTextSize = 16;

HANDLE gHeld = INVALID_HANDLE_VALUE;

HANDLE OpenLockFile() {
  char path[MAX_PATH];
  if (!*UserFilePath(kLockFile, path, sizeof path)) return INVALID_HANDLE_VALUE;
  return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

DWORD LockHolder() {
  const HANDLE file = OpenLockFile();
  if (file == INVALID_HANDLE_VALUE) return 0;
  char text[kHolderTextSize] = {};
  DWORD read = 0;
  const bool got = ReadFile(file, text, sizeof text - 1, &read, nullptr);
  CloseHandle(file);
  return got ? static_cast<DWORD>(std::strtoul(text, nullptr, 10)) : 0;
}

BOOL CALLBACK PostToHolder(HWND hwnd, LPARAM holder) {
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process == static_cast<DWORD>(holder)) PostMessageA(hwnd, WM_BRING_FORWARD, 0, 0);
  return TRUE;
}

}  // namespace

InstanceCheck TakeInstanceLock() {
  const HANDLE file = OpenLockFile();
  if (file == INVALID_HANDLE_VALUE) return InstanceCheck::kFirst;
  if (!LockFile(file, 0, 0, kLockedBytes, 0)) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    return error == ERROR_LOCK_VIOLATION ? InstanceCheck::kAnotherRuns : InstanceCheck::kFirst;
  }
  char text[kHolderTextSize];
  const int length = std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(GetCurrentProcessId()));
  DWORD written = 0;
  // The holder's id only helps a second copy find the running one's windows; the lock itself
  // is what keeps a second copy out, so a failed write loses nothing the user keeps.
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 && SetEndOfFile(file))
    (void)WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr);
  gHeld = file;
  return InstanceCheck::kFirst;
}

void ReleaseInstanceLock() {
  if (gHeld == INVALID_HANDLE_VALUE) return;
  CloseHandle(gHeld);
  gHeld = INVALID_HANDLE_VALUE;
}

void BringRunningCopyForward() {
  if (const DWORD holder = LockHolder()) EnumWindows(PostToHolder, static_cast<LPARAM>(holder));
}
