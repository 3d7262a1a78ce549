// The flat drop button drawn over a combo box's own: a face in the colour of
// its state, the frame colour on its left edge, a chevron, and the
// control's colour over what remains of the sunken edge in the client area.
#pragma once

#include "platform/win/winapi.h"

enum class ComboButtonState { kNormal = 0, kPressed = 1, kHot = 2 };

// button: the system's drop button rectangle (client coordinates); the face
// reaches two pixels higher. height is the client height.
void DrawComboButton(HDC dc, RECT button, int height, COLORREF controlColour, ComboButtonState state);
