#include "shell/view/sorts.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "marketdata/instruments/markets.h"

namespace {

// A stable sort of [0, count): `before(a, b)` says a must come before b;
// equal elements keep their order.
template <typename T, typename Before>
void StableSort(T* items, int count, Before before) {
  if (count > 1) std::stable_sort(items, items + count, before);
}

const char* CodeOf(const STKITEM& row) {
  const TMarketData* market = MarketAt(row.market);
  if (!market || !market->names || row.index >= market->count) return nullptr;
  return market->names[row.index].code;
}

long NameKey(const STKITEM& row) { return row.market * 65536L + row.cls * 255L + 128; }

// The code's bytes up to its end (at most kCodeSize), first byte highest:
// two codes compare as their texts do.
uint64_t CodeNumber(const char* code) {
  static_assert(kCodeSize <= 8);
  uint64_t number = 0;
  for (int i = 0; i < kCodeSize && code[i]; ++i) number |= uint64_t{static_cast<unsigned char>(code[i])} << (56 - 8 * i);
  return number;
}

}  // namespace

void SortRowsByCode(TChildView*, STKITEM* rows, int count, int direction) {
  StableSort(rows, count, [&](const STKITEM& a, const STKITEM& b) {
    return direction ? a.order < b.order : a.order > b.order;
  });
}

void SortRowsByName(TChildView*, STKITEM* rows, int count, int direction) {
  // Each row's market key and code are looked up once, not at every
  // comparison, the code as one number that orders as the text does; rows
  // whose instrument is unknown go behind the known ones, order kept.
  struct Named {
    long key;
    uint64_t code;
    bool known;
    STKITEM row;
  };
  // Kept for the next call, so that a list of its usual size allocates once.
  static std::vector<Named> named;
  if (count < 2) return;
  if (named.size() < static_cast<size_t>(count)) named.resize(count);
  for (int i = 0; i < count; ++i) {
    const char* code = CodeOf(rows[i]);
    named[i] = {NameKey(rows[i]), code ? CodeNumber(code) : 0, code != nullptr, rows[i]};
  }
  const auto before = [direction](const Named& a, const Named& b) {
    if (!a.known || !b.known) return a.known && !b.known;
    if (a.key != b.key) return direction ? a.key < b.key : a.key > b.key;
    return direction ? a.code < b.code : a.code > b.code;
  };
  StableSort(named.data(), count, before);
  for (int i = 0; i < count; ++i) rows[i] = named[i].row;
}

void SortRowsByKey(TChildView*, STKITEM* rows, double* keys, int count, int direction) {
  struct Keyed {
    double key;
    STKITEM row;
  };
  // Kept for the next call, so that a list of its usual size allocates once.
  static std::vector<Keyed> pairs;
  if (count < 2) return;
  if (pairs.size() < static_cast<size_t>(count)) pairs.resize(count);
  for (int i = 0; i < count; ++i) pairs[i] = {keys[i], rows[i]};
  StableSort(pairs.data(), count, [&](const Keyed& a, const Keyed& b) { return direction ? a.key > b.key : a.key < b.key; });
  for (int i = 0; i < count; ++i) {
    keys[i] = pairs[i].key;
    rows[i] = pairs[i].row;
  }
}

void SortInstrumentsByKey(TChildView*, DWORD* instruments, double* keys, int count, int top, int direction) {
  for (int p = 0; p < top && p < count; ++p)
    for (int i = count - 1; i > p; --i)
      if (direction ? keys[i] > keys[i - 1] : keys[i] < keys[i - 1]) {
        std::swap(instruments[i], instruments[i - 1]);
        std::swap(keys[i], keys[i - 1]);
      }
}
