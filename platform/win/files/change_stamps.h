// The times of the last change of a file or folder, and how long after that
// change they cannot be trusted. Internal to platform/.
#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

int64_t StampNanoseconds(const timespec& time);

// True while a change at `modified` / `changed` (StampNanoseconds) is so
// recent that another change may fall within the same time-stamp tick and
// leave both times as they are: within 50 ms, longer than any tick of a file
// system that keeps parts of a second, or within 2.1 s when both times are
// whole seconds (a file system whose stamps are whole or even seconds).
bool IsRecentChange(int64_t modified, int64_t changed);

}  // namespace platform
