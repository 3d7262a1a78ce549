/*
 * Layout turns title widths into rectangles running rightwards from firstVisible and records where
 * it stopped in visibleEnd. The queries read that last result, so Layout must run again after
 * widths, slope or firstVisible change.
 */
#include "controls/custom/tab_strip_layout.h"

#include <algorithm>

namespace {

constexpr int kTabPadding = 8;

}  // namespace

void TabStripLayout::Layout(int left, int right, int height) {
  left_ = left;
  right_ = right;
  rects_.resize(widths.size());
  visibleEnd = Count();
  for (int i = std::max(firstVisible - 1, 0); i < Count(); ++i) {
    RECT& r = rects_[static_cast<size_t>(i)];
    if (IsSliver(i)) {
      r = RECT{left, 0, left + slope, height};
      continue;
    }
    r.left = i == firstVisible ? left + slope : rects_[static_cast<size_t>(i - 1)].right;
    // With slope 4 and left 12, a title of 40 runs from 16 to 16 + 40 + 16 + 8 = 80.
    r.right = r.left + widths[static_cast<size_t>(i)] + 4 * slope + kTabPadding;
    r.top = 0;
    r.bottom = height;
    if (r.right > right - slope) {
      r.right = right - slope;
      visibleEnd = i + 1;
      return;
    }
  }
}

bool TabStripLayout::LastCutOff(int k) const {
  int e = visibleEnd - 1;
  if (e < 0 || e >= Count() || firstVisible >= Count() - 1 || !LaidOut(e)) return false;
  return TabRect(e).left + widths[static_cast<size_t>(e)] + k * slope > right_;
}

int TabStripLayout::TabAt(int x, int y) const {
  for (int i = std::max(firstVisible - 1, 0); i < std::min(visibleEnd, Count()); ++i) {
    const RECT& r = TabRect(i);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

void TabStripLayout::BringIntoView(int a) {
  // Two slopes are reserved, matching the one Layout leaves at each end.
  int x = right_ - 2 * slope;
  int j = a;
  while (j >= 0) {
    x -= widths[static_cast<size_t>(j)] + 4 * slope + kTabPadding;
    if (x < left_) break;
    --j;
  }
  // When even tab a doesn't fit, j is still a, and the minimum keeps the result at a.
  firstVisible = std::min(j + 1, a);
}
