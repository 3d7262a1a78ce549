// Shapes written straight into a pane's pixels: columns, dots and the
// inverted selection square. Pixels outside the surface are skipped.
#pragma once

#include "foundation/drawing/edib_bitmap.h"

// The pixels (x, y0 .. y1), both ends included, in either order.
void FillPixelColumn(EDibBitmap* surface, int x, int y0, int y1, COLORREF color);
// The pixels (x0 .. x1, y), both ends included, in either order.
void FillPixelRow(EDibBitmap* surface, int x0, int x1, int y, COLORREF color);
// A CIRCLEDOT ring, CROSSDOT diagonals or POINTDOT square (side `thickness`)
// around (x, y).
void PaintPointDot(EDibBitmap* surface, int style, int x, int y, int thickness, COLORREF color);
// The selection mark: a 5 x 5 square around (x, y), inverted.
void InvertSelectionMark(EDibBitmap* surface, int x, int y);
// Floor of a / 2 for either sign.
inline int HalfDown(int a) { return a >= 0 ? a / 2 : -((1 - a) / 2); }
