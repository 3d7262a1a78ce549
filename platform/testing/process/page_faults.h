// Page faults the process has taken, for the benchmarks that report how much
// fresh memory a step touches.
#pragma once

namespace platform::testing {

// Minor page faults of the whole process so far (pages first touched, or
// mapped again without reading the disk); the difference over a step is what
// the step cost in them.
long MinorPageFaults();

}  // namespace platform::testing
