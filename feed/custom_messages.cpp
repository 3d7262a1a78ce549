/*
 * Defines the main frame's window handle, null until it is assigned.
 */
#include "feed/custom_messages.h"

HWND gMainFrameWnd = nullptr;
