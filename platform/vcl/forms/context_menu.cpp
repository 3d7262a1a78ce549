// The context menu of a control (WM_CONTEXTMENU).
#include "platform/vcl/controls/control.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/controls/wincontrol.h"
#include "platform/vcl/lists/grid.h"

namespace {

// Asked from the keyboard, the menu shows at what has the focus: below a
// grid's current row, else at the control's top-left corner.
TPoint KeyboardMenuPoint(TControl* control) {
  if (auto* grid = dynamic_cast<TDrawGrid*>(control)) {
    const TRect row = grid->CellRect(0, grid->Row());
    if (row.Bottom > row.Top) return TPoint{row.Left, row.Bottom};
  }
  return TPoint{0, 0};
}

}  // namespace

bool TControl::ContextMenu(TPoint screen) {
  bool fromKeyboard = screen.x == -1 && screen.y == -1;
  TPoint local = fromKeyboard ? TPoint{-1, -1} : ScreenToClient(screen);
  if (!fromKeyboard && (local.x < 0 || local.y < 0 || local.x >= ClientWidth() || local.y >= ClientHeight())) return false;
  if (OnContextPopup) {
    bool handled = false;
    OnContextPopup(this, local, handled);
    if (handled) return true;
  }
  if (!PopupMenu || !PopupMenu->AutoPopup) return false;
  if (fromKeyboard) screen = ClientToScreen(KeyboardMenuPoint(this));
  PopupMenu->PopupComponent = this;
  PopupMenu->Popup(screen.x, screen.y);
  return true;
}
