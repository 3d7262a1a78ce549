// Window painting. Each window keeps a backing image the size of its client
// area; device contexts from BeginPaint and GetDC draw on it and the window
// shows it. The image of a child of a window with WS_CLIPCHILDREN lies in its
// parent's, whose DCs leave it alone. Invalidated areas collect into the update region, which WM_PAINT
// reports (once nothing else waits in the queue).
#pragma once

#include "platform/win/types.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // true when the background still needs erasing
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// Sends WM_NCPAINT when the frame needs it and WM_ERASEBKGND when the update
// region asks for erasing, validates the update region and returns a DC
// clipped to it.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A DC on the client area, usable at any time; what is drawn shows once the DC
// is released. GetDC(NULL) is a DC on an image of the screen as it is at the
// call: the program's visible windows at their places over the desktop (what
// is drawn on it stays off the windows). GetWindowDC covers the whole window
// of a child with a border style (WS_BORDER, WS_EX_CLIENTEDGE,
// WS_EX_STATICEDGE, WS_EX_DLGMODALFRAME), whose frame
// BeginPaint has WM_NCPAINT draw first; other windows have no non-client area
// of their own (a top-level window's frame belongs to the host), and there
// GetWindowDC is GetDC.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

// A null rect means the whole client area.
BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, LPCRECT rect);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
// Sends WM_PAINT now if the update region is not empty.
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags);
