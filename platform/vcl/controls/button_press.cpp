#include "platform/vcl/controls/button_press.h"

bool ButtonPress::Follow(const TMessage& message, int width, int height) {
  bool was = Shown();
  int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      held_ = over_ = true;
      break;
    case WM_MOUSEMOVE:
      over_ = x >= 0 && y >= 0 && x < width && y < height;
      break;
    case WM_LBUTTONUP:
      held_ = false;
      break;
  }
  return Shown() != was;
}
