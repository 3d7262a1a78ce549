// Qt's application object for programs that have no test main (benchmarks).
#pragma once

namespace platform::testing {

// Makes the application object on the offscreen platform unless one exists.
void StartApplication();

}  // namespace platform::testing
