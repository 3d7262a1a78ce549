// The application's hint, shown in the frame's own tooltip by the cursor.
#include "foundation/windows/etooltip.h"
#include "shell/frame/bars/hint_placement.h"
#include "shell/frame/main_frame.h"

// The tooltip needs the frame's window handle, so it is created on the first call after that
// window exists; until then the result is null and ShowHint does nothing.
EToolTip* TMFrame::SharedTip() {
  if (!toolTip_ && HandleAllocated()) toolTip_ = std::make_unique<EToolTip>(Handle());
  return toolTip_.get();
}

void TMFrame::ShowHint(TObject*) {
  if (!SharedTip()) return;
  char text[kMaxHintBytes + 1];
  CopyHintText(Application->Hint().c_str(), text);
  const SIZE size = toolTip_->CalcSize(text);
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  const TPoint origin = ClientToScreen(TPoint{0, 0});
  const RECT frame{origin.x, origin.y, origin.x + ClientWidth(), origin.y + ClientHeight()};
  const POINT screen = PlaceHintTip(cursor, size, frame);
  // Placement is worked out in screen coordinates, but the tip is shown in client coordinates.
  const TPoint at = ScreenToClient(TPoint{screen.x, screen.y});
  toolTip_->Show(POINT{at.x, at.y}, text, nullptr);
}
