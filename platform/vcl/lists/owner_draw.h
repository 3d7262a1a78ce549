// Owner drawing of list items: the state an item is drawn in and the event
// that draws it on the control's Canvas.
#pragma once

#include <functional>

#include "platform/vcl/graphics/graphics.h"

class TWinControl;

enum TOwnerDrawStateFlag : unsigned { odSelected = 1, odGrayed = 2, odDisabled = 4, odChecked = 8, odFocused = 16 };
using TOwnerDrawState = unsigned;

// Rect is in the control's client coordinates.
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
