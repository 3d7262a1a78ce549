// Lines, shapes and pixels. Lines use the selected pen and the ROP2 mode and
// leave out their last pixel. Filled shapes use the pen for the outline and the
// brush inside; the bounding rectangle excludes its right and bottom edges.
#pragma once

#include "platform/win/types.h"

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT position);
// From the current position to (x, y), which becomes the current position.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// Starts at the current position and leaves it at the last point.
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines);
// Closed; filled by the poly-fill mode (ALTERNATE or WINDING).
BOOL Polygon(HDC dc, const POINT* points, int count);

// With a null pen the filled area is one pixel narrower and lower, as on Win32.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
// Counter-clockwise from the ray through (xStart, yStart) to the ray through
// (xEnd, yEnd) on the ellipse inscribed in the rectangle.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);

// These take a brush and ignore the pen and the ROP2 mode. FillRect and
// FrameRect take a brush handle or a system colour index + 1.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
// Inverts every other pixel of the rectangle's 1-pixel border, so that a
// second call removes it.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
// rop: PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS (gdi_bitmap.h);
// the pattern is the selected brush.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// SetPixel returns the colour set; it and GetPixel return CLR_INVALID outside
// the clip region or the surface.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
