/*
 * Keeps a drag bar as a borderless child window of the page, hidden until ShowBar gives it a size.
 * ShowBar positions the window, hides it, blits the inverted screen into its DC and shows it
 * again. Erase and paint messages draw nothing.
 */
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
  // BeginPaint and EndPaint validate the region; without them Windows would keep sending WM_PAINT.
  if (message.Msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(Handle(), &ps);
    EndPaint(Handle(), &ps);
    return;
  }
  TForm::WndProc(message);
}

void TTranspWnd::ShowBar(bool vertical, int along, int from, int to) {
  constexpr int kBarWidth = 3;
  // For along = 50 the bar covers pixels 49 to 51.
  const int x = vertical ? along - 1 : from, y = vertical ? from : along - 1;
  const int width = vertical ? kBarWidth : to - from, height = vertical ? to - from : kBarWidth;
  if (width <= 0 || height <= 0) return HideOverlay();
  // What lies beneath, as the screen shows it, taken with the bar away.
  SetWindowPos(Handle(), HWND_TOP, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ShowWindow(Handle(), SW_HIDE);
  // The blit reads from the screen's DC, so the origin must be in screen coordinates.
  POINT origin{0, 0};
  ::ClientToScreen(Handle(), &origin);
  HDC screen = GetDC(nullptr);
  HDC dc = GetDC(Handle());
  BitBlt(dc, 0, 0, width, height, screen, origin.x, origin.y, NOTSRCCOPY);
  ReleaseDC(Handle(), dc);
  ReleaseDC(nullptr, screen);
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
}

// Hidden, it keeps no picture of the page.
void TTranspWnd::HideOverlay() {
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
}
