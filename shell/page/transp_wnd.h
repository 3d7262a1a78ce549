// TTranspWnd: the bar laid over a page's boundary while the user drags it.
// Three pixels across the dragged boundary's length, it shows what lies
// beneath inverted, as a white XOR line would; everything else of the page
// stays uncovered, so the views keep painting live under the drag.
#pragma once

#include "platform/vcl/vcl.h"

class TTranspWnd : public TForm {
 public:
  // A hidden child of the page.
  explicit TTranspWnd(TWinControl* page);

  // The bar at along - 1 .. along + 1 of the page's client area: a vertical
  // one from `from` to `to` when vertical, else a horizontal one.
  void ShowBar(bool vertical, int along, int from, int to);
  void HideOverlay();

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(DWORD* style, DWORD* exStyle) override;
};
