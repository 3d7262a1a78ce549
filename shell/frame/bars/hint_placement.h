// Where the frame shows the application hint: below the cursor, above it at
// the frame's bottom edge, pushed left at the right edge.
#pragma once

#include "platform/win/winapi.h"

// Screen position of the hint tooltip's top-left corner for a tooltip of
// `size` with the cursor at `cursor`; `frame` is the frame's client area in
// screen coordinates. The tip goes kHintBelowCursor pixels below the cursor;
// when it would pass the frame's bottom it goes above the cursor (its bottom
// one pixel above it, never above 0), and when it would pass the right edge
// it ends at the edge (never left of 0).
POINT PlaceHintTip(POINT cursor, SIZE size, const RECT& frame);

constexpr int kHintBelowCursor = 21;
constexpr int kHintAboveCursor = 22;
// The longest hint text shown, in bytes.
constexpr int kMaxHintBytes = 64;

// Copies at most kMaxHintBytes bytes of the GBK hint into `out` (which holds
// kMaxHintBytes + 1), never half a double-byte character; NUL-terminated.
void CopyHintText(const char* hint, char (&out)[kMaxHintBytes + 1]);
