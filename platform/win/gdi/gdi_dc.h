// Device contexts and their state. Coordinates given to drawing calls are
// logical: device = logical - window origin + viewport origin.
#pragma once

#include "platform/win/types.h"

#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu

// SetBkMode
#define TRANSPARENT 1
#define OPAQUE 2

// SetTextAlign: one horizontal, one vertical flag, and TA_UPDATECP.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

// SetROP2: how pen and brush colours combine with the pixels already there.
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// SetPolyFillMode
#define ALTERNATE 1
#define WINDING 2

// SetStretchBltMode
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_DELETESCANS COLORONCOLOR

// GetDeviceCaps
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define RC_BITBLT 0x0001
#define RC_BITMAP64 0x0008
#define RC_DI_BITMAP 0x0080
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

// A memory DC starts with a 1 x 1 bitmap selected; select a bitmap to draw on it.
HDC CreateCompatibleDC(HDC reference);
// For memory DCs. DCs of windows are returned with ReleaseDC/EndPaint.
BOOL DeleteDC(HDC dc);

// SaveDC returns the new depth (1 for the first save), 0 on failure. RestoreDC
// with a positive level returns to that save; with a negative one, that many
// saves back (-1: the latest). Later saves are dropped.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int level);

// Each returns the previous value (CLR_INVALID / 0 on a bad DC).
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);  // GDI_ERROR on a bad DC
UINT GetTextAlign(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
// Hatch patterns are aligned to this device point (default 0, 0).
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);

// Every DC reports the screen (32 bits a pixel, 96 dots an inch) except the
// printer's, which reports the printable area of its page (HORZRES, VERTRES
// in dots; HORZSIZE, VERTSIZE in millimetres) and its resolution.
int GetDeviceCaps(HDC dc, int index);
