// The face of the styled up-down control: a flat light-blue face framed on
// the top, right and bottom (the left edge is the associated edit's), an
// arrow in each half, and the half under the pointer lit hot or pressed. A
// horizontal control shows the vertical face transposed: the first half is
// the left one.
#pragma once

#include "platform/win/winapi.h"

enum class UpDownState { kNormal = 0, kFirstPressed = 1, kSecondPressed = 2, kFirstHot = 3, kSecondHot = 4 };

// The whole width x height client area.
void DrawUpDownFace(HDC dc, int width, int height, bool vertical, UpDownState state);
