/*
 * Keeps two flags between mouse events: the first move turns hot on and takes the button state as
 * it finds it, and a leave clears both, so the next move requests a leave notice again.
 */
#include "controls/faces/hot_tracking.h"

bool HotTracking::Move(bool leftHeld, int x, int y, int width, int height, bool* requestLeave) {
  *requestLeave = false;
  bool inside = x >= 0 && y >= 0 && x < width && y < height;
  if (!hot_) {
    hot_ = true;
    pressed_ = leftHeld;
    *requestLeave = true;
    return true;
  }
  // Dragging out ends the press but not the hot state; returning with the button held presses
  // again.
  if (pressed_) {
    if (inside) return false;
    pressed_ = false;
    return true;
  }
  if (!leftHeld || !inside) return false;
  pressed_ = true;
  return true;
}

bool HotTracking::Press() {
  pressed_ = true;
  return true;
}

bool HotTracking::Release() {
  pressed_ = false;
  return true;
}

bool HotTracking::Leave() {
  if (!hot_) return false;
  hot_ = false;
  pressed_ = false;
  return true;
}
