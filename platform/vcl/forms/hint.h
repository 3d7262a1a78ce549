// Hints as the mouse moves over controls: Application->Hint takes the long
// part of the control's Hint (after '|'), and a control with ShowHint shows
// the short part (before '|') in a tooltip. Internal to the form library.
#pragma once

#include "platform/vcl/controls/control.h"

namespace platform::vcl {

void MouseOverControl(TControl* control);
// The control goes away: its tooltip with it.
void ControlGone(TControl* control);
// The mouse left the window of `control` (a window that asked to hear of
// it): when the mouse was over it or one of its windowless controls, the
// application's hint empties and the tooltip goes.
void MouseLeftWindow(TControl* control);

}  // namespace platform::vcl
