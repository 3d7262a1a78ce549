// Dragging with the mouse from one window to another, as a user does it.
#pragma once

#include "platform/win/winapi.h"

namespace platform::testing {

enum class DragEnd { kRelease, kEscape };

// Presses the left button at (x, y) of `from` (client coordinates), moves it
// a few pixels there, and once the source has started its drag loop moves to
// (toX, toY) of `to` and releases the button there (or presses Escape, and
// releases after the loop ended). Mouse events go to `from`'s widget, which
// holds the mouse while the button is down, as the host delivers them.
// Returns whether a drag loop ran; without one the button is released where
// it was pressed after timeoutMs.
bool DragAndDrop(HWND from, int x, int y, HWND to, int toX, int toY, DragEnd end = DragEnd::kRelease,
                 int timeoutMs = 5000);

}  // namespace platform::testing
