// A picture of a window as the user sees it, child windows and the widgets
// of standard controls included, saved as PNG for people to look at.
#pragma once

#include "platform/testing/input/driver.h"

namespace platform::testing {

bool SaveWindowShotPng(HWND hwnd, const char* path);
// The same picture, to read pixels of controls that Qt widgets show.
WindowImage GrabWindowShot(HWND hwnd);

}  // namespace platform::testing
