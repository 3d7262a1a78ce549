// A picture of a window as the user sees it, child windows and the widgets
// of standard controls included, saved as PNG for people to look at.
#pragma once

#include "platform/win/types.h"

namespace platform::testing {

bool SaveWindowShotPng(HWND hwnd, const char* path);

}  // namespace platform::testing
