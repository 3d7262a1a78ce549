// Timers, internal to platform/.
#pragma once

#include "platform/win/types.h"

namespace platform {

// Kills every timer of a window that is being destroyed.
void KillWindowTimers(HWND hwnd);

}  // namespace platform
