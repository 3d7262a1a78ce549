#include "shell/view/sorts.h"

#include <cstring>
#include <utility>

#include "marketdata/markets.h"

namespace {

// Bidirectional bubble sort over [0, count): `after(a, b)` says a must come
// after b; equal neighbours never swap.
template <typename After, typename Swap>
void CocktailSort(int count, After after, Swap swap) {
  int low = 0;
  int high = count - 1;
  while (low < high) {
    int last = low;
    for (int i = low; i < high; ++i)
      if (after(i, i + 1)) {
        swap(i, i + 1);
        last = i;
      }
    high = last;
    last = high;
    for (int i = high; i > low; --i)
      if (after(i - 1, i)) {
        swap(i - 1, i);
        last = i;
      }
    low = last;
  }
}

const char* CodeOf(const STKITEM& row) {
  const TMarketData* market = MarketAt(row.market);
  if (!market || !market->names || row.index >= market->count) return nullptr;
  return market->names[row.index].code;
}

long NameKey(const STKITEM& row) { return row.market * 65536L + row.cls * 255L + 128; }

}  // namespace

void SortRowsByCode(TChildView*, STKITEM* rows, int count, int direction) {
  CocktailSort(
      count,
      [&](int a, int b) { return direction ? rows[a].order > rows[b].order : rows[a].order < rows[b].order; },
      [&](int a, int b) { std::swap(rows[a], rows[b]); });
}

void SortRowsByName(TChildView*, STKITEM* rows, int count, int direction) {
  // Unknown instruments are moved behind the known ones first, order kept,
  // so that the comparison below always has two codes.
  int known = 0;
  for (int i = 0; i < count; ++i) {
    if (!CodeOf(rows[i])) continue;
    const STKITEM row = rows[i];
    std::memmove(&rows[known + 1], &rows[known], sizeof(STKITEM) * (i - known));
    rows[known++] = row;
  }
  CocktailSort(
      known,
      [&](int a, int b) {
        const int byCode = std::strcmp(CodeOf(rows[b]), CodeOf(rows[a]));
        const long key1 = NameKey(rows[a]);
        const long key2 = NameKey(rows[b]) + (byCode > 0) - (byCode < 0);
        return direction ? key1 > key2 : key1 < key2;
      },
      [&](int a, int b) { std::swap(rows[a], rows[b]); });
}

void SortRowsByKey(TChildView*, STKITEM* rows, double* keys, int count, int direction) {
  const auto first = [&](int i, int j) { return direction ? keys[i] > keys[j] : keys[i] < keys[j]; };
  const auto swap = [&](int i, int j) {
    std::swap(rows[i], rows[j]);
    std::swap(keys[i], keys[j]);
  };
  for (int gap = count / 2; gap >= 1; gap /= 2)
    for (int start = 0; start < gap; ++start)
      for (int i = start + gap; i < count; i += gap)
        if (first(i, i - gap)) swap(i, i - gap);
  CocktailSort(count, [&](int a, int b) { return first(b, a); }, swap);
}

void SortInstrumentsByKey(TChildView*, DWORD* instruments, double* keys, int count, int top, int direction) {
  for (int p = 0; p < top && p < count; ++p)
    for (int i = count - 1; i > p; --i)
      if (direction ? keys[i] > keys[i - 1] : keys[i] < keys[i - 1]) {
        std::swap(instruments[i], instruments[i - 1]);
        std::swap(keys[i], keys[i - 1]);
      }
}
