/*
 * Keeps the class byte of an instrument reference derived from the loaded tables. Apart from the
 * default constructor, each constructor and the assignment set market and index first and then ask
 * DeriveClass. Copying therefore repeats the lookup, and a copy made after a reload can carry
 * another class than its source.
 */
#include "marketdata/instruments/stkptr.h"

#include "marketdata/instruments/markets.h"

namespace {

BYTE DeriveClass(int market, WORD index) {
  if (index == STKPTR::kNoIndex) return kNoClass;
  const TMarketData* table = MarketAt(market);
  return table ? table->ClassOfInstrument(index) : kNoClass;
}

}  // namespace

STKPTR::STKPTR() : market(0), cls(kNoClass), index(kNoIndex) {}

STKPTR::STKPTR(const BYTE* key)
    : market(key[0]), index(static_cast<WORD>(key[2] | (key[3] << 8))) {
  cls = DeriveClass(market, index);
}

STKPTR::STKPTR(int marketNumber, int, int instrumentIndex)
    : market(static_cast<BYTE>(marketNumber)), index(static_cast<WORD>(instrumentIndex)) {
  cls = DeriveClass(market, index);
}

STKPTR::STKPTR(const STKPTR& other) : market(other.market), index(other.index) {
  cls = DeriveClass(market, index);
}

STKPTR& STKPTR::operator=(const STKPTR& other) {
  market = other.market;
  index = other.index;
  cls = DeriveClass(market, index);
  return *this;
}

DWORD STKPTR::Packed() const {
  return static_cast<DWORD>(market) | (static_cast<DWORD>(cls) << 8) | (static_cast<DWORD>(index) << 16);
}

// Bits 8-15 are dropped: 0x00020301 gives market 1, index 2, and the class is looked up.
STKPTR STKPTR::FromPacked(DWORD value) {
  return STKPTR(static_cast<int>(value & 0xFF), 0, static_cast<int>(value >> 16));
}
