// TTranspWnd: the window laid over a page while the user drags a boundary
// between cells; the drag lines are drawn on it with a white XOR pen, so
// drawing a line twice removes it. It erases no background: when placed it
// takes a copy of what lies beneath, so the page shows through.
#pragma once

#include "platform/vcl/vcl.h"

class TTranspWnd : public TForm {
 public:
  // A hidden child of the page.
  explicit TTranspWnd(TWinControl* page);

  // Shows the overlay over the rectangle of the page's client area.
  void PlaceOver(int x, int y, int width, int height);
  void HideOverlay();
  // Three XOR lines, at along - 1, along and along + 1: vertical from `from`
  // to `to` when vertical, else horizontal.
  void XorLines(bool vertical, int along, int from, int to);

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(DWORD* style, DWORD* exStyle) override;
};
