// Straight-line tools: the line through two points, the segment, three
// parallels, the rectangle, horizontal, vertical and 45-degree lines.
#include <algorithm>
#include <cmath>

#include "foundation/drawing/segment_hit.h"
#include "techchart/lines/line_figures.h"

int TruncPixels(double v) {
  constexpr double kFar = 1 << 20;
  if (std::isnan(v)) return 0;
  // The clamp comes before the cast because converting a double outside int's range is undefined;
  // NaN is caught above since clamp would pass it on. 7.9 gives 7 and -7.9 gives -7.
  return static_cast<int>(std::clamp(v, -kFar, kFar));
}

bool NearSegment(POINT p, int ax, int ay, int bx, int by) {
  return IsPointNearSegment(p, POINT{ax, ay}, POINT{bx, by});
}

bool NearSegment(POINT p, const LINEPOINT& a, const LINEPOINT& b) { return NearSegment(p, a.x, a.y, b.x, b.y); }

namespace {

void SetXY(LINEPOINT& p, int x, int y) {
  p.x = x;
  p.y = y;
}

// One end of the line through (x1, y1), (x2, y2) at the vertical edge, cut at
// the top or bottom when it leaves the plot there.
void EdgeEnd(const CLineContext& c, int x1, int y1, int x2, int y2, int edge, LINEPOINT& out) {
  // Needs x1 != x2, and y1 != y2 for the cut below; the callers handle level and upright lines
  // first. Points (100, 100) and (200, 150) reach edge 0 at row 50; with top 60 the end becomes
  // (20, 60).
  int y = TruncPixels(y2 - static_cast<double>(y2 - y1) * (x2 - edge) / (x2 - x1));
  if (y >= c.top && y <= c.bottom) return SetXY(out, edge, y);
  y = y > c.bottom ? c.bottom : c.top;
  SetXY(out, TruncPixels(x2 - static_cast<double>(x2 - x1) * (y2 - y) / (y2 - y1)), y);
}

}  // namespace

void TLine::ExtendLine(int x1, int y1, int x2, int y2) {
  const CLineContext& c = context;
  // Tested before the upright case, so two identical points give a horizontal line.
  if (y1 == y2) {
    SetXY(derived[0], c.left, y1);
    SetXY(derived[1], c.right, y1);
    return;
  }
  if (x1 == x2) {
    SetXY(derived[0], x1, c.top);
    SetXY(derived[1], x1, c.bottom);
    return;
  }
  EdgeEnd(c, x1, y1, x2, y2, c.left, derived[0]);
  EdgeEnd(c, x1, y1, x2, y2, c.right, derived[1]);
}

// Puts the main line in derived[4] and [5], and copies shifted by -d and +d rows in 0-1 and 2-3.
// The shifts make the copies pass through (x2, y1) and (x1, y2), the points the cuts below start
// from.
void TLine::MakeParallels(int x1, int y1, int x2, int y2) {
  const CLineContext& c = context;
  const int d = y2 - y1;
  // A level or upright main line has no usable slope, so all three lines are laid on top of each
  // other across the plot.
  if (d == 0 || x1 == x2) {
    for (int i = 0; i < 6; i += 2) {
      if (d == 0) {
        SetXY(derived[i], c.left, y1);
        SetXY(derived[i + 1], c.right, y1);
      } else {
        SetXY(derived[i], x1, c.top);
        SetXY(derived[i + 1], x1, c.bottom);
      }
    }
    return;
  }
  EdgeEnd(c, x1, y1, x2, y2, c.left, derived[4]);
  EdgeEnd(c, x1, y1, x2, y2, c.right, derived[5]);
  int index = 0;
  for (int edge : {c.left, c.right}) {
    // The main line's uncut y at this edge, by ExtendLine's very rule: a slope
    // divided first would round some rows one off the main line's end.
    const int mainY = TruncPixels(y2 - static_cast<double>(y2 - y1) * (x2 - edge) / (x2 - x1));
    for (int line = 0; line < 2; ++line) {
      // index is 0 at the left edge and 1 at the right, so each pair holds a left end and then a
      // right end.
      LINEPOINT& p = derived[line * 2 + index];
      const int y = line == 0 ? mainY - d : mainY + d;
      if (y >= c.top && y <= c.bottom) {
        SetXY(p, edge, y);
        continue;
      }
      const int cut = y > c.bottom ? c.bottom : c.top;
      // Solves each copy for x at the cut row from its known point. For (100, 100) and (200, 150)
      // the upper copy meets edge 0 at row 0; with top 20 it is cut at x = 200 - 100 * 80 / 50 =
      // 40.
      const int x = line == 0 ? TruncPixels(x2 - static_cast<double>(x2 - x1) * (y1 - cut) / (y2 - y1))
                              : TruncPixels(x1 - static_cast<double>(x2 - x1) * (y2 - cut) / (y2 - y1));
      SetXY(p, x, cut);
    }
    ++index;
  }
}

// The corners go round the box, so neighbouring derived points, with the last joined to the first,
// are its sides.
void TLine::MakeBox() {
  derived[0] = anchors[0];
  SetXY(derived[1], anchors[1].x, anchors[0].y);
  derived[2] = anchors[1];
  SetXY(derived[3], anchors[0].x, anchors[1].y);
}

void DrawStraightFigure(TLine& line, HDC dc) {
  const CLineContext& c = line.context;
  const LINEPOINT* d = line.derived;
  const int x1 = line.anchors[0].x, y1 = line.anchors[0].y;
  auto solid = [&](int ax, int ay, int bx, int by) {
    LINEPOINT a, b;
    SetXY(a, ax, ay);
    SetXY(b, bx, by);
    line.DrawSolidLineAt(a, b, dc, false);
  };
  switch (line.toolCode) {
    case 1:
    case 2: line.DrawSolidLine(d[0], d[1], dc, false); break;
    case 3:
      line.DrawSolidLine(d[4], d[5], dc, false);
      line.DrawSolidLine(d[0], d[1], dc, false);
      line.DrawSolidLine(d[2], d[3], dc, false);
      break;
    case 8:
      if (d[0].x >= c.left && d[0].y >= c.top && d[1].x < c.right && y1 < c.bottom) {
        line.DrawSolidLine(d[0], d[1], dc, false);
        line.DrawSolidLine(d[1], d[2], dc, false);
        line.DrawSolidLine(d[2], d[3], dc, false);
        line.DrawSolidLine(d[3], d[0], dc, false);
      }
      break;
    case 24:
      if (c.top <= y1 && y1 < c.bottom) solid(c.left, y1, c.right, y1);
      break;
    case 25:
      if (c.left <= x1 && x1 < c.right) solid(x1, c.top, x1, c.bottom);
      break;
    case 26:
    case 27:
      if (c.left <= x1 && x1 < c.right && c.top <= y1 && y1 < c.bottom) {
        // The room to the nearer border limits both directions, which keeps the stroke at 45
        // degrees. From (250, 80) with right 300 and top 0, tool 26 has m = 50 and ends at (300,
        // 30).
        const int m = std::min(c.right - x1, line.toolCode == 26 ? y1 - c.top : c.bottom - y1);
        solid(x1, y1, x1 + m, line.toolCode == 26 ? y1 - m : y1 + m);
      }
      break;
    default: break;
  }
}

bool HitStraightFigure(const TLine& line, POINT p) {
  const CLineContext& c = line.context;
  const LINEPOINT* d = line.derived;
  const int x1 = line.anchors[0].x, y1 = line.anchors[0].y;
  switch (line.toolCode) {
    case 1:
    case 2: return NearSegment(p, d[0], d[1]);
    case 3: return NearSegment(p, d[4], d[5]) || NearSegment(p, d[0], d[1]) || NearSegment(p, d[2], d[3]);
    case 8:
      return NearSegment(p, d[0], d[1]) || NearSegment(p, d[1], d[2]) || NearSegment(p, d[2], d[3]) ||
             NearSegment(p, d[0], d[3]);
    // The horizontal and vertical tools are drawn from anchor 0, not from derived, so the hit test
    // reads the anchor as well.
    case 24: return std::abs(p.y - y1) <= 2 && c.left <= p.x && p.x <= c.right;
    case 25: return std::abs(p.x - x1) <= 2 && c.top <= p.y && p.y <= c.bottom;
    // No end point is stored for the 45-degree tools, so the test uses a fixed run of 10000 pixels
    // both ways; unlike the drawn stroke it is not cut at the plot.
    case 26: return NearSegment(p, x1, y1, x1 + 10000, y1 - 10000);
    case 27: return NearSegment(p, x1, y1, x1 + 10000, y1 + 10000);
    default: return false;
  }
}
