// TOwnerDrawn<Base>: a button control (TButton, TCheckBox, TRadioButton)
// that keeps Base's behaviour and draws its whole face itself, hot-tracking
// the pointer: hot while it is over the control, pressed while the left
// button is held inside. Every change of that state, of the focus or of
// Enabled repaints at once. The face is chosen in OnPaint.
#pragma once

#include "controls/faces/hot_tracking.h"
#include "platform/vcl/vcl.h"

template <class Base>
class TOwnerDrawn : public Base {
 public:
  explicit TOwnerDrawn(TComponent* owner) : Base(owner) { this->SetFaceHook(fhInstead); }

  void WndProc(TMessage& message) override {
    if (message.Msg == WM_LBUTTONDBLCLK && DoubleClickPresses()) message.Msg = WM_LBUTTONDOWN;
    Base::WndProc(message);
    bool repaint = false;
    switch (message.Msg) {
      case WM_MOUSEMOVE: {
        bool requestLeave = false;
        repaint = tracking_.Move(message.WParam & MK_LBUTTON, GET_X_LPARAM(message.LParam),
                                 GET_Y_LPARAM(message.LParam), this->ClientWidth(), this->ClientHeight(), &requestLeave);
        if (requestLeave) {
          TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, this->Handle(), HOVER_DEFAULT};
          TrackMouseEvent(&track);
        }
        break;
      }
      case WM_LBUTTONDOWN: repaint = tracking_.Press(); break;
      case WM_LBUTTONUP: repaint = tracking_.Release(); break;
      case WM_MOUSELEAVE: repaint = tracking_.Leave(); break;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
      case WM_ENABLE: repaint = true; break;
    }
    if (repaint) this->Repaint();
  }

  const HotTracking& Tracking() const { return tracking_; }

 protected:
  // Draws the face of the present state on dc, the whole client area.
  virtual void OnPaint(HDC dc) = 0;
  // A double click counts as two presses (otherwise its second click only clicks).
  virtual bool DoubleClickPresses() const { return false; }
  void PaintFace(HDC dc) override { OnPaint(dc); }
  void EnabledChanged() override {
    Base::EnabledChanged();
    this->Repaint();
  }
  // The brush of the control's Color, on which the face sits.
  HBRUSH BackgroundBrush() { return CreateSolidBrush(ColorToRGB(this->Color())); }

 private:
  HotTracking tracking_;
};
