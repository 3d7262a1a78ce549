/*
 * Walks the members and the answer file in step, storing each matching record's prices before
 * computing the key from them.
 */
#include "views/ranking/ranking_pass.h"

#include <cmath>

#include "marketdata/instruments/markets.h"
#include "marketdata/instruments/stkptr.h"
#include "views/ranking/ranking_chain.h"

STKREAL* MemberQuote(DWORD packed) {
  const STKPTR s = STKPTR::FromPacked(packed);
  TMarketData* market = MarketAt(s.market);
  return market && market->quotes && s.index < market->capacity ? &market->quotes[s.index] : nullptr;
}

void ReadRankingPass(HANDLE file, int kind, bool secondPass, const DWORD* members, int count, double* keys,
                     const MKCLASS* cls) {
  static const STKREAL kNoQuote{};
  bool more = true;
  for (int i = 0; i < count; ++i) {
    keys[i] = DefaultKeyOfKind(kind, secondPass);
    RankingRecord record{};
    // A record is consumed even when it names another instrument, so later members stay aligned
    // with theirs.
    if (more) more = ReadRankingRecord(file, kind, record);
    const STKPTR member = STKPTR::FromPacked(members[i]);
    if (!more || record.market != member.market || record.index != member.index) continue;
    STKREAL* quote = MemberQuote(members[i]);
    // Must precede the key: kinds 1 and 3 read the prices back from the quote.
    if (quote) StoreRecordPrices(kind, record, *quote);
    const double key = kind == 1 ? (quote ? ChangeOfQuote(*quote, secondPass).key : keys[i])
                                 : ValueOfRecord(kind, record, quote ? *quote : kNoQuote, cls).key;
    // A NaN or infinite key would upset sorting, so the default stays.
    if (std::isfinite(key)) keys[i] = key;
  }
}
