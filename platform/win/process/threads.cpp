/*
 * Implements Win32-style threads, events, critical sections and interlocked operations on the C++
 * thread library and the compiler's atomic built-ins. Threads and events are kernel objects
 * registered behind handles, and each call looks its object up again by type. A change of signal
 * state is made under WaitLock() and followed by NotifySignalChange() once the lock is released; a
 * new path that changes such state has to keep that order. Critical sections and interlocked
 * operations bypass handles and work directly on the caller's memory.
 */
#include "platform/win/process/threads.h"

#include <unistd.h>

#include <atomic>
#include <system_error>
#include <thread>

#include "platform/win/process/handles.h"
#include "platform/win/process/kernel_object.h"

namespace {

// Ids start above zero so that 0 can mean "no thread" to callers.
std::atomic<DWORD> gNextThreadId{1};
// Zero until the thread has an id: CreateThread's threads get theirs before their routine runs,
// others on their first GetCurrentThreadId.
thread_local DWORD tThreadId = 0;
thread_local int tPriority = THREAD_PRIORITY_NORMAL;

HANDLE const kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

class ThreadObject : public platform::KernelObject {
 public:
  explicit ThreadObject(DWORD id) : id_(id) {}
  bool Waitable() const override { return true; }
  bool IsSignaled() const override { return finished_; }

  DWORD id() const { return id_; }
  // Both under WaitLock().
  void Finish(DWORD exitCode) {
    exitCode_ = exitCode;
    finished_ = true;
  }
  // 259 while running. A routine may return 259 itself, so only a wait tells that case from a
  // running thread.
  DWORD ExitCode() const { return finished_ ? exitCode_ : STILL_ACTIVE; }
  // Atomic because the priority calls reach it without WaitLock(), unlike the exit code.
  std::atomic<int> priority{THREAD_PRIORITY_NORMAL};

 private:
  const DWORD id_;
  DWORD exitCode_ = 0;
  bool finished_ = false;
};

class EventObject : public platform::KernelObject {
 public:
  EventObject(bool manualReset, bool signaled) : manualReset_(manualReset), signaled_(signaled) {}
  bool Waitable() const override { return true; }
  bool IsSignaled() const override { return signaled_; }
  // Uses up the signal of an auto-reset event, so the next wait blocks; a manual-reset event is
  // left as it is.
  void Acquire() override {
    if (!manualReset_) signaled_ = false;
  }
  // Under WaitLock().
  void Set(bool signaled) { signaled_ = signaled; }

 private:
  const bool manualReset_;
  bool signaled_;
};

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL SetEventState(HANDLE event, bool signaled) {
  auto object = platform::LookupHandleAs<EventObject>(event);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    object->Set(signaled);
  }
  platform::NotifySignalChange();
  return TRUE;
}

// The mutex is built inside the opaque bytes, and launder makes a pointer to those bytes usable as
// a pointer to it. Valid only between InitializeCriticalSection and DeleteCriticalSection.
std::recursive_mutex* MutexOf(LPCRITICAL_SECTION section) {
  return std::launder(reinterpret_cast<std::recursive_mutex*>(section->opaque));
}

}  // namespace

// The placement new below would write outside the caller's struct, or misaligned, if these did not
// hold.
static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::opaque));
static_assert(alignof(std::recursive_mutex) <= alignof(CRITICAL_SECTION));

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
  if (!start || creationFlags != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The id is drawn before the thread starts, so the caller and the thread see the same one.
  auto object = std::make_shared<ThreadObject>(gNextThreadId.fetch_add(1));
  try {
    // The running thread holds its own reference, so closing the handle early is harmless.
    std::thread([object, start, parameter] {
      // Must precede the routine, or a GetCurrentThreadId inside it would draw a fresh id that
      // differs from the reported one.
      tThreadId = object->id();
      const DWORD exitCode = start(parameter);
      {
        // Sets code and flag as one step for GetExitCodeThread, which reads them under the same
        // lock.
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        object->Finish(exitCode);
      }
      platform::NotifySignalChange();
    }).detach();
  } catch (const std::system_error&) {
    // Thrown when no thread could be started; no handle has been registered yet, so there is
    // nothing to undo.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The routine may already be running, so it cannot count on *threadId being filled in.
  if (threadId) *threadId = object->id();
  return platform::RegisterHandle(object);
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto object = platform::LookupHandleAs<ThreadObject>(thread);
  if (!object || !exitCode) return Fail(ERROR_INVALID_HANDLE);
  std::lock_guard<std::mutex> guard(platform::WaitLock());
  *exitCode = object->ExitCode();
  return TRUE;
}

DWORD GetCurrentThreadId() {
  if (tThreadId == 0) tThreadId = gNextThreadId.fetch_add(1);
  return tThreadId;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

HANDLE GetCurrentThread() { return kCurrentThreadPseudoHandle; }

BOOL SetThreadPriority(HANDLE thread, int priority) {
  // The pseudo handle is a constant that was never registered, so it is recognised before the
  // lookup. This also serves threads that CreateThread did not start, which have no ThreadObject.
  if (thread == kCurrentThreadPseudoHandle) {
    tPriority = priority;
    return TRUE;
  }
  auto object = platform::LookupHandleAs<ThreadObject>(thread);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  object->priority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  if (thread == kCurrentThreadPseudoHandle) return tPriority;
  auto object = platform::LookupHandleAs<ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return THREAD_PRIORITY_ERROR_RETURN;
  }
  return object->priority;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR) {
  return platform::RegisterHandle(std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) { return SetEventState(event, true); }
BOOL ResetEvent(HANDLE event) { return SetEventState(event, false); }

void InitializeCriticalSection(LPCRITICAL_SECTION section) { new (section->opaque) std::recursive_mutex; }
void EnterCriticalSection(LPCRITICAL_SECTION section) { MutexOf(section)->lock(); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return MutexOf(section)->try_lock() ? TRUE : FALSE; }
void LeaveCriticalSection(LPCRITICAL_SECTION section) { MutexOf(section)->unlock(); }
// Ends the mutex but frees nothing, since the storage is the caller's. No thread may still hold
// it.
void DeleteCriticalSection(LPCRITICAL_SECTION section) { MutexOf(section)->~recursive_mutex(); }

LONG InterlockedIncrement(volatile LONG* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(volatile LONG* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedExchange(volatile LONG* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedExchangeAdd(volatile LONG* target, LONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand) {
  // A failed exchange writes the current value into comparand, and a successful one means they
  // were equal, so comparand holds the old value either way. With 5 stored, comparand 4 and
  // exchange 7, the 5 stays and is returned. The false asks for the strong form, which does not
  // fail when the values match.
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
