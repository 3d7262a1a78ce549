/*
 * Follows the mouse in WndProc, reduces it to one button state and repaints when a move or a leave
 * changes it; OnPaint draws the drop button from that state.
 */
#include "controls/xp/xp_combo_box.h"

TXPComboBox::TXPComboBox(TComponent* owner) : TBordered<TComboBox>(owner) { SetFaceHook(fhAfter); }

void TXPComboBox::WndProc(TMessage& message) {
  int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
  switch (message.Msg) {
    case WM_LBUTTONDBLCLK:
      // Rewritten in the message itself, so the base class below also receives a plain press.
      message.Msg = WM_LBUTTONDOWN;
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      // Shows at the next paint (the list dropping down makes one).
      buttonState_ = ComboButtonState::kPressed;
      break;
    case WM_LBUTTONUP: {
      // Coordinates are signed: a release left of the control gives x = -1 and returns the button
      // to normal.
      bool inside = x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
      buttonState_ = inside ? ComboButtonState::kHot : ComboButtonState::kNormal;
      break;
    }
    case WM_MOUSEMOVE:
      if (!hot_) {
        hot_ = true;
        // A TME_LEAVE request ends with the one WM_MOUSELEAVE it yields, so hot_ marks it as
        // pending and the next entry asks again.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, Handle(), HOVER_DEFAULT};
        TrackMouseEvent(&track);
      }
      if (auto state = message.WParam & MK_LBUTTON ? ComboButtonState::kPressed : ComboButtonState::kHot;
          state != buttonState_) {
        buttonState_ = state;
        Repaint();
      }
      break;
    case WM_MOUSELEAVE:
      if (hot_) {
        hot_ = false;
        buttonState_ = ComboButtonState::kNormal;
        Repaint();
      }
      message.Result = 0;
      return;
  }
  TBordered<TComboBox>::WndProc(message);
}

void TXPComboBox::OnPaint(HDC dc) {
  TRect button = DropButtonRect();
  if (button.Right <= button.Left) return;
  DrawComboButton(dc, button.ToRECT(), ClientHeight(), ColorToRGB(Color()), buttonState_);
}
