/*
 * Maps handle values to shared kernel objects and implements waiting on them. Registering stores
 * an object under a fresh number, lookup hands out shared ownership, and closing drops the table's
 * share. Waits look their objects up first, then test them under one process-wide lock and sleep
 * on one condition until a signal change is announced.
 */
#include "platform/win/handles.h"

#include <chrono>
#include <unordered_map>
#include <vector>

#include "platform/win/kernel_object.h"

namespace platform {
namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  // Holds the value handed out last, not the next one: the first handle is 8.
  uintptr_t next = 4;
};

HandleTable& Table() {
  // Allocated and not deleted, so the table stays usable while other static objects are destroyed
  // at exit.
  static HandleTable* table = new HandleTable;
  return *table;
}

}  // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t value = t.next;
  // Values stay below 2^31 so that they fit a signed 32-bit slot; skip any still in use.
  do {
    value = (value + 4 >= 0x7FFFFFF0u) ? 4 : value + 4;
  } while (t.objects.count(value));
  t.next = value;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

// Locals are destroyed in reverse order, so the guard unlocks before doomed releases the object. A
// destructor that closes further handles can then take the lock again.
bool UnregisterHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> doomed;  // destroyed outside the table lock
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  doomed = std::move(it->second);
  t.objects.erase(it);
  return true;
}

std::mutex& WaitLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

std::condition_variable& WaitCondition() {
  static std::condition_variable* condition = new std::condition_variable;
  return *condition;
}

// State must change under WaitLock before this call; otherwise a waiter between its test and its
// sleep could miss the wake-up.
void NotifySignalChange() { WaitCondition().notify_all(); }

}  // namespace platform

namespace {
thread_local DWORD tLastError = 0;
}

DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD code) { tLastError = code; }

BOOL CloseHandle(HANDLE handle) {
  if (!platform::UnregisterHandle(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // Holding shared ownership keeps the objects alive if another thread closes their handles during
  // the wait.
  std::vector<std::shared_ptr<platform::KernelObject>> objects;
  for (DWORD i = 0; i < count; ++i) {
    auto object = platform::LookupHandle(handles[i]);
    if (!object || !object->Waitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::unique_lock<std::mutex> lock(platform::WaitLock());
  for (;;) {
    // Nothing is acquired until all are signalled, and testing and acquiring happen under the same
    // lock.
    if (waitAll) {
      bool all = true;
      for (auto& o : objects) all = all && o->IsSignaled();
      if (all) {
        for (auto& o : objects) o->Acquire();
        return WAIT_OBJECT_0;
      }
    } else {
      // The lowest signalled index wins, and only that object is acquired.
      for (DWORD i = 0; i < count; ++i) {
        if (objects[i]->IsSignaled()) {
          objects[i]->Acquire();
          return WAIT_OBJECT_0 + i;
        }
      }
    }
    if (milliseconds == INFINITE) {
      platform::WaitCondition().wait(lock);
    } else {
      // The objects are tested before the time, so a timeout of 0 polls once without sleeping.
      if (std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
      platform::WaitCondition().wait_until(lock, deadline);
    }
  }
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}
