/*
 * Pure placement and text-cutting helpers for the hint tooltip.
 */
#include "shell/frame/bars/hint_placement.h"

#include <algorithm>
#include <cstring>

POINT PlaceHintTip(POINT cursor, SIZE size, const RECT& frame) {
  POINT at{cursor.x, cursor.y + kHintBelowCursor};
  // With the cursor at 500, height 20 and bottom 530, 521 + 20 is too low, so the top becomes 479.
  if (at.y + size.cy > frame.bottom) at.y = std::max<LONG>(at.y - size.cy - kHintAboveCursor, 0);
  if (at.x + size.cx > frame.right) at.x = std::max<LONG>(frame.right - size.cx, 0);
  return at;
}

void CopyHintText(const char* hint, char (&out)[kMaxHintBytes + 1]) {
  int end = 0;
  while (hint && end < kMaxHintBytes && hint[end] != '\0') {
    const bool lead = static_cast<unsigned char>(hint[end]) >= 0x81 && hint[end + 1] != '\0';
    const int step = lead ? 2 : 1;
    // With 63 bytes taken, a two-byte character would need 65, so copying stops at 63.
    if (end + step > kMaxHintBytes) break;
    end += step;
  }
  if (end > 0) std::memcpy(out, hint, static_cast<size_t>(end));
  out[end] = '\0';
}
