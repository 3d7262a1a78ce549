// The drawing tools the intraday chart's painters share: theme fonts and
// pens, lines, curves through point tables and aligned labels.
#pragma once

#include <vector>

#include "platform/win/winapi.h"

// FONTnn of the theme (entry = nn - 1); `normal` forces the normal weight.
// GB2312 character set.
HFONT CreateThemeFont(int entry, bool normal = false);
// The same font kept for every drawing while the theme's entry stays as it
// is (a new font's first use measures its face, which costs far more than
// a chart's texts); owned here, never deleted by the caller.
HFONT ThemeFont(int entry, bool normal = false);
HPEN CreateThemePen(int width, int colourEntry);
COLORREF Theme(int entry);

// A line from (x1, y1) to (x2, y2), the end pixel excluded.
void DrawLine(HDC dc, int x1, int y1, int x2, int y2);
// A 1-pixel curve in the colour through `points`: one point is a pixel;
// `stretchFlatEnd` draws a horizontal last segment one pixel longer.
void DrawCurve(HDC dc, const std::vector<POINT>& points, COLORREF colour, bool stretchFlatEnd);
// Text with its right edge at x, its top at y.
void TextRight(HDC dc, int x, int y, const char* text);
void TextAt(HDC dc, int x, int y, const char* text);
int TextWidth(HDC dc, const char* text);

// Selects a GDI object for a scope and deletes the created one after.
class ScopedObject {
 public:
  ScopedObject(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), old_(SelectObject(dc, object)) {}
  ~ScopedObject() {
    SelectObject(dc_, old_);
    DeleteObject(object_);
  }
  ScopedObject(const ScopedObject&) = delete;
  ScopedObject& operator=(const ScopedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ old_;
};
