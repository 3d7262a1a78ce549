// What the mouse pointer looks like over a window, and the mouse leaving the
// program's windows altogether.
#pragma once

#include "platform/testing/input/driver.h"

namespace platform::testing {

struct PointerShape {
  bool drawn = false;  // a picture of the program's, not a standard shape
  int hotX = 0;
  int hotY = 0;
  WindowImage image;   // empty for a standard shape
};
PointerShape ShownPointer(HWND hwnd);
// Whether the pointer over hwnd is the standard cursor `id` (IDC_...).
bool ShowsStandardPointer(HWND hwnd, LPCSTR id);

// The mouse leaves hwnd's widget for no window of the program.
void MouseLeaveProgram(HWND hwnd);

}  // namespace platform::testing
