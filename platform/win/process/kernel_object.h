// The kernel handle table shared by every kind of kernel object (files, mappings,
// threads, events, processes, find handles). Internal to platform/.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/win/types.h"

namespace platform {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Waitable objects answer whether they are signalled now. Called with
  // WaitLock() held; so is Acquire, which a successful wait calls (an
  // auto-reset event clears itself there).
  virtual bool Waitable() const { return false; }
  virtual bool IsSignaled() const { return false; }
  virtual void Acquire() {}
};

// Returns a new handle (a small multiple of 4) owning one reference to the object.
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
// Drops the table's reference; false when the handle is unknown.
bool UnregisterHandle(HANDLE handle);

// One lock and condition for every wait: objects change their signalled state
// under WaitLock() and then call NotifySignalChange().
std::mutex& WaitLock();
void NotifySignalChange();
std::condition_variable& WaitCondition();

}  // namespace platform
