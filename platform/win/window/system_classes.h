// The window classes the system registers itself (internal to platform/).
#pragma once

namespace platform {

// Registers every system class once; FindWindowClass calls it first.
void RegisterSystemClasses();
void RegisterEditClass();

}  // namespace platform
