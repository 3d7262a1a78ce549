// STKNAME: one instrument of a market's name table, the 32-byte record of
// the file nametbl.<ext>; STKEXTRA: the second code that only market 3 keeps
// (nametble.<ext>).
#pragma once

#include "platform/win/winapi.h"

constexpr int kCodeSize = 7;
constexpr int kInstrumentNameSize = 9;

#pragma pack(push, 1)

struct STKNAME {
  BYTE market;
  BYTE cls;
  char code[kCodeSize];            // NUL-terminated, no trailing blanks
  char name[kInstrumentNameSize];  // GBK, NUL-terminated, no trailing blanks
  DWORD priceDivisor;              // prices are integers in 1/divisor
  DWORD volumeDivisor;             // see VolumeDivisor
  BYTE decimals;
  BYTE unread27;
  WORD index;  // the record's position in the table
  BYTE unread30[2];
};

struct STKEXTRA {
  char code[kCodeSize];
};

#pragma pack(pop)

constexpr int kStkNameSize = 32;
static_assert(sizeof(STKNAME) == kStkNameSize);
static_assert(sizeof(STKEXTRA) == kCodeSize);

// The volume unit in lots: volumes are divided by it; a stored 0 counts as 1.
inline DWORD VolumeDivisor(const STKNAME& name) { return name.volumeDivisor ? name.volumeDivisor : 1; }
