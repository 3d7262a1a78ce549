/*
 * Hands out the ring's slots in turn, overwriting what each held; after slot 2047 the index
 * returns to 0.
 */
#include "feed/realtime/quote_change_ring.h"

_ztapp_pkg_ gQuoteRing[kQuoteRingSize];
DWORD gQuoteRingNext = 0;

_ztapp_pkg_* PushQuoteChange(STKPTR instrument, DWORD mask) {
  _ztapp_pkg_* entry = &gQuoteRing[gQuoteRingNext % kQuoteRingSize];
  entry->kind = 0;
  entry->reserved = 0;
  entry->instrument = instrument;
  entry->mask = mask;
  gQuoteRingNext = (gQuoteRingNext + 1) % kQuoteRingSize;
  return entry;
}
