// The program's own window messages (WM_USER and up) are notices between its
// parts: their values describe this program's state, and many carry its
// addresses. Another program may send only the few its receivers name
// (TWinControl::TakesFromOtherPrograms); the platform drops every other one
// before any window sees it, and the receivers refuse them again here.
#pragma once

#include "platform/win/winapi.h"

// True while a window procedure handles an own message (msg WM_USER or above)
// that another program sent or posted.
bool OwnMessageFromOtherProgram(UINT msg);
