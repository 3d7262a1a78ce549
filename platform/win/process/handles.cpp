/*
 * Keeps kernel objects behind handle values and lets threads wait on them. A wait first turns its
 * handles into shared references, then tests the objects under the one wait lock and sleeps on the
 * one condition until a notification or its deadline, testing again after each wakeup. The last
 * error is kept per thread.
 */
#include "platform/win/process/handles.h"

#include <chrono>
#include <vector>

#include "platform/win/process/handle_table.h"
#include "platform/win/process/kernel_object.h"

namespace platform {
namespace {

// Values stay below 2^31 so that they fit a signed 32-bit slot.
constexpr uintptr_t kFirstHandle = 8;
constexpr uintptr_t kLastHandle = 0x7FFFFFEC;

// Allocated on first use and never deleted, so handles still resolve in code that runs during
// static destruction.
HandleTable<KernelObject>& Table() {
  static auto* table = new HandleTable<KernelObject>(kFirstHandle, kLastHandle);
  return *table;
}

}  // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
  return reinterpret_cast<HANDLE>(Table().Add(std::move(object)));
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  return Table().Find(reinterpret_cast<uintptr_t>(handle));
}

bool UnregisterHandle(HANDLE handle) { return Table().Take(reinterpret_cast<uintptr_t>(handle)) != nullptr; }

std::mutex& WaitLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

std::condition_variable& WaitCondition() {
  static std::condition_variable* condition = new std::condition_variable;
  return *condition;
}

// Wakes all waiters, because they share one condition and each must test its own objects again.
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
  // These references keep the objects alive through the wait even if another thread closes their
  // handles.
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
    if (waitAll) {
      bool all = true;
      for (auto& o : objects) all = all && o->IsSignaled();
      if (all) {
        // Nothing is acquired until all are signalled under the same lock, so a wait that times
        // out consumes no signal.
        for (auto& o : objects) o->Acquire();
        return WAIT_OBJECT_0;
      }
    } else {
      // The lowest index wins: with objects 1 and 3 signalled, only 1 is acquired and the result
      // is WAIT_OBJECT_0 + 1.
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
      // Comes after the test of the objects, so a timeout of 0 still polls them once.
      if (std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
      platform::WaitCondition().wait_until(lock, deadline);
    }
  }
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}
