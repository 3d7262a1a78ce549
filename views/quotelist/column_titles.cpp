/*
 * Finds the caption of a quote column. Two fields take their wording from a pair chosen by kind of
 * market, and other ids are looked up in the shared title table. One entry point picks the pair
 * from a scheme number, the other from the block on show, and both end in the same lookup.
 */
#include "views/quotelist/column_titles.h"

#include "shell/view/quote_fields.h"
#include "views/quotelist/column_schemes.h"

namespace {

constexpr int kFieldPrevClose = 2;
constexpr int kFieldAmount = 8;
constexpr int kTypeFutures = 2;
constexpr int kTypeInterest = 7;

struct Pair {
  const char* prevClose;
  const char* amount;
};
constexpr Pair kFutures{"昨结算", "持仓量"};
constexpr Pair kInterest{"昨收", "持仓量"};
constexpr Pair kStocks{"昨收", "成交金额"};
constexpr Pair kMixed{"昨收/昨结", "额/仓"};

const char* Pick(int field, const Pair& pair) {
  if (field == kFieldPrevClose) return pair.prevClose;
  if (field == kFieldAmount) return pair.amount;
  // The range test keeps an id such as kNoSchemeField (255) from reading past the title table.
  return field >= 0 && field < kQuoteFieldCount ? QuoteColumnTitles[field] : "";
}

}  // namespace

const char* SchemeColumnTitle(int field, int scheme) {
  switch (scheme) {
    case 0: return Pick(field, kFutures);
    case 5: return Pick(field, kInterest);
    case kSchemeMixedBlocks: return Pick(field, kMixed);
    default: return Pick(field, kStocks);
  }
}

const char* HeaderColumnTitle(int field, const BLOCKINFO* block) {
  const int type = BlockMarketType(block);
  if (type == kTypeFutures) return Pick(field, kFutures);
  if (type == kTypeInterest) return Pick(field, kInterest);
  // The null test comes first because origin is read through the pointer; without a block the
  // stock pair is used.
  if (!block || block->origin < kBlockPreset) return Pick(field, kStocks);
  return Pick(field, kMixed);
}
