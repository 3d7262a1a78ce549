// Input delivered as the host delivers it to a standard control: to the Qt
// widget that has the keyboard focus, rather than to a window.
#pragma once

#include "platform/win/types.h"

namespace platform::testing {

// ASCII as key presses with their text, double-byte characters as input
// method commits (GBK in).
void TypeIntoFocusWidget(const char* gbk);
// An input method's composition, shown but not yet committed.
void ComposeInFocusWidget(const char* gbk);
// Drags GBK text from another program and drops it at (x, y), client
// coordinates of hwnd, onto the widget there.
void DropText(HWND hwnd, int x, int y, const char* gbk);

}  // namespace platform::testing
