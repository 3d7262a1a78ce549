/*
 * Lets the base list box handle the message first, then hands the scroll code and 16-bit position
 * to the matching handler, if set.
 */
#include "controls/xp/xp_edits.h"

void TXPListBox::WndProc(TMessage& message) {
  TBordered<TListBox>::WndProc(message);
  const TScrollNotifyEvent* event = message.Msg == WM_HSCROLL   ? &OnHScroll
                                    : message.Msg == WM_VSCROLL ? &OnVScroll
                                                                : nullptr;
  if (event && *event) (*event)(this, LOWORD(message.WParam), HIWORD(message.WParam));
}
