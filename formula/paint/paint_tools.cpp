/*
 * Theme lookups plus the pixel, line and rectangle helpers of the painting. The pixel helpers
 * write into the surface's own memory and check bounds first, while the others draw through a DC
 * and leave clipping to GDI.
 */
#include "formula/paint/paint_tools.h"

#include "formula/language/indicator.h"
#include "marketdata/theme.h"

HFONT CreatePaneFont() {
  const FONTREC& font = gFontTable[kPaneFontEntry];
  return CreateFontA(font.height, 0, 0, 0, font.bold == 1 ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, font.face);
}

COLORREF ThemeColor(int entry) { return entry >= 0 && entry < kThemeColors ? gColorTable[entry] : 0; }

void DrawDottedRow(EDibBitmap* surface, int from, int to, int y, COLORREF color) {
  if (!surface || !surface->GetBits() || y < 0 || y >= surface->GetHeight()) return;
  if (from < 0) from = 0;
  if (to > surface->GetWidth()) to = surface->GetWidth();
  // Setting the low bit moves an even start to the next odd column (4 becomes 5, 5 stays), so rows
  // painted in separate pieces keep one dot pattern.
  for (int x = from | 1; x < to; x += 2) SetDibPixel(surface, x, y, color);
}

void InvertDibPixel(EDibBitmap* surface, int x, int y) {
  // The -1 lets one test cover both a null surface and a point outside it.
  const int offset = surface ? surface->PixelOffset(x, y) : -1;
  if (offset < 0) return;
  BYTE* p = surface->GetBits() + offset;
  for (int i = 0; i < EDibBitmap::kBytesPerPixel; ++i) p[i] = static_cast<BYTE>(~p[i]);
}

void PenLine(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

void PaintCornerRect(HDC dc, int x1, int y1, int x2, int y2, COLORREF color, bool filled) {
  HBRUSH brush = CreateSolidBrush(color);
  if (filled) {
    FillCornerRect(dc, x1, y1, x2, y2, brush);
  } else {
    FrameCornerRect(dc, x1, y1, x2, y2, brush);
  }
  DeleteObject(brush);
}
