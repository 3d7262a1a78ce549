// The messages of the rich edit control (the form library's TRichEdit) that
// the program sends to its window, and the link notification it sends back.
//
// Character positions count characters, a paragraph break being one.
#pragma once

#include "platform/win/window/messages.h"
#include "platform/win/types.h"

#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_GETTEXTRANGE (WM_USER + 75)
#define EM_AUTOURLDETECT (WM_USER + 91)

// EM_SETEVENTMASK bits. Only ENM_LINK makes the control notify anything.
#define ENM_NONE 0x00000000
#define ENM_CHANGE 0x00000001
#define ENM_SELCHANGE 0x00080000
#define ENM_PROTECTED 0x00200000
#define ENM_LINK 0x04000000

// The NMHDR code of the link notification.
#define EN_LINK 0x070B

struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;  // one past the last character; -1 for the end of the text
};

// EM_GETTEXTRANGE: copies the GBK text of chrg into lpstrText with a NUL and
// returns its length in bytes. The buffer must hold two bytes for every
// character of the range and one more (one a character is enough for the
// automatically detected links, which are ASCII).
struct TEXTRANGEA {
  CHARRANGE chrg;
  LPSTR lpstrText;
};
#define TEXTRANGE TEXTRANGEA

// With ENM_LINK set and URL detection on (EM_AUTOURLDETECT with wParam TRUE),
// a mouse message over a link (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
// WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP) is first sent to the parent
// as WM_NOTIFY (wParam the control's id) with this record; chrg is the link.
// When the parent returns non-zero, the control does nothing more with the
// mouse message.
struct ENLINK {
  NMHDR nmhdr;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  CHARRANGE chrg;
};
