// The paint messages of a control that paints its whole face itself,
// straight into the paint DC.
#pragma once

#include <functional>

#include "platform/vcl/vcl.h"

// WM_PAINT: paint(dc) between BeginPaint and EndPaint, result 0.
// WM_ERASEBKGND: result 1, nothing erased. False for any other message,
// which the caller hands on.
bool HandlePaintMessage(TWinControl* control, TMessage& message, const std::function<void(HDC)>& paint);

void FillSolid(HDC dc, const RECT& r, COLORREF colour);
