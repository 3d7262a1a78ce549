// Text of the controls the form library draws itself: measuring it before
// (or without) a window, and setting a DC up to draw it.
#pragma once

#include "platform/vcl/controls/control.h"

// Size of a one-line text in a font; an empty text has the font's height.
SIZE TextExtentIn(TFont* font, const AnsiString& text);
// Selects the control's font, a transparent background and the font's
// colour (grey text while the control is disabled).
void PrepareControlText(HDC dc, TControl* control);
