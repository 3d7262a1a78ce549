// The XP look of tab and page controls: white tabs with rounded top corners
// over a grey-framed white page, an orange and yellow top edge on the
// selected tab and on the tab under the pointer, and the frame's right and
// bottom edges shaded from the parent's colour.
#pragma once

#include <vector>

#include "platform/vcl/vcl.h"

// One channel c moved toward t by n/d: c + n(t - c)/d when c <= t, but
// t + n(c - t)/d when c > t (so from above it moves from t, not from c).
// Integer division truncates.
int Shade(int c, int t, int n, int d);
// Shade on each channel of parent toward target.
COLORREF ShadeColour(COLORREF parent, COLORREF target, int n, int d);

struct XPTabsLook {
  int width = 0;
  int height = 0;
  COLORREF parent = 0;            // the parent control's colour
  std::vector<RECT> tabs;         // each tab's rectangle, as the control reports it
  std::vector<AnsiString> captions;
  int selected = -1;              // -1: no tab is drawn selected
  POINT pointer{-1, -1};          // client coordinates
  HFONT font = nullptr;
  COLORREF text = 0;
};

// Draws the whole control on dc; the frame starts at the first tab's bottom.
void DrawXPTabs(HDC dc, const XPTabsLook& look);
