// The faces of the styled push buttons: a rounded, gradient-filled face with
// a dark blue outline, shaded from the background it sits on.
#pragma once

#include <functional>

#include "platform/win/winapi.h"

enum class ButtonFace { kNormal, kDefault, kHot, kPressed, kDisabled };

// Fills the width x height area of dc at (0, 0) with background, reads the
// background back at (0, 0), and draws face over it; caption(dc) is called
// where the caption belongs (before the corner pixels). Gradients that
// would divide by a height difference of zero or less are left out, so any
// size is safe; the faces are meant for buttons at least 11 pixels high.
void DrawButtonFace(HDC dc, int width, int height, HBRUSH background, ButtonFace face,
                    const std::function<void(HDC)>& caption);

// Where the caption goes; empty (right <= left or bottom <= top) when it has no room.
RECT ButtonCaptionRect(int width, int height);
