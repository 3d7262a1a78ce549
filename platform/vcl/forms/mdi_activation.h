// A click inside an MDI child makes it the frame's active child. Internal to
// the form library.
#pragma once

class TWinControl;

namespace platform::vcl {

// A mouse button went down in control's window.
void MDIChildClicked(TWinControl* control);

}  // namespace platform::vcl
