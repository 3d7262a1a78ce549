/*
 * Compares two snapshots of a quote field by field and gathers the differences as bits. Volumes go
 * through a truncating conversion first, prices are compared directly. The trade test takes the
 * change bits as input, so those must be computed first from the same pair of quotes.
 */
#include "feed/realtime/quote_change_mask.h"

namespace {

// Just below 2^63 (about 9.22e18), so that the casts below stay in range.
constexpr float kWholeLimit = 9.0e18f;

// Truncated towards zero; bytes off the wire that are no number count as 0
// and values beyond the integer range as its ends.
long long WholeVolume(float v) {
  // Only NaN differs from itself. It would fail both limit tests too and reach the cast, which is
  // undefined for it.
  if (!(v == v)) return 0;
  if (v >= kWholeLimit) return static_cast<long long>(kWholeLimit);
  if (v <= -kWholeLimit) return -static_cast<long long>(kWholeLimit);
  return static_cast<long long>(v);
}

// Volumes are compared as whole numbers, and not at all when the old one is 0.
bool VolumeChanged(float old, float fresh) {
  const long long oldWhole = WholeVolume(old);
  // 100.2 to 100.9 is no change (100 both times); an old 0.9 counts as 0 and reports nothing.
  return oldWhole != 0 && oldWhole != WholeVolume(fresh);
}

}  // namespace

DWORD QuoteChangeBits(const STKREAL& old, const STKREAL& fresh, bool depthWatched) {
  DWORD mask = 0;
  if (old.last != fresh.last) mask |= kChangeLast;
  if (VolumeChanged(old.currentVolume, fresh.currentVolume)) mask |= kChangeCurrentVolume;
  if (VolumeChanged(old.volume, fresh.volume)) mask |= kChangeVolume;
  if (old.prevClose != fresh.prevClose) mask |= kChangePrevClose;
  if (!depthWatched) return mask;
  if (old.bids[0].price != fresh.bids[0].price) mask |= kChangeBid1Price;
  if (old.asks[0].price != fresh.asks[0].price) mask |= kChangeAsk1Price;
  if (VolumeChanged(old.bids[0].volume, fresh.bids[0].volume)) mask |= kChangeBid1Volume;
  if (VolumeChanged(old.asks[0].volume, fresh.asks[0].volume)) mask |= kChangeAsk1Volume;
  // Level 0 has its own bits above; the deeper levels share one bit per side and kind.
  for (int level = 1; level < kDepthLevels; ++level) {
    if (old.bids[level].price != fresh.bids[level].price) mask |= kChangeBidPrices;
    if (old.asks[level].price != fresh.asks[level].price) mask |= kChangeAskPrices;
    if (VolumeChanged(old.bids[level].volume, fresh.bids[level].volume)) mask |= kChangeBidVolumes;
    if (VolumeChanged(old.asks[level].volume, fresh.asks[level].volume)) mask |= kChangeAskVolumes;
  }
  return mask;
}

DWORD QuoteTradeBits(const STKREAL& old, const STKREAL& fresh, DWORD changeBits, bool lastPriceTrades) {
  const bool traded = fresh.volume > old.volume || ((changeBits & kChangeLast) && lastPriceTrades);
  if (!traded) return 0;
  // The ask is tested first and wins if both tests hold. With old bid 10.00 and ask 10.02, a last
  // of 10.01 gets no side.
  if (fresh.last >= old.asks[0].price) return kChangeNewTrade | kChangeTradeAtAsk;
  if (old.bids[0].price >= fresh.last) return kChangeNewTrade | kChangeTradeAtBid;
  return kChangeNewTrade;
}
