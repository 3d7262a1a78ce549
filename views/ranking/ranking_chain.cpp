/*
 * Keeps the fixed facts of each ranking kind in one table and turns answer records into ranking
 * keys. The lookups by kind all go through KindOf, so a kind outside the table yields 0 or -1
 * instead of failing. A record is decoded by ReadRankingRecord, its prices may be put into a quote
 * by StoreRecordPrices, and the key then comes from ChangeOfQuote for kind 1 or ValueOfRecord for
 * the rest. Nothing is remembered between calls.
 */
#include "views/ranking/ranking_chain.h"

#include <cstring>

#include "foundation/files/clamped_integer.h"

namespace {

constexpr int kKeyBytes = 3;
constexpr double kNoRecordHigh = -1e15;
constexpr double kNoRecordLow = 1e15;
constexpr double kDefaultVolumeRatio = 1.0;
constexpr double kLowestReference = 0.01;
constexpr double kHighestReference = 100000000.0;
constexpr double kAmountScale = 0.0001;
constexpr double kSignScale = 1000.0;

struct RankingKind {
  int kind;
  int sortField;
  int recordBytes;
  int next;
  int firstPanel;
  int secondPanel;
};
// Rows stand in chain order, each `next` naming the kind of the row below and 0 ending the chain.
// Record sizes are three key bytes plus four per float, so 11 means two floats.
constexpr RankingKind kKinds[kRankingKinds] = {
    {1, 11, 11, 6, 0, 3}, {6, 21, 11, 2, 1, 4}, {2, 20, 11, 3, 2, 5},
    {3, 12, 15, 4, 6, -1}, {4, 13, 11, 5, 7, -1}, {5, 8, 8, 0, 8, -1},
};

const RankingKind* KindOf(int kind) {
  for (const RankingKind& entry : kKinds)
    if (entry.kind == kind) return &entry;
  return nullptr;
}

// Ranking blocks by class, in slot order within each market.
constexpr int kRankedClasses[3] = {1, 2, 5};

}  // namespace

const RankingPanelEntry kRankingPanelTable[kRankingPanels] = {
    {"今日涨幅排名▲", 1, true, "%.2f"},    {"5分钟涨幅排名▲", 6, true, "%.2f"}, {"今日委比排名▲", 2, true, "%.3f"},
    {"今日跌幅排名▼", 1, false, "%.2f"},   {"5分钟跌幅排名▼", 6, false, "%.2f"}, {"今日委比排名▼", 2, false, "%.3f"},
    {"今日振幅排名▲", 3, true, "%.2f"},    {"今日量比排名▲", 4, true, "%.3f"},  {"今日总金额排名▲", 5, true, "%.2f"},
};

int RankingSortField(int kind) {
  const RankingKind* entry = KindOf(kind);
  return entry ? entry->sortField : 0;
}

int NextRankingKind(int kind) {
  const RankingKind* entry = KindOf(kind);
  return entry ? entry->next : 0;
}

int FirstPanelOfKind(int kind) {
  const RankingKind* entry = KindOf(kind);
  return entry ? entry->firstPanel : -1;
}

int SecondPanelOfKind(int kind) {
  const RankingKind* entry = KindOf(kind);
  return entry ? entry->secondPanel : -1;
}

// With 6 markets and 6 classes in market 0, slot 4 is market 1, class 2: 6 + 6 + 2 = 14.
int RankingBlockId(int slot, int marketCount, int classesOfMarket0) {
  if (slot < 0 || slot >= kRankingBlocks) return -1;
  const int market = slot / 3;
  return marketCount + market * classesOfMarket0 + kRankedClasses[slot % 3];
}

int RankingBlockSlot(int blockId, int marketCount, int classesOfMarket0) {
  for (int slot = 0; slot < kRankingBlocks; ++slot)
    if (RankingBlockId(slot, marketCount, classesOfMarket0) == blockId) return slot;
  return -1;
}

// The slot must be 0 to 5: it indexes the class table unchecked, so a -1 from RankingBlockSlot has
// to be filtered out first.
void RankingBlockRight(int slot, int& market, int& cls) {
  market = slot / 3;
  cls = kRankedClasses[slot % 3];
}

int RankingRecordBytes(int kind) {
  const RankingKind* entry = KindOf(kind);
  return entry ? entry->recordBytes : 0;
}

bool ReadRankingRecord(HANDLE file, int kind, RankingRecord& record) {
  const int size = RankingRecordBytes(kind);
  BYTE bytes[16];
  DWORD got = 0;
  if (size == 0 || !ReadFile(file, bytes, static_cast<DWORD>(size), &got, nullptr) || got != static_cast<DWORD>(size))
    return false;
  // Clearing first leaves the floats a shorter record lacks at 0.
  record = RankingRecord{};
  record.market = bytes[0];
  record.index = static_cast<WORD>(bytes[1] | (bytes[2] << 8));
  const int floats = (size - kKeyBytes) / static_cast<int>(sizeof(float));
  // The floats start at odd offset 3, hence the copy instead of a pointer cast.
  for (int i = 0; i < floats; ++i) std::memcpy(&record.values[i], bytes + kKeyBytes + i * sizeof(float), sizeof(float));
  return true;
}

double DefaultKeyOfKind(int kind, bool secondPass) {
  if (kind == 1) return secondPass ? kNoRecordLow : kNoRecordHigh;
  return kind == 4 ? kDefaultVolumeRatio : 0.0;
}

RankingValue ChangeOfQuote(const STKREAL& quote, bool secondPass) {
  RankingValue value{DefaultKeyOfKind(1, secondPass), 0};
  // Tested first so that a missing price is neutral; a falling price matches no branch and keeps
  // flags 0.
  if (quote.last == 0)
    value.flags = kValueNeutral;
  else if (quote.last > quote.prevClose)
    value.flags = kValueUp;
  else if (quote.last == quote.prevClose)
    value.flags = kValueFlat;
  if (quote.last != 0 && quote.prevClose != 0) {
    // Converted before subtracting so that a fall comes out negative: 97 against 100 gives -3.
    const long double last = quote.last;
    const long double reference = quote.prevClose;
    value.key = static_cast<double>((last - reference) / reference * 100);
  }
  return value;
}

DWORD SignFlags(double value) {
  // Changes smaller than 0.001 count as flat: 0.0004 scales to 0.4, which becomes 0.
  const long long scaled = ClampedInteger<long long>(value * kSignScale);
  if (scaled > 0) return kValueUp;
  return scaled == 0 ? kValueFlat : 0;
}

void StoreRecordPrices(int kind, const RankingRecord& record, STKREAL& quote) {
  // A price no DWORD holds (NaN, infinite, beyond 2^32) is no price.
  auto price = [](float v) { return v > 0 && v < 4294967296.0f ? static_cast<DWORD>(v) : 0u; };
  if (kind == 1) {
    quote.last = price(record.values[0]);
    quote.prevClose = price(record.values[1]);
  } else if (kind == 3) {
    quote.high = price(record.values[0]);
    quote.low = price(record.values[1]);
    quote.prevClose = price(record.values[2]);
  }
}

RankingValue ValueOfRecord(int kind, const RankingRecord& record, const STKREAL& quote, const MKCLASS* cls) {
  const long double a = record.values[0];
  const long double b = record.values[1];
  RankingValue value{DefaultKeyOfKind(kind, false), kValueNeutral};
  switch (kind) {
    case 6:
      // The divisor is tested as an integer, so 0.5 counts as zero and the key stays 0.
      if (ClampedInteger<long long>(record.values[1]) != 0) value.key = static_cast<double>((a - b) * 100 / b);
      value.flags = SignFlags(value.key);
      break;
    case 2:
      if (a + b > 0) value.key = static_cast<double>((a - b) * 100 / (a + b));
      value.flags = SignFlags(value.key);
      break;
    case 3:
      // Relies on StoreRecordPrices having run on this quote: a non-zero stored close means the
      // divisor is at least 1. High 220, low 180, close 200 give 20.
      if (quote.prevClose != 0) value.key = static_cast<double>((a - b) * 100 / record.values[2]);
      value.flags = kValueUp;
      break;
    case 4:
      if (cls && b > kLowestReference && b < kHighestReference)
        value.key = static_cast<double>(a * cls->minutesPerDay / b / (cls->elapsedMinute + 1));
      break;
    case 5:
      value.key = static_cast<double>(a * kAmountScale);
      break;
    default:
      break;
  }
  return value;
}
