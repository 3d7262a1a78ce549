/*
 * Exercises the Win32-style threads, events, critical sections and interlocked operations through
 * their public calls. Threads started here mostly park at a Gate, so a check made before
 * SetEvent(gate.release) sees a running thread whatever the scheduling. A Gate and the events live
 * on the stack of the test, so the test waits for the thread, or for its last signal, before they
 * go out of scope. Long time-outs of 10'000 ms bound a failure; the short ones are expected to run
 * out.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win/winapi.h"

namespace {

// A thread blocked on an event until the test lets it go; returns 42.
struct Gate {
  // Manual reset, so the release stays in force even if it is set before the thread reaches its
  // wait.
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD seenId = 0;
  ~Gate() { CloseHandle(release); }
};

// Serves as a start routine and is also called from inside another one. The id is stored before
// the wait and read by the test after the thread handle has signalled.
DWORD WaitAtGate(LPVOID parameter) {
  auto* gate = static_cast<Gate*>(parameter);
  gate->seenId = GetCurrentThreadId();
  WaitForSingleObject(gate->release, INFINITE);
  return 42;
}

TEST(Threads, ThreadHandleSignalsAtExitWithItsExitCode) {
  Gate gate;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  // The gate is still shut, so the thread cannot have finished: the code must be STILL_ACTIVE and
  // the 20 ms wait must run out.
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);

  SetEvent(gate.release);
  EXPECT_EQ(WaitForSingleObject(thread, 10'000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "a finished thread stays signalled";
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(gate.seenId, id);
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(Threads, ClosingTheHandleLeavesTheThreadRunning) {
  Gate gate;
  HANDLE finished = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Has to stay alive until the thread signals finished, which is its last use of the struct.
  struct Work {
    Gate* gate;
    HANDLE finished;
  } work{&gate, finished};
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* w = static_cast<Work*>(p);
        WaitAtGate(w->gate);
        SetEvent(w->finished);
        return 0;
      },
      &work, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(CloseHandle(thread));
  // Released after the handle is closed, so reaching SetEvent(finished) shows the thread went on
  // with no handle open to it.
  SetEvent(gate.release);
  EXPECT_EQ(WaitForSingleObject(finished, 10'000), WAIT_OBJECT_0);
  CloseHandle(finished);
}

TEST(Threads, RefusesWhatItCannotDo) {
  // Clears the last error, so a code left by an earlier call cannot satisfy the check below.
  SetLastError(0);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  constexpr DWORD kCreateSuspended = 0x4;
  // The flags are refused before a thread starts, so WaitAtGate never gets to dereference the null
  // parameter.
  EXPECT_EQ(CreateThread(nullptr, 0, WaitAtGate, nullptr, kCreateSuspended, nullptr), nullptr);
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  DWORD code = 0;
  // The event is a live handle of the wrong kind, which must be reported just like an invalid one.
  EXPECT_FALSE(GetExitCodeThread(event, &code));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetThreadPriority(event), THREAD_PRIORITY_ERROR_RETURN);
  CloseHandle(event);
}

TEST(Threads, RemembersPriorities) {
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE));
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_IDLE);
  // The priority belongs to the thread that runs the tests and would otherwise carry over into
  // later ones.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
  Gate gate;
  HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, nullptr);
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST));
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);
  SetEvent(gate.release);
  // The thread uses the gate on this stack, so it has to finish before the scope ends.
  WaitForSingleObject(thread, 10'000);
  CloseHandle(thread);
}

// Steps on two events: 'S'et or 'R'eset an event, or 'W'ait on it with time-out 0
// expecting (1) to get through or (0) a time-out.
TEST(Events, ResetModes) {
  // For example "S S W1 W0" on an auto-reset event: two sets leave one signal, the first wait
  // takes it and the second times out. Every 'W' must be followed by its digit, because the loop
  // below skips over that character unchecked.
  struct Case {
    BOOL manual;
    BOOL initial;
    const char* steps;
  } cases[] = {
      {FALSE, TRUE, "W1 W0"},
      {FALSE, FALSE, "W0 S W1 W0"},
      {FALSE, FALSE, "S S W1 W0"},
      {TRUE, TRUE, "W1 W1 R W0"},
      {TRUE, FALSE, "W0 S W1 W1 R W0"},
  };
  for (const Case& c : cases) {
    HANDLE event = CreateEventA(nullptr, c.manual, c.initial, "ignored name");
    ASSERT_NE(event, nullptr);
    for (const char* step = c.steps; *step; ++step) {
      if (*step == 'S') {
        EXPECT_TRUE(SetEvent(event));
      } else if (*step == 'R') {
        EXPECT_TRUE(ResetEvent(event));
      } else if (*step == 'W') {
        // Moves on to the digit, so the offset in the failure message points there: the second
        // wait of "W1 W0" reports 4. Spaces match no branch and are passed over.
        const DWORD expected = *++step == '1' ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
        EXPECT_EQ(WaitForSingleObject(event, 0), expected) << c.steps << " at " << (step - c.steps);
      }
    }
    CloseHandle(event);
  }
  EXPECT_FALSE(SetEvent(nullptr));
}

TEST(Events, WaitTimesOutAfterItsTime) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(WaitForSingleObject(event, 50), WAIT_TIMEOUT);
  const ULONGLONG waited = GetTickCount64() - start;
  // Allows one millisecond less than the 50 asked for. The upper bound is wide, so a busy machine
  // does not fail it.
  EXPECT_GE(waited, 49u);
  EXPECT_LT(waited, 10'000u);
  CloseHandle(event);
}

TEST(Events, WaitForManyAnyOrAll) {
  HANDLE events[2] = {CreateEventA(nullptr, FALSE, FALSE, nullptr), CreateEventA(nullptr, FALSE, FALSE, nullptr)};
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 10), WAIT_TIMEOUT);
  SetEvent(events[1]);
  // Only events[1] is set, so waiting for both times out and must leave that signal untaken; the
  // next wait proves it by still getting index 1.
  EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 10), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_TIMEOUT) << "auto-reset event let two waits through";
  SetEvent(events[0]);
  SetEvent(events[1]);
  // Waiting for both takes both signals at once, which the following time-out confirms.
  EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_TIMEOUT);

  // Set from another thread while this one waits.
  std::thread setter([&] {
    // Gives the main thread time to enter its wait; the expected result is the same if it has not.
    Sleep(20);
    SetEvent(events[0]);
  });
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 10'000), WAIT_OBJECT_0);
  // The setter must be done with the handles before they are closed.
  setter.join();
  for (HANDLE e : events) CloseHandle(e);
}

TEST(CriticalSections, AreRecursiveAndExcludeOtherThreads) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  // The owner could always enter again, so exclusion can only be seen from a second thread. It
  // leaves at once if it got in, which keeps the count unchanged for the caller.
  auto tryFromAnotherThread = [&] {
    BOOL entered = FALSE;
    std::thread other([&] {
      entered = TryEnterCriticalSection(&section);
      if (entered) LeaveCriticalSection(&section);
    });
    other.join();
    return entered;
  };
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);
  // The third entry; the two leaves after it bring the count from 3 to 1, so the section is still
  // held.
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  LeaveCriticalSection(&section);
  LeaveCriticalSection(&section);
  EXPECT_FALSE(tryFromAnotherThread()) << "still entered once";
  LeaveCriticalSection(&section);
  EXPECT_TRUE(tryFromAnotherThread());
  DeleteCriticalSection(&section);
}

TEST(CriticalSections, SerialiseUpdates) {
  struct Shared {
    CRITICAL_SECTION section;
    long counter = 0;
  } shared;
  InitializeCriticalSection(&shared.section);
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 10'000; ++i) {
        EnterCriticalSection(&shared.section);
        // A separate read and write, so updates would get lost if two workers were in here
        // together.
        shared.counter = shared.counter + 1;
        LeaveCriticalSection(&shared.section);
      }
    });
  }
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(shared.counter, 40'000);
  DeleteCriticalSection(&shared.section);
}

TEST(Interlocked, ReturnValues) {
  // The value runs 5, 6, 5, 9, 5: the exchange hands back 5, and adding -4 hands back 9 while
  // leaving 5.
  volatile LONG value = 5;
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, -4), 9);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(InterlockedCompareExchange(&value, 7, 4), 5) << "no match: unchanged";
  EXPECT_EQ(value, 5);
  EXPECT_EQ(InterlockedCompareExchange(&value, 7, 5), 5);
  EXPECT_EQ(value, 7);
  // The largest positive value wraps to the smallest negative one.
  value = 0x7FFFFFFF;
  EXPECT_EQ(InterlockedIncrement(&value), static_cast<LONG>(0x80000000u));

  volatile LONG counter = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 10'000; ++i) InterlockedIncrement(&counter);
    });
  }
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(counter, 40'000);
}

TEST(Threads, IdsAreStablePerThread) {
  const DWORD mine = GetCurrentThreadId();
  EXPECT_EQ(GetCurrentThreadId(), mine);
  DWORD other = 0;
  // Joined within the same statement, so the id is written before it is read below.
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, mine);
  EXPECT_NE(GetCurrentProcessId(), 0u);
}

}  // namespace
