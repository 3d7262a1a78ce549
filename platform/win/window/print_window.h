// A window's picture as the window draws it, for printing and saving.
#pragma once

#include "platform/win/types.h"

#define PW_CLIENTONLY 0x00000001
// Copies the window as it draws itself, its child windows and hosted controls
// included, into `dc` at (0, 0): the whole window, or its client area with
// PW_CLIENTONLY. Windows lying over it and the screen's edges take no part.
BOOL PrintWindow(HWND hwnd, HDC dc, UINT flags);
