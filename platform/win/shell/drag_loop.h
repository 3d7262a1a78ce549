// The input path's side of DoDragDrop, internal to platform/. While a drag
// loop runs, mouse and keyboard input go to it instead of the windows.
#pragma once

#include <QPoint>

#include "platform/win/types.h"

namespace platform {

bool DragLoopRunning();
// Called with the key and button state already updated; true when the drag
// loop took the event.
bool DragLoopTakesMouse(QPoint screen);
bool DragLoopTakesKey(int vk, bool down);

}  // namespace platform
