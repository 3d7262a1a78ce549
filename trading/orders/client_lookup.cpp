/*
 * Walks a snapshot of the running processes, compares program paths, and enumerates the top-level
 * windows for a process that matches. The caller's test reaches the callback through a
 * WindowSearch on the stack, which is enough because EnumWindows returns only after its last
 * callback.
 */
#include "trading/orders/client_lookup.h"

#include <cstring>

#include "platform/win/text/crt.h"
#include "platform/win/desktop/desktop.h"
#include "platform/win/process/process.h"

namespace {

// With exe "C:\T\a.exe" (10 characters), the path "C:\T\a" also matches: its length is 10 - 4 and
// those 6 characters agree.
bool SameProgram(const char* path, const char* exe) {
  if (_stricmp(path, exe) == 0) return true;
  const size_t length = std::strlen(exe);
  constexpr size_t kExt = 4;
  return length > kExt && _stricmp(exe + length - kExt, ".exe") == 0 && std::strlen(path) == length - kExt &&
         _strnicmp(path, exe, length - kExt) == 0;
}

struct WindowSearch {
  DWORD process;
  const std::function<bool(HWND)>* fits;
  HWND found;
};

BOOL CALLBACK TakeWindow(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<WindowSearch*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process != search->process || !(*search->fits)(hwnd)) return TRUE;
  search->found = hwnd;
  return FALSE;
}

}  // namespace

HWND FindClientWindow(const char* exe, const std::function<bool(HWND)>& fits) {
  if (!exe || !exe[0]) return nullptr;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  HWND found = nullptr;
  // A matching process without a fitting window leaves found null, so the search goes on to
  // another running copy of the program.
  for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry)) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID);
    if (!process) continue;
    char path[1024] = {};
    if (GetModuleFileNameExA(process, nullptr, path, sizeof path) > 0 && SameProgram(path, exe)) {
      WindowSearch search{entry.th32ProcessID, &fits, nullptr};
      EnumWindows(TakeWindow, reinterpret_cast<LPARAM>(&search));
      found = search.found;
    }
    CloseHandle(process);
  }
  CloseHandle(snapshot);
  return found;
}
