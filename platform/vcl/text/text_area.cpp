/*
 * Turns a scroll style into the two scroll bar policies of a Qt scroll area, and tells which
 * virtual keys belong to the text widget.
 */
#include "platform/vcl/text/text_area.h"

#include <QAbstractScrollArea>

namespace platform::vcl {

void ShowScrollBars(QAbstractScrollArea* area, TScrollStyle style) {
  // ssBoth counts in both directions; a style that names neither direction turns both bars off.
  bool horizontal = style == ssHorizontal || style == ssBoth;
  bool vertical = style == ssVertical || style == ssBoth;
  area->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

bool IsTextAreaKey(WORD key, bool readOnly) {
  switch (key) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END: case VK_PRIOR:
    case VK_NEXT: return true;
    case VK_DELETE: return !readOnly;
  }
  return false;
}

}  // namespace platform::vcl
