// Where the tabs of a slanted tab strip lie between its two scroll buttons,
// given the width of each title. Tab i is width(i) + 4S + 8 wide (S the
// slope); the tab just before the first visible one shows as a sliver of S
// pixels at the left, and the last laid-out tab is cut off at the right when
// it does not fit. Titles are not limited in number here.
#pragma once

#include <vector>

#include "platform/win/winapi.h"

class TabStripLayout {
 public:
  // The width of each title, in the tab font.
  std::vector<int> widths;
  int slope = 4;
  int firstVisible = 0;  // the first tab laid out in full
  int visibleEnd = 0;    // one past the last tab laid out
  int active = 0;

  int Count() const { return static_cast<int>(widths.size()); }
  // Lays the tabs out from firstVisible - 1 between left (the left button's
  // right edge) and right (the right button's left edge), height high.
  void Layout(int left, int right, int height);
  // Tab i's rectangle as last laid out (only firstVisible - 1 ... visibleEnd - 1 are current).
  const RECT& TabRect(int i) const { return rects_[static_cast<size_t>(i)]; }
  bool IsSliver(int i) const { return i == firstVisible - 1; }
  // Whether tab i was laid out by the last layout (the sliver included).
  bool LaidOut(int i) const { return i >= 0 && i >= firstVisible - 1 && i < visibleEnd; }
  // The last laid-out tab is cut off, by the test with k: its title and k
  // slopes reach past the right button. False without titles, and when the
  // last title is the first visible one (the strip scrolls no further).
  bool LastCutOff(int k) const;
  // The laid-out tab under (x, y), or -1.
  int TabAt(int x, int y) const;
  // Makes firstVisible the first tab from which tab a, with its padding,
  // still fits before the right button (never more than a).
  void BringIntoView(int a);

 private:
  std::vector<RECT> rects_;
  int left_ = 0, right_ = 0;
};
