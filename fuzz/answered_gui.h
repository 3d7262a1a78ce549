// For targets whose readers tell the user in a message box: the GUI runs
// offscreen and every box is answered at once with OK.
#pragma once

#include <cstdlib>

#include "platform/vcl/vcl.h"
#include "platform/win/shell/dialogs.h"
#include "platform/win/winapi.h"

namespace fuzztree {

inline void StartAnsweredGui() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Application->Initialize();
  platform::SetMessageBoxResponder([](const char*, const char*, UINT) { return IDOK; });
}

}  // namespace fuzztree
