#include "foundation/containers/bar_search.h"

namespace {

// Binary search over `count` ascending keys read through keyAt. Stops early
// when the key falls strictly between two neighbours.
template <typename KeyAt>
int SearchSorted(int count, DWORD key, KeyAt keyAt) {
  if (count <= 0 || key < keyAt(0) || key > keyAt(count - 1)) return -1;
  int low = 0;
  int high = count - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const DWORD value = keyAt(middle);
    if (key == value) return middle;
    if (key < value) {
      if (middle > 0 && key > keyAt(middle - 1)) return -1;
      high = middle - 1;
    } else {
      if (middle + 1 < count && key < keyAt(middle + 1)) return -1;
      low = middle + 1;
    }
  }
  return -1;
}

}  // namespace

int FindBarByTime(const BARDATA* bars, int count, PACKTIME time) {
  return SearchSorted(count, time, [bars](int i) { return bars[i].time; });
}

int FindUIntSorted(const DWORD* values, int count, DWORD key) {
  return SearchSorted(count, key, [values](int i) { return values[i]; });
}
