// TMsgDrawGrid: a draw grid whose left and right button presses and
// releases and key presses and releases go first to events with a handled
// flag. The flag starts true: a handler that leaves it so ends the message
// (result 0) before the grid sees it; one that clears it lets the grid act as
// usual. Without its event a message goes to the grid untouched.
#pragma once

#include <functional>

#include "platform/vcl/vcl.h"

// (x, y): client coordinates of the pointer, signed.
using TGridButtonMessageEvent = std::function<void(TObject* Sender, int x, int y, bool& pHandled)>;
// dwKey: the virtual-key code (the message's wParam).
using TGridKeyMessageEvent = std::function<void(TObject* Sender, WPARAM dwKey, bool& pHandled)>;

class TMsgDrawGrid : public TDrawGrid {
 public:
  explicit TMsgDrawGrid(TComponent* owner);

  TGridButtonMessageEvent OnLButtonDown;
  TGridButtonMessageEvent OnLButtonUp;
  TGridButtonMessageEvent OnRButtonDown;
  TGridButtonMessageEvent OnRButtonUp;
  TGridKeyMessageEvent OnKeyDown2;
  TGridKeyMessageEvent OnKeyUp2;

  void WndProc(TMessage& message) override;

 private:
  // True when the assigned event took the message.
  bool Forward(const TMessage& message);
};
