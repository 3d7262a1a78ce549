/*
 * Checks that a scoped lock shuts other threads out while it lives and lets them in once it ends.
 * A Windows critical section lets its owner enter again, so the owner cannot find out by itself
 * whether the section is held. FreeForOthers therefore starts a second thread that tries to enter
 * and reports through its exit code.
 */
#include "foundation/containers/critical_section.h"

#include <gtest/gtest.h>

namespace {

struct Counter {
  ECriticalSection lock;
  LONG value = 0;
};

DWORD AddMany(LPVOID parameter) {
  auto* counter = static_cast<Counter*>(parameter);
  for (int i = 0; i < 20000; ++i) {
    EAutoLock guard(counter->lock.Section());
    // The read and the write are separate steps, so threads that overlapped here would lose
    // increments and the total would fall short of 3 * 20000 = 60000.
    if (guard.IsEntered()) counter->value = counter->value + 1;
  }
  return 0;
}

TEST(CriticalSectionTest, AutoLockSerialisesThreads) {
  Counter counter;
  HANDLE threads[3];
  for (HANDLE& t : threads) {
    t = CreateThread(nullptr, 0, AddMany, &counter, 0, nullptr);
    ASSERT_NE(t, nullptr);
  }
  EXPECT_EQ(WaitForMultipleObjects(3, threads, TRUE, 60000), WAIT_OBJECT_0);
  for (HANDLE t : threads) CloseHandle(t);
  EXPECT_EQ(counter.value, 60000);
}

DWORD TryFromOtherThread(LPVOID parameter) {
  auto* section = static_cast<CRITICAL_SECTION*>(parameter);
  if (!TryEnterCriticalSection(section)) return 0;
  LeaveCriticalSection(section);
  return 1;
}

// 1 when another thread can enter the section now.
DWORD FreeForOthers(CRITICAL_SECTION* section) {
  HANDLE thread = CreateThread(nullptr, 0, TryFromOtherThread, section, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 60000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  return code;
}

TEST(CriticalSectionTest, LockLeavesOnlyWhatItEntered) {
  ECriticalSection section;
  {
    EAutoLock lock(section.Section());
    EXPECT_TRUE(lock.IsEntered());
    EXPECT_EQ(FreeForOthers(section.Section()), 0u);
  }
  EXPECT_EQ(FreeForOthers(section.Section()), 1u);

  EXPECT_EQ(EnterCriticalSectionSafe(nullptr), 0);
  EAutoLock none(nullptr);  // leaving nothing on destruction must not crash
  EXPECT_FALSE(none.IsEntered());
}

}  // namespace
