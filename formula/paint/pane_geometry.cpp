/*
 * Turns a distance from a pane's base edge into a row, and draws rectangles given by two corners
 * in either order.
 */
#include "formula/language/indicator.h"

int PaneY(int mode, const RECT& pane, int distance) {
  return mode == 0 ? pane.bottom - distance : pane.top + kPaneTitleHeight + distance;
}

namespace {

RECT CornerRect(int x1, int y1, int x2, int y2) {
  RECT r{};
  r.left = x1 < x2 ? x1 : x2;
  r.right = x1 < x2 ? x2 : x1;
  if (y2 >= y1) {
    r.top = y1;
    r.bottom = y2;
  } else {
    // Row y1 is covered and row y2 left out in both directions: y1 = 10, y2 = 5 gives rows 6 to
    // 10.
    r.top = y2 + 1;
    r.bottom = y1 + 1;
  }
  return r;
}

}  // namespace

void FillCornerRect(HDC dc, int x1, int y1, int x2, int y2, HBRUSH brush) {
  const RECT r = CornerRect(x1, y1, x2, y2);
  FillRect(dc, &r, brush);
}

void FrameCornerRect(HDC dc, int x1, int y1, int x2, int y2, HBRUSH brush) {
  const RECT r = CornerRect(x1, y1, x2, y2);
  FrameRect(dc, &r, brush);
}
