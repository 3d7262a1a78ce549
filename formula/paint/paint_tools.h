// Small helpers of the indicator painting: drawing objects that are selected
// for a scope, the pane font, colours and single pixels.
#pragma once

#include "foundation/drawing/edib_bitmap.h"

// Selects an object into a DC for the scope; the previous object comes back
// and the object is deleted when the scope ends.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), previous_(object ? SelectObject(dc, object) : nullptr) {}
  ~ScopedSelect() {
    if (previous_) SelectObject(dc_, previous_);
    if (object_) DeleteObject(object_);
  }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ previous_;
};

// The pane font: font entry 5 of the current scheme.
HFONT CreatePaneFont();

// Colour-table entries the painting uses.
constexpr int kPaneBackgroundEntry = 0;
constexpr int kFallingEntry = 1;
constexpr int kRisingEntry = 2;
constexpr int kHistogramEntry = 4;
constexpr int kGridEntry = 11;
constexpr int kPaneTextEntry = 12;
constexpr int kBaseRowEntry = 28;
constexpr int kMarkerTextEntry = 42;
constexpr int kPaneFontEntry = 5;

COLORREF ThemeColor(int entry);

// Sets the pixels (x, y) for every odd x from `from` (included) to `to`
// (excluded); pixels outside the surface are skipped.
void DrawDottedRow(EDibBitmap* surface, int from, int to, int y, COLORREF color);
// Inverts a single pixel (exclusive-or with white); outside the surface nothing.
void InvertDibPixel(EDibBitmap* surface, int x, int y);
// The rectangle between two corners (FillCornerRect, FrameCornerRect) in a
// solid colour, filled or framed.
void PaintCornerRect(HDC dc, int x1, int y1, int x2, int y2, COLORREF color, bool filled);
// A width-1 line from (x0, y0) to (x1, y1), the end left out, in the DC's pen.
void PenLine(HDC dc, int x0, int y0, int x1, int y1);
