// The program's own cursors, loaded by resource name ("IDC_CROSS",
// "IDC_RUBBER") and drawn here. Internal to platform/.
#pragma once

#include <QCursor>

#include "platform/win/types.h"

namespace platform {

// Null for a name that is not one of the program's cursors (compared
// without regard to ASCII case, as resource names are).
HCURSOR LoadProgramCursor(const char* name);
// The cursor behind a handle from LoadProgramCursor; false for any other handle.
bool ProgramCursor(HCURSOR handle, QCursor* cursor);

}  // namespace platform
