// One pass over a ranking answer file: a key per block member, read in the
// members' order, with the prices of kinds 1 and 3 written into the live
// quote table.
#pragma once

#include "marketdata/instruments/mkinfo.h"
#include "marketdata/instruments/stkreal.h"
#include "platform/win/winapi.h"

// The live quote record of a packed STKPTR, or null.
STKREAL* MemberQuote(DWORD packed);

// Reads records from the file's current position into keys[0..count).
// Records are matched by position, but a record whose key names another
// instrument than its member counts as missing: the member keeps the kind's
// default and its quote is not written. After the first short record every
// later member keeps its default. `cls` is the class record kind 4 needs.
void ReadRankingPass(HANDLE file, int kind, bool secondPass, const DWORD* members, int count, double* keys,
                     const MKCLASS* cls);
