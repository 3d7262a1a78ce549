// Size of a one-line text in a font, for controls that lay themselves out
// before (or without) having a window.
#pragma once

#include "platform/vcl/graphics.h"

SIZE TextExtentIn(TFont* font, const AnsiString& text);
