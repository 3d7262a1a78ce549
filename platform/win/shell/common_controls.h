// The predefined "Edit" window class and image lists.
//
// "Edit" (any letter case) is registered by the system: CreateWindowEx with
// that class makes a one-line edit field drawn on its own window. It keeps
// its text as the window text (WM_SETTEXT, WM_GETTEXT), takes typed GBK
// characters through WM_CHAR (a double-byte character as two WM_CHARs, lead
// byte first), moves the caret with the arrow keys, Home and End, deletes with
// Backspace and Delete, and knows the clipboard keys. Its procedure can be
// replaced (SetWindowLongPtr GWLP_WNDPROC) and called on with CallWindowProc.
#pragma once

#include "platform/win/types.h"

// Edit styles.
#define ES_LEFT 0x0000L
#define ES_AUTOHSCROLL 0x0080L
#define ES_READONLY 0x0800L
// Only the digits 0-9 can be typed; other characters are refused with a beep.
#define ES_NUMBER 0x2000L

// Edit messages.
#define EM_GETSEL 0x00B0
// wParam start, lParam end (byte offsets); start -1 removes the selection,
// end -1 is the end of the text.
#define EM_SETSEL 0x00B1
#define EM_GETLINECOUNT 0x00BA
// wParam the most bytes the user may enter; 0 is the largest limit.
#define EM_LIMITTEXT 0x00C5
// wParam EC_LEFTMARGIN and/or EC_RIGHTMARGIN, lParam MAKELONG(left, right) in pixels.
#define EM_SETMARGINS 0x00D3
#define EM_GETMARGINS 0x00D4
#define EC_LEFTMARGIN 0x0001
#define EC_RIGHTMARGIN 0x0002
#define EC_USEFONTINFO 0xFFFF

// Image lists: pictures of one size, drawn by index.
struct IMAGELIST;
using HIMAGELIST = IMAGELIST*;

#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

// ILC_MASK: each picture has a mask; the colour flags are accepted.
#define ILC_MASK 0x0001
#define ILC_COLOR 0x0000
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020

// ILD_NORMAL draws through the mask; ILD_TRANSPARENT too; ILD_IMAGE ignores it.
#define ILD_NORMAL 0x0000
#define ILD_TRANSPARENT 0x0001
#define ILD_IMAGE 0x0020

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
// Splits the bitmap into pictures of the list's width, left to right; mask
// (may be null) is a monochrome-style bitmap whose white pixels are
// transparent. Returns the index of the first new picture, or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// As ImageList_Add, with the pixels of colour `mask` transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
BOOL ImageList_Remove(HIMAGELIST list, int index);
// Picture `index` with its top-left corner at (x, y). background CLR_NONE
// (or CLR_DEFAULT) leaves the transparent pixels alone; another colour fills
// them. Blend colours are accepted and not applied. width/height 0 draw the
// whole picture, less only the part of it.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int width, int height, COLORREF background,
                      COLORREF foreground, UINT style);
