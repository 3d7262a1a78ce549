// What a form's border style asks of its top-level window beyond the window
// styles: a fixed size and the title-bar buttons. Internal to the form library.
#pragma once

#include "platform/win/types.h"

namespace platform::vcl {

struct FrameLook {
  bool fixedSize = false;
  bool systemMenu = true;
  bool minimizeBox = true;
  bool maximizeBox = true;
};

// Applies look to the window; width and height are the client size to fix.
void ApplyFrame(HWND hwnd, const FrameLook& look, int width, int height);
// Height of the window's menu bar; 0 without one.
int MenuBarHeight(HWND hwnd);

}  // namespace platform::vcl
