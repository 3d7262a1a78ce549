// Finding the running outside trading client: a process whose program is
// Exe0, and a top-level window of that process.
#pragma once

#include <functional>

#include "platform/win/winapi.h"

// The first top-level window, in enumeration order, of the first process
// whose program path equals `exe` without regard to case (a trailing ".exe"
// of `exe` may be missing from the program's name) and for which `fits`
// holds; null when there is none.
HWND FindClientWindow(const char* exe, const std::function<bool(HWND)>& fits);
