// STKREAL: the real-time quote of one instrument, the 124-byte record of the
// quote file real.<ext>. Prices are u32 in price units; 0 means none.
#pragma once

#include "platform/win/winapi.h"

constexpr int kDepthLevels = 5;

#pragma pack(push, 1)

struct PRICELEVEL {
  DWORD price;
  float volume;
};

struct STKREAL {
  DWORD prevClose;  // reference of change and change percent
  DWORD open;
  DWORD high;
  DWORD low;
  DWORD last;
  float volume;  // cumulative of the day
  // Market types 1 and 6: cumulative turnover; other types a level value
  // (open interest for types 2 and 7).
  float amount;
  float currentVolume;  // of the last trade
  float fastChange;     // percent
  DWORD receiveTime;    // market time: second bits 0-5, minute 6-11, hour 12-16
  PRICELEVEL bids[kDepthLevels];  // best first
  PRICELEVEL asks[kDepthLevels];
  DWORD settlement;
};

#pragma pack(pop)

constexpr int kStkRealSize = 124;
static_assert(sizeof(STKREAL) == kStkRealSize);

// Per instrument: slots 0-4 hold the five trade prices before the current
// one, newest first; the other slots are unused.
constexpr int kRecentPriceSlots = 15;
constexpr int kRecentPricesShown = 5;
