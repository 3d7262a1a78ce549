// ButtonPress: whether the left button, pressed on a control, is still held
// over it, followed through the control's mouse messages. Buttons drawn by
// the form library use it for their pressed look.
#pragma once

#include "platform/vcl/controls/control.h"

class ButtonPress {
 public:
  // Follows the message (control coordinates); true when the look changed.
  bool Follow(const TMessage& message, int width, int height);
  bool Shown() const { return held_ && over_; }

 private:
  bool held_ = false;
  bool over_ = false;
};
