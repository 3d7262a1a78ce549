// The radio button's round images: the 13 x 13 disc laid over the
// antialiased circle (normal, hot, pressed) at (1, top), and the 5 x 5 dot of
// a checked button at (5, (height - 5) / 2). Their transparent cells leave
// what is already drawn.
#pragma once

#include "controls/faces/check_box_face.h"

void DrawRadioDisc(HDC dc, int top, BoxState state);
// Green while enabled, grey otherwise.
void DrawRadioDot(HDC dc, int height, bool enabled);
