// Records of the day files and of the trend-day history in the data cache.
// All numbers little-endian; prices u32 in the instrument's price units.
#pragma once

#include "foundation/files/packtime.h"

#pragma pack(push, 1)

// One tick of .tik and .nnt.
struct TICKREC {
  PACKTIME time;  // minute resolution
  DWORD price;
  // In the file the cumulative volume of the day at this tick; in a loaded
  // series the volume of this tick.
  float volume;
  // Market types 1 and 6 the cumulative amount; other types the level value.
  float amount;
  BYTE side;  // 0 at or above the best ask, 1 at or below the best bid, 2 between
  BYTE unused[3];
};

// The 16-byte header of a .trd file.
struct TRADEHEADER {
  float buyVolume;
  float sellVolume;
  DWORD prevClose;  // the price of a first minute that has none
  float prevLevel;  // the level of a first minute (types other than 1 and 6)
};

// One minute of .trd: record 0 is the opening, record k the minute of
// elapsed index k - 1.
struct TRADEREC {
  DWORD close;
  float volume;      // cumulative of the day
  float amount;      // types 1 and 6 cumulative amount, else level value
  float priceVolume; // cumulative sum of price x volume
  DWORD open;
  DWORD high;
  DWORD low;
};

// One minute of a trend day.
struct TRENDMIN {
  DWORD price;
  float volume;  // of the minute
  float amount;  // types 1 and 6 the minute's amount, else the level value
};

#pragma pack(pop)

constexpr int kTickRecSize = 20;
constexpr int kTradeHeaderSize = 16;
constexpr int kTradeRecSize = 28;
constexpr int kTrendMinSize = 12;
static_assert(sizeof(TICKREC) == kTickRecSize);
static_assert(sizeof(TRADEHEADER) == kTradeHeaderSize);
static_assert(sizeof(TRADEREC) == kTradeRecSize);
static_assert(sizeof(TRENDMIN) == kTrendMinSize);

// A trading day never has more minute records than this (1,440 minutes and
// the opening).
constexpr int kMaxDayRecords = 1441;

// Market types whose amount fields are sums; the others carry a level value.
inline bool SumsAmount(int marketType) { return marketType == 1 || marketType == 6; }
