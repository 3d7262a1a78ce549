// Regions and the clip region of a DC. Region coordinates are device
// coordinates; the clip rectangles of IntersectClipRect/ExcludeClipRect are
// logical. The clip region of a window's DC never reaches outside what the
// window system allows (the update region during painting).
#pragma once

#include "platform/win/types.h"

// Region types, returned by the calls below that describe a region.
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// dest must exist already; it may be one of the sources.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, LPRECT box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);

// A null region removes the DC's own clipping. The DC keeps a copy.
int SelectClipRgn(HDC dc, HRGN region);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// The box of what can be drawn, in logical coordinates.
int GetClipBox(HDC dc, LPRECT box);
// 1 and a copy of the DC's own clip region in region; 0 when it has none.
int GetClipRgn(HDC dc, HRGN region);
