// Hints as the mouse moves over controls: Application->Hint takes the long
// part of the control's Hint (after '|'), and a control with ShowHint shows
// the short part (before '|') in a tooltip. Internal to the form library.
#pragma once

#include "platform/vcl/control.h"

namespace platform::vcl {

void MouseOverControl(TControl* control);
// The control goes away: its tooltip with it.
void ControlGone(TControl* control);

}  // namespace platform::vcl
