// The pictures of the drawing-tool buttons, drawn in code: one 20 x 20
// picture per tool code 1-29, in dark strokes with red accents on whatever
// the caller filled the square with.
#pragma once

#include "platform/win/winapi.h"

constexpr int kToolGlyphSize = 20;

// Nothing for a code outside 1-29.
void PaintToolGlyph(HDC dc, int code, int left, int top);
