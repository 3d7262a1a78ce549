#include <QCoreApplication>
#include <QThread>
#include <unistd.h>
#include <map>
#include <mutex>
#include <unordered_set>

#include "platform/win/desktop/desktop_client.h"
#include "platform/win/window/window_system.h"

namespace platform {
namespace {

// HWND values: the program's desktop slot above even serial numbers from here
// up, not reused within a process (until the serials wrap), so a stale handle
// is not mistaken for a new window. Each process starts at its own serial, so
// that a handle kept from a program that ended hardly ever names a window of
// the program that took its slot.
constexpr uintptr_t kFirstWindowHandle = 0x10010;
constexpr uintptr_t kSerialStarts = 0x200000;
constexpr uintptr_t kDesktopHandle = 0x10000;

struct WindowTable {
  WindowTable() : next(kFirstWindowHandle + 2 * (static_cast<uintptr_t>(getpid()) % kSerialStarts)) {
    live.insert(kDesktopHandle);
  }
  std::mutex lock;  // guards `live` and `next` for WindowExists from other threads
  std::unordered_set<uintptr_t> live;
  uintptr_t next;
  std::map<uintptr_t, std::unique_ptr<Window>> records;  // GUI thread only
  std::vector<HWND> topLevel;
};

WindowTable& Table() {
  static WindowTable* table = new WindowTable;
  return *table;
}

}  // namespace

HWND DesktopHandle() { return reinterpret_cast<HWND>(kDesktopHandle); }

bool OnGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && app->thread() == QThread::currentThread();
}

Window* FindWindowRecord(HWND hwnd) {
  if (!hwnd || !OnGuiThread()) return nullptr;
  WindowTable& t = Table();
  auto it = t.records.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == t.records.end() ? nullptr : it->second.get();
}

HWND RootOf(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  while (w && w->parent) w = FindWindowRecord(w->parent);
  return w ? w->handle : nullptr;
}

bool InputBlocked(HWND hwnd) {
  for (Window* w = FindWindowRecord(hwnd); w; w = FindWindowRecord(w->parent))
    if (w->style & WS_DISABLED) return true;
  return false;
}

bool WindowExists(HWND hwnd) {
  WindowTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.live.count(reinterpret_cast<uintptr_t>(hwnd)) != 0;
}

HWND AddWindowRecord(std::unique_ptr<Window> window) {
  WindowTable& t = Table();
  auto slot = static_cast<uintptr_t>(desktop::Register());
  uintptr_t value;
  {
    std::lock_guard<std::mutex> guard(t.lock);
    value = slot << desktop::kSlotShift | t.next;
    t.next += 2;
    if (t.next > desktop::kSerialMask) t.next = kFirstWindowHandle;
    t.live.insert(value);
  }
  HWND hwnd = reinterpret_cast<HWND>(value);
  window->handle = hwnd;
  t.records.emplace(value, std::move(window));
  return hwnd;
}

void RemoveWindowRecord(HWND hwnd) {
  WindowTable& t = Table();
  uintptr_t value = reinterpret_cast<uintptr_t>(hwnd);
  {
    std::lock_guard<std::mutex> guard(t.lock);
    t.live.erase(value);
  }
  std::erase(t.topLevel, hwnd);
  t.records.erase(value);
}

std::vector<HWND>& TopLevelWindows() { return Table().topLevel; }

std::vector<HWND> AllWindows() {
  std::vector<HWND> all;
  for (auto& [value, record] : Table().records) all.push_back(reinterpret_cast<HWND>(value));
  return all;
}

}  // namespace platform

BOOL IsWindow(HWND hwnd) {
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::Describe(hwnd).exists ? TRUE : FALSE;
  return platform::WindowExists(hwnd) ? TRUE : FALSE;
}
