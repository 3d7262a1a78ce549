// One program per user folder. The first copy started on a folder holds a
// lock on %sINSTANCE.LCK, which names its process, until it ends; the system
// drops the lock with the process however it ends, so a copy that crashed
// never keeps the next one out.
#pragma once

#include "platform/win/winapi.h"

enum class InstanceCheck {
  kFirst,        // the lock is ours, or cannot be had at all: the start goes on
  kAnotherRuns,  // another copy holds it
};

// Takes the lock for the rest of the run (until ReleaseInstanceLock). The
// lock is per open file, not per process: a second call while it is held
// answers kAnotherRuns.
InstanceCheck TakeInstanceLock();
void ReleaseInstanceLock();

// Asks the top-level windows of the copy that holds the lock to come to the
// front; only its main frame takes the request (WM_BRING_FORWARD).
void BringRunningCopyForward();
