// The flat look of the bordered controls: the sunken edge gives way to a
// one-pixel static edge, which the frame colour covers after every
// WM_NCPAINT. TBordered<Base> is Base (a control with a window) with that look.
#pragma once

#include "platform/vcl/vcl.h"

// The style changes of a bordered control.
void ApplyBorderedStyle(DWORD* style, DWORD* exStyle);
// Frames the whole window rectangle of hwnd in the frame colour.
void PaintFlatFrame(HWND hwnd);

template <class Base>
class TBordered : public Base {
 public:
  using Base::Base;
  void WndProc(TMessage& message) override {
    Base::WndProc(message);
    if (message.Msg == WM_NCPAINT) PaintFlatFrame(this->Handle());
  }

 protected:
  void CreateParams(DWORD* style, DWORD* exStyle) override {
    Base::CreateParams(style, exStyle);
    ApplyBorderedStyle(style, exStyle);
  }
};
