// Pumping through the program's application object rather than the window
// system alone, so that its message hooks (a frame's keyboard filter) see
// every message, as in the running program.
#pragma once

#include <functional>

namespace platform::testing {

// Runs the application's messages until done(), at most timeoutMs; returns done().
bool AppPumpUntil(const std::function<bool()>& done, int timeoutMs);

}  // namespace platform::testing
