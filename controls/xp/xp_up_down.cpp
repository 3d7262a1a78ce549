/*
 * Turns mouse messages into one face state, which OnPaint draws. The handlers run before TUpDown
 * sees the message, so a repaint it causes already shows the new state.
 */
#include "controls/xp/xp_up_down.h"

#include "controls/faces/self_painting.h"

TXPUpDown::TXPUpDown(TComponent* owner) : TUpDown(owner) {}

UpDownState TXPUpDown::StateAt(int x, int y, bool pressed) const {
  switch (HalfAt(x, y)) {
    case 0: return pressed ? UpDownState::kFirstPressed : UpDownState::kFirstHot;
    case 1: return pressed ? UpDownState::kSecondPressed : UpDownState::kSecondHot;
    default: return UpDownState::kNormal;
  }
}

// Shows through the repaint of the press itself.
void TXPUpDown::OnLButtonDown(int x, int y) { state_ = StateAt(x, y, true); }

// Shows through the repaint of the release.
void TXPUpDown::OnLButtonUp(int x, int y) { state_ = StateAt(x, y, false); }

void TXPUpDown::OnMouseMove(WPARAM keys, int x, int y) {
  // A leave request is used up by the WM_MOUSELEAVE it produces; tracking_ avoids asking again on
  // each move and is cleared on leaving.
  if (!tracking_) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, Handle(), HOVER_DEFAULT};
    TrackMouseEvent(&track);
    tracking_ = true;
  }
  UpDownState state = StateAt(x, y, keys & MK_LBUTTON);
  // Moves within the same half end here, which spares a repaint for each of them.
  if (state == state_) return;
  state_ = state;
  Repaint();
}

void TXPUpDown::OnMouseLeave() {
  if (!tracking_) return;
  tracking_ = false;
  state_ = UpDownState::kNormal;
  Repaint();
}

void TXPUpDown::OnPaint(HDC dc) { DrawUpDownFace(dc, Width(), Height(), Orientation() == udVertical, state_); }

void TXPUpDown::WndProc(TMessage& message) {
  // Changed before the dispatch, so both OnLButtonDown and TUpDown take the second click as an
  // ordinary press.
  if (message.Msg == WM_LBUTTONDBLCLK) message.Msg = WM_LBUTTONDOWN;
  if (HandlePaintMessage(this, message, [this](HDC dc) { OnPaint(dc); })) return;
  int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
  switch (message.Msg) {
    case WM_MOUSEMOVE: OnMouseMove(message.WParam, x, y); break;
    case WM_LBUTTONDOWN: OnLButtonDown(x, y); break;
    case WM_LBUTTONUP: OnLButtonUp(x, y); break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      // The leave is answered here and does not reach TUpDown.
      message.Result = 0;
      return;
  }
  TUpDown::WndProc(message);
}
