// WM_INDICATOR_CHANGED to the main frame (gMainFrameWnd).
#pragma once

#include "platform/win/winapi.h"

// Posts a heap copy of the name (the receiver frees it); nothing without a
// main frame or when posting fails.
void PostIndicatorChanged(const char* name);
// Sends the name, valid during the call.
void SendIndicatorChanged(const char* name);
// The receiver's side: copies the 16-byte name into `out` and frees an
// owned copy.
void TakeIndicatorChangedName(WPARAM wParam, LPARAM lParam, char out[16]);
