// A one-pixel line whose side pixels blend with what the device context
// already shows (8-bit weights), and a circle drawn as a closed polygon of
// twelve such lines. Both work only through GetPixel and SetPixel, so they
// suit small figures.
#pragma once

#include "platform/win/winapi.h"

// Both end points take the full colour; horizontal, vertical and 45-degree
// lines are not blended. The line is the same whichever end comes first.
void DrawAntialiasedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour);
// Vertices on the axes at distance r, the others at 30 and 60 degrees; r > 0.
void DrawAntialiasedCircle(HDC dc, int cx, int cy, int r, COLORREF colour);
