// The integrated ranking's six server rankings: which panels each kind
// fills, the sort field it asks for, its answer records, the chain from kind
// to kind, the six category blocks it ranks and the value of one member.
#pragma once

#include "marketdata/instruments/mkinfo.h"
#include "marketdata/instruments/stkreal.h"
#include "platform/win/winapi.h"

constexpr int kRankingPanels = 9;
constexpr int kRankingKinds = 6;
constexpr int kRankingBlocks = 6;
constexpr int kRankingTitleSize = 20;

// Value-flag bits of a ranked entry: the price group and the value group.
constexpr DWORD kPriceUp = 0x20;
constexpr DWORD kPriceFlat = 0x80;
constexpr DWORD kPriceMissing = 0x40;
constexpr DWORD kValueUp = 0x02;
constexpr DWORD kValueFlat = 0x08;
constexpr DWORD kValueNeutral = 0x04;

struct RankingPanelEntry {
  char title[kRankingTitleSize];
  int kind;
  bool descending;
  const char* valueFormat;
};
extern const RankingPanelEntry kRankingPanelTable[kRankingPanels];

// The quote field a kind is sorted by (1: 11, 6: 21, 2: 20, 3: 12, 4: 13,
// 5: 8); 0 for a kind outside 1-6.
int RankingSortField(int kind);
// The kind asked after `kind`; 0 after 5, the end of the chain.
int NextRankingKind(int kind);
// The panel a kind fills first, and the panel of its ascending second pass
// (kinds 1, 6, 2) or -1.
int FirstPanelOfKind(int kind);
int SecondPanelOfKind(int kind);

// The six ranking blocks, in order: the class blocks of classes 1, 2 and 5
// of markets 0 and 1, with `marketCount` markets and `classesOfMarket0`
// classes in market 0. The slot of a block id, or -1.
int RankingBlockSlot(int blockId, int marketCount, int classesOfMarket0);
int RankingBlockId(int slot, int marketCount, int classesOfMarket0);
// The (market, class) whose right the slot's block needs.
void RankingBlockRight(int slot, int& market, int& cls);

// One answer record: the instrument key and up to three floats.
struct RankingRecord {
  BYTE market;
  WORD index;
  float values[3];
};
// The record's bytes for a kind (11, 15 or 8); 0 outside 1-6.
int RankingRecordBytes(int kind);
// The next whole record of the kind; false at the end of the file.
bool ReadRankingRecord(HANDLE file, int kind, RankingRecord& record);

// A member's ranking key, with the value flags it takes.
struct RankingValue {
  double key;
  DWORD flags;
};
// The default key of a member without a record, for the kind's first pass
// (kind 1 descending: -1e15; its second pass: +1e15; kind 4: 1.0; else 0).
double DefaultKeyOfKind(int kind, bool secondPass);
// Kind 1 from a quote record: the change in percent when last price and
// previous close are both non-zero, else the pass's default; the flags follow
// the price against the previous close.
RankingValue ChangeOfQuote(const STKREAL& quote, bool secondPass);
// The value of a member from its record for kinds 2-6 (kind 1 and 3 records
// are written into the quote record first by the caller). `cls` is the
// class record for kind 4, `quote` the member's quote record for kind 3.
RankingValue ValueOfRecord(int kind, const RankingRecord& record, const STKREAL& quote, const MKCLASS* cls);
// Writes a kind-1 or kind-3 record into the member's quote record (prices
// truncated to unsigned integers).
void StoreRecordPrices(int kind, const RankingRecord& record, STKREAL& quote);
// The value flags of a kind-6 or kind-2 value.
DWORD SignFlags(double value);
