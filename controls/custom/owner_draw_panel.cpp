/*
 * HandlePaintMessage gets each message first and leads to OnPaint through its callback. The rest
 * reach the switch, where an assigned event normally ends the message and an unassigned one breaks
 * out to the base panel.
 */
#include "controls/custom/owner_draw_panel.h"

#include "controls/faces/self_painting.h"

TOwnerDrawPanel::TOwnerDrawPanel(TComponent* owner) : TPanel(owner) {}

void TOwnerDrawPanel::OnPaint(HDC dc) {
  RECT r{0, 0, Width(), Height()};
  if (OnDraw) {
    OnDraw(this, dc, r);
    return;
  }
  FillSolid(dc, r, ColorToRGB(Color()));
}

void TOwnerDrawPanel::WndProc(TMessage& message) {
  if (HandlePaintMessage(this, message, [this](HDC dc) { OnPaint(dc); })) return;
  // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so a captured pointer left of or above the panel
  // gives negative values.
  int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
  switch (message.Msg) {
    case WM_SETCURSOR:
      if (OnSetCursor) {
        // Starts false: a handler that doesn't claim the cursor leaves it to the base panel.
        bool handled = false;
        OnSetCursor(this, LOWORD(message.LParam), handled);
        if (handled) {
          message.Result = 1;
          return;
        }
      }
      break;
    case WM_GETMINMAXINFO:
      if (OnGetMinMaxInfo) {
        OnGetMinMaxInfo(this, *reinterpret_cast<MINMAXINFO*>(message.LParam));
        message.Result = 0;
        return;
      }
      break;
    case WM_NCHITTEST:
      if (OnNcHittest) {
        int result = static_cast<int>(message.Result);
        OnNcHittest(this, x, y, result);
        message.Result = result;
        return;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      auto& event = message.Msg == WM_LBUTTONDOWN ? OnLButtonDown : OnLButtonUp;
      if (event) {
        event(this, x, y);
        message.Result = 0;
        return;
      }
      break;
    }
  }
  TPanel::WndProc(message);
}
