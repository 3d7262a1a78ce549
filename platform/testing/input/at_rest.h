// Input at rest: once no key and no mouse button is held, as the platform
// knows them, no window may keep a capture or any registered input state (a
// drag, a paging flag, a held-key flag, a half-made gesture), and no window
// may answer that input keeps it busy.
#pragma once

#include <string>

namespace platform::testing {

// Empty when some key or button is held (nothing to check) or nothing
// outlives its keys; else what does, by name.
std::string InputNotAtRest();

}  // namespace platform::testing
