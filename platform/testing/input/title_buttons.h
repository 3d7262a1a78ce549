// What a window manager is asked to offer in a top-level window's title bar.
#pragma once

#include "platform/win/types.h"

namespace platform::testing {

// Whether a window manager would offer to maximise the window: the title-bar
// buttons asked of it include maximising, or its size may change (some window
// managers offer it for any window whose size may change).
bool HostOffersMaximize(HWND hwnd);

}  // namespace platform::testing
