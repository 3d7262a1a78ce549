// A one-pixel antialiased line drawn into the pixels of an EDibBitmap.
#pragma once

#include "foundation/drawing/edib_bitmap.h"

// Draws from (x0, y0) to (x1, y1) in `color`, both ends included. Horizontal,
// vertical and 45-degree lines are drawn solid; others spread each step over
// two neighbouring pixels, blended with what is there by luma, so that a line
// keeps its weight on light and on dark backgrounds. Pixels outside the bitmap
// are skipped; nothing is drawn without a bitmap.
void DrawLineAntialiased(EDibBitmap* bitmap, int x0, int y0, int x1, int y1, COLORREF color);
