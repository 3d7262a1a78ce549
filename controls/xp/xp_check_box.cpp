/*
 * Paints the box and its check mark, both at the height BoxTop works out from the client height,
 * so they line up.
 */
#include "controls/xp/xp_check_box.h"

void TXPCheckBox::DrawImage(HDC dc, BoxState state, bool enabled) {
  int top = BoxTop(ClientHeight());
  if (enabled) {
    DrawBoxImage(dc, top, state);
  } else {
    DrawDisabledBox(dc, top);
  }
}

void TXPCheckBox::DrawCheckMarker(HDC dc) { DrawCheckMark(dc, BoxTop(ClientHeight()), Enabled()); }
