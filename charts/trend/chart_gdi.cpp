/*
 * Wraps GDI for the chart painters: theme lookups by entry number, fonts and pens, lines, curves
 * and text. An entry out of range falls back to a default. Ownership differs: CreateThemeFont and
 * CreateThemePen hand their object to the caller, while ThemeFont keeps its own in a static table.
 */
#include "charts/trend/chart_gdi.h"

#include <cstring>

#include "marketdata/theme.h"

HFONT CreateThemeFont(int entry, bool normal) {
  const FONTREC& font = gFontTable[entry >= 0 && entry < kThemeFonts ? entry : 0];
  const int weight = !normal && font.bold == 1 ? FW_BOLD : FW_NORMAL;
  return CreateFontA(font.height, 0, 0, 0, weight, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH, font.face);
}

HFONT ThemeFont(int entry, bool normal) {
  struct Kept {
    FONTREC font;
    HFONT handle;
  };
  static Kept kept[kThemeFonts][2] = {};
  const int index = entry >= 0 && entry < kThemeFonts ? entry : 0;
  Kept& k = kept[index][normal ? 1 : 0];
  const FONTREC& now = gFontTable[index];
  // A changed theme record deletes the old font, so callers should ask again for each drawing and
  // not store the handle.
  if (!k.handle || std::memcmp(&k.font, &now, sizeof now) != 0) {
    if (k.handle) DeleteObject(k.handle);
    k.font = now;
    k.handle = CreateThemeFont(index, normal);
  }
  return k.handle;
}

HPEN CreateThemePen(int width, int colourEntry) { return CreatePen(PS_SOLID, width, Theme(colourEntry)); }

COLORREF Theme(int entry) { return entry >= 0 && entry < kThemeColors ? gColorTable[entry] : 0; }

void DrawLine(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void DrawCurve(HDC dc, const std::vector<POINT>& points, COLORREF colour, bool stretchFlatEnd) {
  if (points.empty()) return;
  if (points.size() == 1) {
    SetPixel(dc, points[0].x, points[0].y, colour);
    return;
  }
  // Works on a copy because the last point may be moved.
  std::vector<POINT> line = points;
  POINT& last = line.back();
  const POINT& before = line[line.size() - 2];
  // Polyline leaves out the final pixel; 10 to 14 is therefore drawn to 15.
  if (stretchFlatEnd && last.y == before.y) last.x += last.x >= before.x ? 1 : -1;
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  Polyline(dc, line.data(), static_cast<int>(line.size()));
  // A pen must be deselected before it is deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Measures with the font currently selected in dc.
int TextWidth(HDC dc, const char* text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

void TextRight(HDC dc, int x, int y, const char* text) { TextOutA(dc, x - TextWidth(dc, text), y, text, static_cast<int>(std::strlen(text))); }

void TextAt(HDC dc, int x, int y, const char* text) { TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text))); }
