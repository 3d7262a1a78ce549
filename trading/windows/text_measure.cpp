/*
 * Measures text on a screen device context with the font selected; without a context the size
 * stays zero.
 */
#include "trading/windows/text_measure.h"

#include <cstring>

SIZE MeasureText(TFont* font, const char* text) {
  SIZE size{};
  HDC dc = GetDC(nullptr);
  if (!dc) return size;
  HGDIOBJ old = SelectObject(dc, font->Handle());
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}
