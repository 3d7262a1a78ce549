// Shift, Ctrl and Alt as they were when the key message being handled was
// made: kept from the key messages as the windows of the form library handle
// them, so keys typed ahead of the loop see the modifiers held with them.
// Internal to the form library.
#pragma once

#include "platform/vcl/control.h"

namespace platform::vcl {

void NoteKeyMessage(UINT msg, WPARAM vk);
// ssShift, ssCtrl and ssAlt.
TShiftState HeldModifierKeys();

}  // namespace platform::vcl
