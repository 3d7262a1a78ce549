// Smooth text output and bitmap-file conversion. There is no smooth-text
// library on this platform, so text goes out as plain TextOutA; conversion
// is done by the platform's image support and is always available.
#pragma once

#include "platform/win/winapi.h"

// True: the conversion is at hand.
bool HasAntialiasHelper();
// Nothing to load; kept for callers that load before asking.
void LoadAntialiasHelper();
// Draws as TextOutA.
BOOL TextOutSmooth(HDC dc, int x, int y, LPCSTR text, int length);
// Converts the bitmap file `source` into `destination`, whose extension picks
// the format (".png", ".jpg", ".bmp", ".gif"); false when that cannot be done.
bool ConvertBitmapFile(const char* source, const char* destination);
