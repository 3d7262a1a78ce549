// The real-time feed's advice records, merged into the data cache (the
// feed's advice hook).
#pragma once

#include "platform/win/winapi.h"

void MergeAdviceIntoCache(const char* path, const BYTE* records, int count);
