// What a window shows against what a full repaint of it draws: once the
// window has settled (no work under way that a view will draw, as
// platform/win/process/pending_work.h tells it, within a bound; nothing left
// to paint, no message waiting), the pixels it shows must be those a repaint
// from its state draws. A caret, a blinking cursor or a flashing cell may be
// left out by a mask its owner names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/winapi.h"

namespace platform::testing {

struct RepaintMask {
  RECT area;         // client coordinates of the window checked
  std::string why;   // the owner's reason, shown with a difference
};

// Settles hwnd, takes what it shows (its child windows included), has
// `repaint` draw it whole from its state (by default every window of it
// invalidated, erased and painted again; a window that keeps a drawing of
// its own passes its own full redraw), settles and takes it again. Empty when
// both agree outside the masks; else how many pixels differ and where.
std::string DifferenceFromRepaint(HWND hwnd, const std::function<void()>& repaint = {},
                                  const std::vector<RepaintMask>& masks = {});

}  // namespace platform::testing
