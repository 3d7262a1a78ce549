// Crash tests: a write that must never be left half done runs over and over
// in a child process, which is killed (SIGKILL) at a varied point of it.
#pragma once

#include <functional>

namespace platform {

// Runs `rounds` children one after another. Each child, forked from this
// process, calls `step` (with 0, 1, 2, ... as its count of steps done) until
// it is killed, a random time of up to about two steps after it finished its
// first one; then `afterKill` runs here with the round's number and the dead
// child's process id. False when a child never finished a step within
// seconds (it is killed all the same).
bool KillRepeatedly(int rounds, const std::function<void(int step)>& step,
                    const std::function<void(int round, int deadChild)>& afterKill);

}  // namespace platform
