/*
 * Turns a failed enter into a 0 that the scoped lock remembers until its destructor runs.
 */
#include "foundation/containers/critical_section.h"

int EnterCriticalSectionSafe(CRITICAL_SECTION* section) {
  if (!section) return 0;
  try {
    EnterCriticalSection(section);
  } catch (...) {
    return 0;
  }
  return 1;
}

ECriticalSection::ECriticalSection() { InitializeCriticalSection(&section_); }

ECriticalSection::~ECriticalSection() { DeleteCriticalSection(&section_); }

// Enters through the parameter because entered_ is initialised before section_.
EAutoLock::EAutoLock(CRITICAL_SECTION* section)
    : entered_(EnterCriticalSectionSafe(section)), section_(section) {}

EAutoLock::~EAutoLock() {
  if (entered_) LeaveCriticalSection(section_);
}
