// gInModal: 1 while the shell or a view shows a modal dialog; the keyboard
// filter handles no key meanwhile.
#pragma once

#include "platform/win/winapi.h"

extern BYTE gInModal;

// gInModal, or any modal loop running, whether or not its code set the flag.
bool AnyModalShowing();
