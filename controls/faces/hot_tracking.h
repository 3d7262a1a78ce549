// The pointer and left-button state of a hot-tracking control: hot while the
// pointer is over it (a leave notice requested), pressed while the left
// button is held inside it. Each call says whether the face must repaint.
#pragma once

class HotTracking {
 public:
  // A mouse move at (x, y) of a width x height client area; x == width or
  // y == height is outside. *requestLeave is set when the control must ask
  // for a leave notice.
  bool Move(bool leftHeld, int x, int y, int width, int height, bool* requestLeave);
  bool Press();
  bool Release();
  bool Leave();

  bool hot() const { return hot_; }
  bool pressed() const { return pressed_; }

 private:
  bool hot_ = false;
  bool pressed_ = false;
};
