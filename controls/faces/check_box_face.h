// The check box's 13 x 13 box: a diagonal gradient inside the check outline
// (with an orange band when hot), the grey frame of a disabled box, and the
// green check mark. The box lies at x = 1 ... 13, y = top ... top + 12.
#pragma once

#include "platform/win/winapi.h"

enum class BoxState { kNormal, kHot, kPressed };

// (height - 13) / 2 rounded down: negative for controls lower than 13 pixels.
int BoxTop(int height);
// The state's gradient at diagonal index d = (bx - 1) + (by - 1), 0 ... 20.
COLORREF BoxRamp(BoxState state, int d);
void DrawBoxImage(HDC dc, int top, BoxState state);
void DrawDisabledBox(HDC dc, int top);
// Green while enabled, the disabled outline colour otherwise.
void DrawCheckMark(HDC dc, int top, bool enabled);
