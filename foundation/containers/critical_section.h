// Critical sections for the few worker threads: an owned section, the guarded
// enter, and a scoped lock that leaves the section only when it was entered.
#pragma once

#include "platform/win/winapi.h"

// Enters the section; 1 when entered, 0 for a null section or when entering
// raised (the section is then not held).
int EnterCriticalSectionSafe(CRITICAL_SECTION* section);

// One operating-system critical section, initialised on construction and
// deleted on destruction.
class ECriticalSection {
 public:
  ECriticalSection();
  ~ECriticalSection();
  ECriticalSection(const ECriticalSection&) = delete;
  ECriticalSection& operator=(const ECriticalSection&) = delete;

  CRITICAL_SECTION* Section() { return &section_; }

 private:
  CRITICAL_SECTION section_;
};

// Enters the section through EnterCriticalSectionSafe and leaves it on scope
// exit, also when an exception passes, but only when it was entered.
class EAutoLock {
 public:
  explicit EAutoLock(CRITICAL_SECTION* section);
  ~EAutoLock();
  EAutoLock(const EAutoLock&) = delete;
  EAutoLock& operator=(const EAutoLock&) = delete;

  bool IsEntered() const { return entered_ != 0; }

 private:
  int entered_;
  CRITICAL_SECTION* section_;
};
