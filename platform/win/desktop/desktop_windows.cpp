// The Win32 calls that exist only for the desktop of several programs.
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

#include "platform/win/desktop/desktop.h"
#include "platform/win/desktop/desktop_client.h"
#include "platform/win/window/message_queue.h"
#include "platform/win/process/threads.h"
#include "platform/win/window/window_system.h"

namespace platform::desktop {

// A null className or title matches anything; class names compare without regard to case, titles
// byte for byte. The first match in slot order wins.
HWND FindForeignWindow(const char* className, const char* title) {
  for (int slot : PeerSlots()) {
    for (const TopLevel& w : Enumerate(slot)) {
      if (className && strcasecmp(w.className.c_str(), className) != 0) continue;
      if (title && w.title != title) continue;
      return w.hwnd;
    }
  }
  return nullptr;
}

BOOL Show(HWND hwnd, int command) { return Act(hwnd, Action::kShow, command) != 0; }

BOOL WindowRect(HWND hwnd, LPRECT rect, bool client) {
  WindowFacts f = Describe(hwnd);
  // A window that is gone leaves the caller's rectangle as it was; only the error code and FALSE
  // tell of it.
  if (!f.exists) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = client ? f.clientRect : f.rect;
  return TRUE;
}

// A top-level window's text comes along with its facts. A child's facts carry no title, so its
// text is fetched with a WM_GETTEXT sent to the window itself.
std::string WindowText(HWND hwnd) {
  const WindowFacts f = Describe(hwnd);
  if (!f.exists || !(f.style & WS_CHILD)) return f.title;
  // The extra byte is for the terminator, which WM_GETTEXT counts in the buffer size. The resize
  // then cuts to the length answered: a reply of 4 leaves four characters, a negative one an empty
  // string.
  std::string text(kMaxTextBytes + 1, '\0');
  text.resize(static_cast<size_t>(std::max<LRESULT>(
      Send(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())), 0)));
  return text;
}

LONG_PTR WindowLong(HWND hwnd, int index) {
  WindowFacts f = Describe(hwnd);
  switch (index) {
    case GWL_STYLE: return static_cast<LONG>(f.style);
    case GWL_EXSTYLE: return static_cast<LONG>(f.exStyle);
    case GWL_ID: return f.id;
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(f.parent);
  }
  return 0;
}

}  // namespace platform::desktop

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
  if (!callback) return FALSE;
  // The handles are copied before any callback runs, since a callback may create or destroy
  // windows. A caller off the GUI thread gets none of this program's windows here, only those of
  // the others.
  std::vector<HWND> local;
  if (platform::OnGuiThread()) {
    for (HWND hwnd : platform::TopLevelWindows()) {
      platform::Window* w = platform::FindWindowRecord(hwnd);
      if (w && !w->destroying) local.push_back(hwnd);
    }
  }
  // Asked again for each handle, because the callback for an earlier window can have destroyed
  // this one.
  for (HWND hwnd : local)
    if (IsWindow(hwnd) && !callback(hwnd, lParam)) return TRUE;
  for (int slot : platform::desktop::PeerSlots())
    for (const platform::desktop::TopLevel& w : platform::desktop::Enumerate(slot))
      if (!callback(w.hwnd, lParam)) return TRUE;
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  if (platform::desktop::IsForeign(hwnd)) {
    platform::desktop::WindowFacts facts = platform::desktop::Describe(hwnd);
    if (processId) *processId = facts.processId;
    return facts.threadId;
  }
  // The desktop handle is answered like a window that does not exist: process 0, thread 0.
  if (!IsWindow(hwnd) || hwnd == platform::DesktopHandle()) {
    if (processId) *processId = 0;
    return 0;
  }
  if (processId) *processId = GetCurrentProcessId();
  // The id is taken on the GUI thread, as the caller may be on another one.
  return static_cast<DWORD>(platform::RunOnGuiThread([] { return static_cast<LRESULT>(GetCurrentThreadId()); }));
}

namespace {
std::function<void(BOOL)>& BlockInputObserver() {
  static std::function<void(BOOL)> observer;
  return observer;
}
}  // namespace

void platform::SetBlockInputObserver(std::function<void(BOOL block)> observer) {
  BlockInputObserver() = std::move(observer);
}

namespace {

// Milliseconds of the system-wide monotonic clock, which every program of
// the desktop reads alike.
long long MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // 12 s and 345678901 ns give 12345.
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The block file holds the blocking program's process id and the end of the
// block on that clock.
bool ReadBlock(const std::string& path, long& pid, long long& until) {
  FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "r");
  if (!file) return false;
  const bool read = std::fscanf(file, "%ld %lld", &pid, &until) == 2;
  std::fclose(file);
  return read;
}

}  // namespace

bool platform::desktop::UserInputBlocked() {
  long pid = 0;
  long long until = 0;
  // A block counts while its end lies ahead and its process lives. Signal 0 delivers nothing and
  // just probes the process; a refusal for lack of permission still means that it exists, so ESRCH
  // alone ends the block.
  if (!ReadBlock(platform::desktop::InputBlockPath(), pid, until) || MonotonicMs() >= until) return false;
  // A program that ended without unblocking blocks nothing.
  return pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

BOOL BlockInput(BOOL block) {
  if (BlockInputObserver()) BlockInputObserver()(block);
  const std::string path = platform::desktop::InputBlockPath();
  if (path.empty()) return TRUE;
  if (!block) {
    long pid = 0;
    long long until = 0;
    // A program lifts just the block it placed itself; one held by another process stays.
    if (ReadBlock(path, pid, until) && pid == getpid()) unlink(path.c_str());
    return TRUE;
  }
  // Written whole beside the file, then put in its place: a reader never sees half of it.
  const std::string written = path + "." + std::to_string(getpid());
  // The process id in the name keeps two programs that block at the same moment from writing into
  // one file.
  FILE* file = std::fopen(written.c_str(), "w");
  if (!file) return TRUE;
  std::fprintf(file, "%ld %lld\n", static_cast<long>(getpid()), MonotonicMs() + platform::desktop::kInputBlockBoundMs);
  const bool closed = std::fclose(file) == 0;
  // Buffered data may fail to reach the file as late as fclose, so its result decides too. On
  // failure the side file is removed and an earlier block file stays in place.
  if (!closed || rename(written.c_str(), path.c_str()) != 0) unlink(written.c_str());
  return TRUE;
}
