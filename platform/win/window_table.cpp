/*
 * Keeps the process-wide registry that ties HWND values to Window records. AddWindowRecord issues
 * a handle and stores the record, the lookups climb from a record through its parent handles, and
 * RemoveWindowRecord takes it out again. The set of live handles has a lock so that IsWindow can
 * answer on other threads; the records and the top-level list are used without it and belong to
 * the GUI thread.
 */
#include <QCoreApplication>
#include <QThread>
#include <map>
#include <mutex>
#include <unordered_set>

#include "platform/win/window_system.h"

namespace platform {
namespace {

// HWND values: even numbers from here up, never reused within a process, so a
// stale handle is never mistaken for a new window.
constexpr uintptr_t kFirstWindowHandle = 0x10010;
constexpr uintptr_t kDesktopHandle = 0x10000;

struct WindowTable {
  WindowTable() { live.insert(kDesktopHandle); }
  std::mutex lock;  // guards `live` and `next` for WindowExists from other threads
  std::unordered_set<uintptr_t> live;
  uintptr_t next = kFirstWindowHandle;
  std::map<uintptr_t, std::unique_ptr<Window>> records;  // GUI thread only
  std::vector<HWND> topLevel;
};

// Allocated on first use and never deleted, so code running during static destruction can still
// reach the table.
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
  // Off the GUI thread, or without an application object, the lookup gives null instead of reading
  // the unlocked map.
  if (!hwnd || !OnGuiThread()) return nullptr;
  WindowTable& t = Table();
  auto it = t.records.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == t.records.end() ? nullptr : it->second.get();
}

HWND RootOf(HWND hwnd) {
  // A parent handle that has no record, such as the desktop's, makes the result null.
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
  uintptr_t value;
  {
    std::lock_guard<std::mutex> guard(t.lock);
    value = t.next;
    // Steps of two keep handles even: 0x10010, then 0x10012.
    t.next += 2;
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
    // The handle leaves `live` before the record is destroyed, so other threads stop seeing the
    // window first.
    std::lock_guard<std::mutex> guard(t.lock);
    t.live.erase(value);
  }
  std::erase(t.topLevel, hwnd);
  t.records.erase(value);
}

std::vector<HWND>& TopLevelWindows() { return Table().topLevel; }

std::vector<HWND> AllWindows() {
  // A copy in ascending handle order, which is creation order; later table changes do not disturb
  // a caller's loop over it.
  std::vector<HWND> all;
  for (auto& [value, record] : Table().records) all.push_back(reinterpret_cast<HWND>(value));
  return all;
}

}  // namespace platform

BOOL IsWindow(HWND hwnd) { return platform::WindowExists(hwnd) ? TRUE : FALSE; }
