// Per-instrument records that the request client fills: STKINFO (analysis
// values of reply type 9) and STKEXINFO (information records).
#pragma once

#include "platform/win/winapi.h"

#pragma pack(push, 1)

struct STKINFO {
  BYTE filled;  // 1 once received
  BYTE side;    // 0: the long-side levels apply, else the short-side levels
  DWORD balancePrice;
  DWORD longStopPrice;
  DWORD longProfitPrice;
  DWORD shortStopPrice;
  DWORD shortCoverPrice;
  float reference;  // base of the volume ratio; previous open interest for types 2 and 7
};

// Filled and read by the request client's reply handling; opaque here.
struct STKEXINFO {
  BYTE bytes[244];
};

#pragma pack(pop)

constexpr int kStkInfoSize = 26;
constexpr int kStkExInfoSize = 244;
static_assert(sizeof(STKINFO) == kStkInfoSize);
static_assert(sizeof(STKEXINFO) == kStkExInfoSize);
