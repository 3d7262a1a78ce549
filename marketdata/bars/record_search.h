// Searches over fixed-size records that start with an ascending u32 key.
#pragma once

#include "foundation/files/packtime.h"

// The first record whose leading u32 is >= key (unsigned); 0 for an empty
// array, `count` when every key is smaller.
int LowerBoundU32(const void* records, int count, int recordSize, DWORD key);

// Month 1-12, day 1 to the days of that month, hour at most 23, minute at most 59.
bool IsValidPackDate(PACKTIME t);
