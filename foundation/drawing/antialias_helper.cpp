/*
 * Forwards text output to GDI and file conversion to the platform layer; it keeps no state, so
 * nothing has to be loaded first.
 */
#include "foundation/drawing/antialias_helper.h"

#include "platform/win/gdi/image_convert.h"

bool HasAntialiasHelper() { return true; }

void LoadAntialiasHelper() {}

BOOL TextOutSmooth(HDC dc, int x, int y, LPCSTR text, int length) { return TextOutA(dc, x, y, text, length); }

bool ConvertBitmapFile(const char* source, const char* destination) {
  return platform::ConvertImageFile(source, destination);
}
