// Message boxes of the shell's dialogs: owned by the main frame (none before
// it exists) and always on top.
#pragma once

#include "platform/win/winapi.h"

// MessageBoxA over the main frame with MB_TOPMOST added; the button pressed.
int ShellBox(const char* text, const char* caption, UINT type);
