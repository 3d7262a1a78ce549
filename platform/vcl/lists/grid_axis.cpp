/*
 * Finds where cells lie along one direction by adding up sizes on each call, so a changed size or
 * `first` takes effect at once. Placing and hit testing walk the fixed cells and then jump to
 * `first`, while MaxFirst and FirstShowing walk back from a cell to find the `first` that shows
 * it. None of these store their result, and Resize changes the sizes alone, so the caller keeps
 * `first`, `fixed` and `current` within the count.
 */
#include "platform/vcl/lists/grid_axis.h"

#include <algorithm>

namespace platform::vcl {

int GridAxis::FixedExtent() const {
  int pos = 0;
  for (int i = 0; i < fixed && i < Count(); ++i) pos += Size(i) + fixedLine;
  return pos;
}

int GridAxis::Start(int i, int extent) const {
  if (i < 0 || i >= Count()) return -1;
  int pos = 0;
  if (i < fixed) {
    for (int j = 0; j < i; ++j) pos += Size(j) + fixedLine;
    return pos < extent ? pos : -1;
  }
  if (i < first) return -1;
  pos = FixedExtent();
  for (int j = first; j < i && pos < extent; ++j) pos += Size(j) + line;
  return pos < extent ? pos : -1;
}

int GridAxis::IndexAt(int pos, int extent) const {
  if (pos < 0 || pos >= extent) return -1;
  int at = 0;
  for (int i = 0; i < fixed && i < Count(); ++i) {
    at += Size(i) + fixedLine;
    if (pos < at) return i;
  }
  for (int i = first; i < Count() && at < extent; ++i) {
    at += Size(i) + line;
    if (pos < at) return i;
  }
  return -1;
}

int GridAxis::FullyVisible(int extent) const {
  int pos = FixedExtent(), n = 0;
  // A cell counts as whole even when its line falls outside: with 20 fixed pixels, sizes of 40 and
  // a line of 1, an extent of 101 holds two.
  for (int i = first; i < Count() && pos + Size(i) <= extent; ++i, ++n) pos += Size(i) + line;
  return n;
}

int GridAxis::MaxFirst(int extent) const {
  int last = Count() - 1;
  if (last < fixed) return fixed;
  int room = extent - FixedExtent();
  int f = last, total = Size(last);
  while (f - 1 >= fixed && total + line + Size(f - 1) <= room) total += line + Size(--f);
  return f;
}

int GridAxis::FirstShowing(int i, int from, int extent) const {
  if (i < fixed || i >= Count()) return from;
  if (i <= from) return i;
  int room = extent - FixedExtent();
  int pos = 0;
  for (int j = from; j < i && pos <= room; ++j) pos += Size(j) + line;
  if (pos + Size(i) <= room) return from;
  int f = i, total = Size(i);
  while (f - 1 >= from && total + line + Size(f - 1) <= room) total += line + Size(--f);
  return f;
}

int GridAxis::PageCells(int extent) const { return std::max(FullyVisible(extent), 1); }

std::vector<PlacedCell> GridAxis::InView(int extent) const {
  std::vector<PlacedCell> placed;
  int pos = 0;
  for (int i = 0; i < fixed && i < Count() && pos < extent; ++i) {
    placed.push_back(PlacedCell{i, pos});
    pos += Size(i) + fixedLine;
  }
  for (int i = first; i < Count() && pos < extent; ++i) {
    placed.push_back(PlacedCell{i, pos});
    pos += Size(i) + line;
  }
  return placed;
}

void GridAxis::Resize(int count) { sizes.resize(static_cast<size_t>(std::max(count, 0)), defaultSize); }

}  // namespace platform::vcl
