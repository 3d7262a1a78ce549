/*
 * Swaps the system's raised, sunken or plain border for a one-pixel static edge, then paints a
 * solid frame over that edge.
 */
#include "controls/xp/bordered.h"

#include "controls/faces/xp_palette.h"

void ApplyBorderedStyle(DWORD* style, DWORD* exStyle) {
  *style &= ~static_cast<DWORD>(WS_BORDER);
  *exStyle &= ~static_cast<DWORD>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE);
  *exStyle |= WS_EX_STATICEDGE;
}

void PaintFlatFrame(HWND hwnd) {
  // The window DC covers the borders too, with its origin at the window's corner.
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  RECT window{};
  GetWindowRect(hwnd, &window);
  RECT frame{0, 0, window.right - window.left, window.bottom - window.top};
  HBRUSH brush = CreateSolidBrush(xp::kFrame);
  FrameRect(dc, &frame, brush);
  DeleteObject(brush);
  ReleaseDC(hwnd, dc);
}
