// Placing and editing a figure with the mouse: the state machine of Click,
// Track, MoveBy and Finish, and the derived points each tool keeps.
#include <utility>

#include "techchart/lines/line.h"

void TLine::ComputeDerived() {
  const int x1 = anchors[0].x, y1 = anchors[0].y, x2 = anchors[1].x, y2 = anchors[1].y;
  switch (toolCode) {
    case 1: ExtendLine(x1, y1, x2, y2); break;
    case 2:
      derived[0] = anchors[0];
      derived[1] = anchors[1];
      break;
    case 3: MakeParallels(x1, y1, x2, y2); break;
    case 5: MakeGoldenLevels(); break;
    case 6: MakePercentLevels(); break;
    case 8: MakeBox(); break;
    case 9: MakeGannFan(x1, y1, x2, y2); break;
    case 12: MakeSpeedLines(x1, y1, x2, y2); break;
    case 13: MakeRegressionZone(); break;
    case 14: MakeRegressionChannel(); break;
    case 29: MakeComplexLevels(); break;
    default: break;
  }
}

namespace {

// Time and value of anchor i from its screen point, then back to the slot's centre.
void SnapAnchor(TLine& line, int i, bool onLine) {
  LINEPOINT& a = line.anchors[i];
  if (onLine)
    line.context.ScreenToAnchorOnLine(a, line.anchors[i == 0 ? 1 : 0]);
  else
    line.context.ScreenToAnchor(a, true);
  line.context.AnchorToScreen(a);
  a.state = 1;
}

// A whole figure's anchor after the move, from its screen point, changing
// only what moved: a figure pressed and released in place keeps its times and
// values exactly, also an anchor scrolled out of the window, which would
// otherwise land on the window's edge slot.
void MoveAnchor(const CLineContext& c, LINEPOINT& a) {
  LINEPOINT was = a;
  c.AnchorToScreen(was);
  LINEPOINT moved = a;
  if (!c.ScreenToAnchor(moved, true)) return;
  if (a.x != was.x) a.time = moved.time;
  if (a.y != was.y) a.value = moved.value;
}

}  // namespace

bool TLine::Click(int x, int y, HDC dc) {
  if (!context.timeCount) return true;
  if (state == 0) {
    if (current >= anchorCount) current = 0;
    // The rubber band is on the screen only once the mouse has moved.
    if (current > 0 && anchors[current].state == 2) Erase(dc, false);
    LINEPOINT& a = anchors[current];
    a.x = x;
    a.y = y;
    const bool last = current == static_cast<DWORD>(anchorCount - 1);
    if (last && current > 0 && IsStraightLineTool())
      context.ScreenToAnchorOnLine(a, anchors[current - 1]);
    else
      context.ScreenToAnchor(a, true);
    context.AnchorToScreen(a);
    a.state = 1;
    ++current;
    if (current == anchorCount) {
      if (toolCode == 5) std::swap(anchors[0], anchors[1]);
      if (toolCode == kToolText && (!gLineTextEditor || !gLineTextEditor(*this))) return false;
      Finish(dc);
      current = 0;
    }
    return true;
  }
  if (state == 1) {
    if (current < kLineBody) {
      if (IsMark()) dragX = x, dragY = y;
      if (current < anchorCount) anchors[current].state = 2;
      dragMode = 1;
    } else {
      dragX = x;
      dragY = y;
      dragMode = 2;
    }
    state = 2;
    Erase(dc, hot != 0);
    DrawShape(dc, false);
    return true;
  }
  Erase(dc, false);
  if (dragMode == 2 || IsMark()) {
    MoveBy(x, y);
    for (int i = 0; i < anchorCount; ++i) {
      MoveAnchor(context, anchors[i]);
      context.AnchorToScreen(anchors[i]);
      anchors[i].state = 1;
    }
  } else if (current < anchorCount) {
    anchors[current].x = x;
    anchors[current].y = y;
    SnapAnchor(*this, static_cast<int>(current), IsStraightLineTool() && anchorCount == 2);
  }
  Finish(dc);
  current = 0;
  dragMode = 0;
  return true;
}

void TLine::Track(int x, int y, HDC dc) {
  if (state == 2 && dragMode == 2) {
    Erase(dc, false);
    MoveBy(x, y);
  } else if ((state == 0 || dragMode == 1) && current < anchorCount) {
    LINEPOINT& a = anchors[current];
    if (a.state == 2) Erase(dc, false);
    a.state = 2;
    a.x = x;
    a.y = y;
  }
  switch (toolCode) {
    case 1: case 2: case 8: case 9: case 12: ComputeDerived(); break;
    case 3: case 13: case 14:
      if (dragMode != 0) ComputeDerived();
      break;
    default: break;
  }
  DrawShape(dc, false);
}

void TLine::MoveBy(int x, int y) {
  for (int i = 0; i < anchorCount; ++i) {
    anchors[i].x += x - dragX;
    anchors[i].y += y - dragY;
  }
  dragX = x;
  dragY = y;
}

void TLine::Finish(HDC dc) {
  ComputeDerived();
  state = 1;
  if (hot) DrawShape(dc, true);
}
