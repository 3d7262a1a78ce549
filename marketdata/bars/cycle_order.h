// The user's chart period order: the 15 period codes in order, each with a
// flag telling whether period cycling (F8, SHIFT+F8) stops at it.
#pragma once

#include "platform/win/winapi.h"

constexpr int kPeriodCodes = 15;

extern BYTE gCycleCodes[kPeriodCodes];
// 1 when cycling stops at the period of the same position, 0 when it skips it.
extern BYTE gCycleShown[kPeriodCodes];

// Parses [Parameter] CycleOrder of %sSETTING.INI: items of a flag character
// ("0" skipped, anything else cycled) and a period token, separated by ",".
// An unknown token stores nothing and the scan moves on by one character; a
// code seen before is dropped. Missing codes follow in ascending order,
// skipped, so both arrays always hold every code once.
void LoadCycleOrder();
// Writes the order back in the same form; false when the file took it not.
[[nodiscard]] bool SaveCycleOrder();
