/*
 * Answers the two paint messages for a control; claiming the erase as done keeps the background
 * from being wiped before the face is drawn, which would flicker.
 */
#include "controls/faces/self_painting.h"

bool HandlePaintMessage(TWinControl* control, TMessage& message, const std::function<void(HDC)>& paint) {
  switch (message.Msg) {
    case WM_PAINT: {
      HWND hwnd = control->Handle();
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) paint(dc);
      EndPaint(hwnd, &ps);
      message.Result = 0;
      return true;
    }
    case WM_ERASEBKGND:
      message.Result = 1;
      return true;
  }
  return false;
}

// The right and bottom edges are exclusive, as in FillRect.
void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}
