// The frame's remembered window position, [Parameter] WndPos of the user's
// settings: "state,left,top,width,height".
#pragma once

#include "platform/win/winapi.h"

struct FramePlacement {
  bool maximised = true;
  RECT bounds{};  // left, top, right, bottom when not maximised
};

// Empty, unparsable, a state beginning with "1" or "2", or a width or height
// of 0 or less: maximised. Otherwise the rectangle, cut to the desktop and
// moved inside it.
FramePlacement ParseWndPos(const char* text, const RECT& desktop);
