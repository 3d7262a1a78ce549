// The clipboard, shared with the desktop. Text is GBK with CRLF line ends on
// the program's side.
#pragma once

#include "platform/win/types.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_DIB 8

#define ERROR_CLIPBOARD_NOT_OPEN 1418

// One window at a time (or no window) has the clipboard open; another
// window's OpenClipboard fails with ERROR_ACCESS_DENIED until CloseClipboard.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Takes ownership of `data`: a GlobalAlloc block with NUL-terminated GBK text
// for CF_TEXT, a packed DIB (BITMAPINFOHEADER, colour masks, pixels; 24 or 32
// bits) for CF_DIB, an HBITMAP for CF_BITMAP. Returns `data`, or null.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Owned by the clipboard and valid until it is closed or emptied; a CF_DIB is
// 24 bits bottom-up. Null when the clipboard holds nothing of the format.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
