// Keeps ES_READONLY in a text control's window style with its read-only
// state, as EM_SETREADONLY does, so that others (the keyboard filter) tell a
// text one cannot type into. Internal to platform/.
#pragma once

#include "platform/vcl/controls/wincontrol.h"
#include "platform/win/shell/common_controls.h"

// Nothing before the control has its window: its creation calls this again.
inline void StyleReadOnly(TWinControl& control, bool readOnly) {
  if (!control.HandleAllocated()) return;
  const HWND hwnd = control.Handle();
  const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  SetWindowLongA(hwnd, GWL_STYLE, readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY));
}
