/*
 * Defines the shared main frame handle, already null before any dynamic initializer runs.
 */
#include "marketdata/custom_messages.h"

HWND gMainFrameWnd = nullptr;
