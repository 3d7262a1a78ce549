// gInModal: 1 while the shell or a view shows a modal dialog; the keyboard
// filter handles no key meanwhile.
#pragma once

#include "platform/win/winapi.h"

extern BYTE gInModal;
