// Dragging with the mouse from one window to another, as a user does it.
#pragma once

#include <functional>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/win/winapi.h"

namespace platform::testing {

enum class DragEnd { kRelease, kEscape };

// Presses the left button at (x, y) of `from` (client coordinates), moves it
// a few pixels there, and once the source has started its drag loop moves to
// (toX, toY) of `to` in handled steps of a few pixels and releases the button there (or presses Escape, and
// releases after the loop ended). Mouse events go to `from`'s widget, which
// holds the mouse while the button is down, as the host delivers them.
// Returns whether a drag loop ran; without one the button is released where
// it was pressed after timeoutMs.
bool DragAndDrop(HWND from, int x, int y, HWND to, int toX, int toY, DragEnd end = DragEnd::kRelease,
                 int timeoutMs = 5000);

// Moves the pointer from `from` to `to` (client coordinates of hwnd) as a hand
// does: in moves of at most `step` pixels along the longer axis, each handled
// (the loop pumped until idle) before the next is given, so that no move is
// folded into a later one. `eachMove`, when given, runs after each handled
// move with its point. False when a move was not handled in time.
bool MoveInSteps(HWND hwnd, POINT from, POINT to, int step = 1, const std::function<void(POINT)>& eachMove = {});
// A whole drag at a person's pace: the button pressed at path's first point,
// moved in handled steps through each later point, released at the last;
// every input handled before the next.
bool DragInSteps(HWND hwnd, const std::vector<POINT>& path, int step = 1,
                 const std::function<void(POINT)>& eachMove = {}, Button button = Button::kLeft);

}  // namespace platform::testing
