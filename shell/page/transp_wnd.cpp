#include "shell/page/transp_wnd.h"

TTranspWnd::TTranspWnd(TWinControl* page) : TForm(page) {
  SetBorderStyle(bsNone);
  SetBorderIcons(0);
  SetVisible(false);
  SetParent(page);
  SetBounds(0, 0, 0, 0);
}

void TTranspWnd::CreateParams(DWORD* style, DWORD* exStyle) {
  TForm::CreateParams(style, exStyle);
  *style = WS_CHILD;
  *exStyle = 0;
}

void TTranspWnd::WndProc(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND) {
    message.Result = 1;
    return;
  }
  if (message.Msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(Handle(), &ps);
    EndPaint(Handle(), &ps);
    return;
  }
  TForm::WndProc(message);
}

void TTranspWnd::PlaceOver(int x, int y, int width, int height) {
  SetWindowPos(Handle(), HWND_TOP, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // What lies beneath, as the screen shows it.
  POINT origin{0, 0};
  ::ClientToScreen(Handle(), &origin);
  HDC screen = GetDC(nullptr);
  HDC dc = GetDC(Handle());
  ShowWindow(Handle(), SW_HIDE);
  BitBlt(dc, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  ReleaseDC(Handle(), dc);
  ReleaseDC(nullptr, screen);
}

// Hidden, it keeps no picture of the page.
void TTranspWnd::HideOverlay() {
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TTranspWnd::XorLines(bool vertical, int along, int from, int to) {
  HDC dc = GetDC(Handle());
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  const int oldMode = SetROP2(dc, R2_XORPEN);
  for (int at = along - 1; at <= along + 1; ++at) {
    if (vertical) {
      MoveToEx(dc, at, from, nullptr);
      LineTo(dc, at, to);
    } else {
      MoveToEx(dc, from, at, nullptr);
      LineTo(dc, to, at);
    }
  }
  SetROP2(dc, oldMode);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  ReleaseDC(Handle(), dc);
}
