// What another program may send a control's window, and do to it. The
// platform drops every other message of another program, of any number,
// before the control sees it, and refuses every other operation
// (platform/win/desktop/other_programs_filter.h); a control takes nothing
// unless its class names it here, in its constructor: the messages in its
// filter (a case per number), the operations as OTHER_PROGRAM_* bits.
#pragma once

#include "platform/win/desktop/other_programs_filter.h"
#include "platform/win/types.h"

class TWinControl;

// Answers from the numbers alone whether the message may reach the control.
using TOtherProgramsFilter = bool (*)(UINT msg, WPARAM wParam);
// The filter and the operations go with the control; null and 0 take nothing again.
void TakeFromOtherPrograms(TWinControl* control, TOtherProgramsFilter filter, DWORD operations = 0);
