// STKPTR: an instrument named by market number and name-table index, passed by
// value as one 32-bit value; STKMS: the packed 3-byte key of subscription,
// snapshot and ranking lists.
#pragma once

#include "platform/win/winapi.h"

// The class byte is never taken from the caller: every constructor and the
// assignment derive it from the loaded name table (kNoClass for index
// kNoIndex or a market that is not loaded; the market's last class for an
// index outside its table).
struct STKPTR {
  static constexpr WORD kNoIndex = 0xFFFF;

  // No instrument: market 0, index kNoIndex.
  STKPTR();
  // From a packed key: market at byte 0, index (little-endian u16) at byte 2.
  explicit STKPTR(const BYTE* key);
  // The class argument is ignored.
  STKPTR(int market, int cls, int index);
  STKPTR(const STKPTR& other);
  STKPTR& operator=(const STKPTR& other);

  // Market in the low byte, class in the second, index in the high 16 bits.
  DWORD Packed() const;
  static STKPTR FromPacked(DWORD value);
  // Same market and index.
  bool operator==(const STKPTR& other) const { return market == other.market && index == other.index; }

  BYTE market;
  BYTE cls;
  WORD index;
};
static_assert(sizeof(STKPTR) == 4);

#pragma pack(push, 1)
struct STKMS {
  BYTE market;
  WORD index;
  bool operator==(const STKMS& other) const { return market == other.market && index == other.index; }
};
#pragma pack(pop)
static_assert(sizeof(STKMS) == 3);

// Lists of STKMS hold at most this many keys when they are sent.
constexpr int kMaxKeysPerList = 256;
