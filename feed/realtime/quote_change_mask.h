// QuoteChangeMask: which fields of an instrument's quote a real-time record
// changed, and whether it reports a new trade. Volume bits are set only when
// the old volume, truncated to an integer, is not 0, so that the first quote
// of the day does not flash every volume.
#pragma once

#include "marketdata/instruments/stkreal.h"

enum QuoteChangeMask : DWORD {
  kChangeLast = 0x0001,
  kChangeCurrentVolume = 0x0002,
  kChangeBid1Price = 0x0008,
  kChangeAsk1Price = 0x0010,
  kChangeBid1Volume = 0x0020,
  kChangeAsk1Volume = 0x0040,
  kChangeVolume = 0x0080,
  kChangeNewTrade = 0x0100,
  kChangeTradeAtAsk = 0x0200,  // with kChangeNewTrade: at or above the old ask-1
  kChangeTradeAtBid = 0x0400,  // with kChangeNewTrade: at or below the old bid-1
  kChangePrevClose = 0x0800,
  kChangeBidPrices = 0x1000,  // levels 2-5
  kChangeAskPrices = 0x2000,
  kChangeBidVolumes = 0x4000,
  kChangeAskVolumes = 0x8000,
};

// The change bits of `fresh` against `old`, without the trade bits. The
// depth bits (level-1 prices and volumes, levels 2-5) only when depthWatched.
DWORD QuoteChangeBits(const STKREAL& old, const STKREAL& fresh, bool depthWatched);

// Whether `fresh` reports a trade: a higher cumulative volume, or a changed
// last price where lastPriceTrades (markets whose volume does not show every
// trade). With a trade: kChangeNewTrade and the side it hit (kChangeTradeAtAsk
// or kChangeTradeAtBid), else 0.
DWORD QuoteTradeBits(const STKREAL& old, const STKREAL& fresh, DWORD changeBits, bool lastPriceTrades);
