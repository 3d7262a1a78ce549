// Host times as FILETIME values. Internal to platform/.
#pragma once

#include <ctime>

#include "platform/win/types.h"

namespace platform {

FILETIME FileTimeFromTimespec(const timespec& time);
timespec TimespecFromFileTime(const FILETIME& time);

}  // namespace platform
