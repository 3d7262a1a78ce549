/*
 * Each window message passes through Forward before the base grid sees it. Forward picks the
 * matching event, calls it and tells WndProc whether to stop there.
 */
#include "controls/custom/msg_draw_grid.h"

TMsgDrawGrid::TMsgDrawGrid(TComponent* owner) : TDrawGrid(owner) {}

bool TMsgDrawGrid::Forward(const TMessage& message) {
  const TGridButtonMessageEvent* button = nullptr;
  const TGridKeyMessageEvent* key = nullptr;
  switch (message.Msg) {
    case WM_LBUTTONDOWN: button = &OnLButtonDown; break;
    case WM_LBUTTONUP: button = &OnLButtonUp; break;
    case WM_RBUTTONDOWN: button = &OnRButtonDown; break;
    case WM_RBUTTONUP: button = &OnRButtonUp; break;
    case WM_KEYDOWN: key = &OnKeyDown2; break;
    case WM_KEYUP: key = &OnKeyUp2; break;
    default: return false;
  }
  bool handled = true;
  // The event picked may be unassigned, and calling an empty std::function throws; such a message
  // returns false and goes on to the grid.
  if (button && *button) {
    (*button)(this, GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam), handled);
  } else if (key && *key) {
    (*key)(this, message.WParam, handled);
  } else {
    return false;
  }
  return handled;
}

void TMsgDrawGrid::WndProc(TMessage& message) {
  if (Forward(message)) {
    message.Result = 0;
    return;
  }
  TDrawGrid::WndProc(message);
}
