// The messages numbered WM_USER and above that another program may post or
// send a control's window. The platform drops every other one before the
// control sees it (platform/win/desktop/other_programs_filter.h); a control
// takes none unless its class names them here, in its constructor.
#pragma once

#include "platform/win/types.h"

class TWinControl;

// Answers from the numbers alone whether the message may reach the control.
using TOtherProgramsFilter = bool (*)(UINT msg, WPARAM wParam);
// The filter goes with the control; null takes nothing again.
void TakeFromOtherPrograms(TWinControl* control, TOtherProgramsFilter filter);
