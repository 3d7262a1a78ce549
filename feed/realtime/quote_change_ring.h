// The quote-change ring: a fixed ring of notices that the real-time client
// fills and hands to the main frame by address, so that no notice is allocated
// per record. An entry stays valid until the ring comes round to it again,
// kQuoteRingSize notices later.
#pragma once

#include "marketdata/instruments/stkptr.h"
#include "platform/win/types.h"

struct _ztapp_pkg_ {
  WORD kind;      // 0: an instrument's quote
  WORD reserved;  // 0
  STKPTR instrument;
  DWORD mask;  // QuoteChangeMask bits
};

constexpr int kQuoteRingSize = 2048;

extern _ztapp_pkg_ gQuoteRing[kQuoteRingSize];
// The entry that the next notice fills, 0 to kQuoteRingSize - 1.
extern DWORD gQuoteRingNext;

// Fills the next entry with a quote notice and advances the ring; returns the entry.
_ztapp_pkg_* PushQuoteChange(STKPTR instrument, DWORD mask);
