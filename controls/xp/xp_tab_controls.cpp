/*
 * Records a pressed tab before the base class handles the press; a press beside the tabs leaves
 * the earlier record in place.
 */
#include "controls/xp/xp_tab_controls.h"

TXPTabControl::TXPTabControl(TComponent* owner) : TXPTabbed<TTabControl>(owner) {}

void TXPTabControl::WndProc(TMessage& message) {
  if (message.Msg == WM_LBUTTONDOWN) {
    int tab = IndexOfTabAt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
    if (tab >= 0) clickedTab_ = tab + 1;
  }
  TXPTabbed<TTabControl>::WndProc(message);
}
