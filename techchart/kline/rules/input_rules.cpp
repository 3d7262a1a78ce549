/*
 * Turns key and mouse input into slots, zoom levels, pane borders and tip positions, working on
 * plain values with no state of its own.
 */
#include "techchart/kline/rules/input_rules.h"

#include <algorithm>

int ScrollStep(int fitting, bool ctrl) {
  if (ctrl) return fitting > 6 ? fitting - 5 : 1;
  return fitting > 2 ? fitting / 2 : 1;
}

int FollowStart(const SlotWindow& w) {
  const double pitch = w.SlotWidth();
  // Unlike SlotWindow::First, this ignores firstBar, so it gives the following position even while
  // the window is scrolled back.
  const int f93 = pitch > 0 ? static_cast<int>((w.chartWidth - w.axis.width) * kNewestSlotShare / pitch) : 0;
  return f93 < w.timeCount ? w.timeCount - f93 : 0;
}

int ZoomForSlotWidth(double pixelsPerSlot) {
  // Tries the widest level first: 6.5 pixels per slot rejects level 17 (pitch 7) and takes level
  // 16 (pitch 6).
  for (int z = kZoomLevels - 1; z >= 0; --z)
    if (ZoomBarWidth(z) + ZoomGap(z) <= pixelsPerSlot) return z;
  return 0;
}

bool InBorderZone(const RECT& pane, int g, int count, int y) {
  return (g != 0 && y < pane.top + 2) || (g + 1 < count && y >= pane.bottom - 1);
}

// The first pane has no border above it, however low it is.
int BorderBelow(const RECT& pane, int g, int y) { return g > 0 && y < pane.top + 4 ? g : g + 1; }

void HoverInterval(const PACKTIME* times, int slot, int last, double pitch, bool daily, PACKTIME& start,
                   PACKTIME& end) {
  // A pitch of 1 covers three slots either side, a pitch of 6 just the one.
  const int n = pitch > 0 ? static_cast<int>(3.0 / pitch) : 0;
  const int lo = slot <= n ? 0 : slot - n;
  const int hi = std::min(slot + n, last);
  PACKTIME unused;
  MarkerInterval(times, lo, daily, start, unused);
  MarkerInterval(times, hi, daily, unused, end);
}

DWORD DateKey(PACKTIME t) { return PackYear(t) * 10000 + PackMonth(t) * 100 + PackDay(t); }

POINT PlaceChartTip(POINT mouse, SIZE size, const RECT& frame) {
  POINT at{mouse.x, mouse.y + 21};
  // Flipping leaves the tip's bottom one pixel above the mouse, unless its top is held at 0.
  if (at.y + size.cy > frame.bottom) at.y = std::max<LONG>(0, at.y - size.cy - 22);
  if (at.x + size.cx > frame.right) at.x = std::max<LONG>(0, at.x - size.cx);
  return at;
}
