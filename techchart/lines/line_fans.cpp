// Fan tools: the nine-ray fan and the three speed-resistance rays from
// anchor 0; derived 2i is ray i's start (anchor 0), 2i + 1 its end on the plot's edge.
#include <cstdlib>

#include "techchart/lines/line_figures.h"

namespace {

// Sets pixels only; the time, value and state of the derived points are left as they were.
void Ray(TLine& line, int i, int x1, int y1, int x, int y) {
  line.derived[2 * i].x = x1;
  line.derived[2 * i].y = y1;
  line.derived[2 * i + 1].x = x;
  line.derived[2 * i + 1].y = y;
}

int RayCount(const TLine& line) { return line.toolCode == 9 ? 9 : line.toolCode == 12 ? 3 : 0; }

}  // namespace

// Rays 0 to 4 cross the height of anchor 1 at growing fractions of the horizontal distance, and
// rays 5 to 8 cross its x at fractions of the height. A drag to the left returns early and keeps
// the old derived points, which DrawFanFigure skips by the same test.
void TLine::MakeGannFan(int x1, int y1, int x2, int y2) {
  if (x2 < x1) return;
  const CLineContext& c = context;
  const int ex = (x2 - x1) / 5, ey = (y2 - y1) / 5;
  float o[5], p[4];
  for (int i = 0; i < 4; ++i) o[i] = static_cast<float>((i + 1) * ex);
  // Taken in full, not as 5 * ex, because the integer division drops a remainder: a distance of 53
  // gives 10, 20, 30, 40 and then 53, so ray 4 runs exactly through anchor 1.
  o[4] = static_cast<float>(x2 - x1);
  for (int j = 0; j < 4; ++j) p[j] = static_cast<float>((j + 1) * std::abs(ey));
  const double dx = x2 - x1;
  if (y2 < y1) {
    for (int i = 0; i < 5; ++i) {
      // Similar triangles carry the ray to the top edge first. From (100, 200) to (150, 100) with
      // top 0, ray 0 has offset 10 and ends at x = 100 + 10 * 200 / 100 = 120. If that lies past
      // the right edge, the next line cuts it there instead.
      int x = TruncPixels(x1 + o[i] * static_cast<double>(y1 - c.top) / (y1 - y2)), y = c.top;
      if (x > c.right && o[i] != 0) x = c.right, y = y1 - TruncPixels((y1 - y2) / static_cast<double>(o[i]) * (c.right - x1));
      Ray(*this, i, x1, y1, x, y);
    }
    for (int j = 0; j < 4; ++j) {
      // With both anchors on one x, dx is 0 and the slope below could not be divided out, so the
      // ray goes straight up.
      if (x1 == x2) {
        Ray(*this, 5 + j, x1, y1, x1, c.top);
        continue;
      }
      // These flatter rays try the right edge first. In the same example with right 400, ray 5
      // ends at y = 200 - 20 / 50 * 300 = 80, while ray 6 would reach -40 and is cut at the top,
      // at x 350.
      int x = c.right, y = y1 - TruncPixels(p[j] / dx * (c.right - x1));
      if (y < c.top && p[j] != 0) y = c.top, x = TruncPixels(x1 + dx / p[j] * (y1 - c.top));
      Ray(*this, 5 + j, x1, y1, x, y);
    }
    return;
  }
  for (int i = 0; i < 5; ++i) {
    // A level drag has no height to divide by, so these five rays coincide on one horizontal.
    if (y1 == y2) {
      Ray(*this, i, x1, y1, c.right, y1);
      continue;
    }
    int x = TruncPixels(o[i] / static_cast<double>(y2 - y1) * (c.bottom - y1) + x1), y = c.bottom;
    if (x > c.right && o[i] != 0) x = c.right, y = TruncPixels((y2 - y1) / static_cast<double>(o[i]) * (c.right - x1) + y1);
    Ray(*this, i, x1, y1, x, y);
  }
  for (int j = 0; j < 4; ++j) {
    if (x1 == x2) {
      Ray(*this, 5 + j, x1, y1, x1, c.bottom);
      continue;
    }
    int x = c.right, y = TruncPixels(y1 + p[j] / dx * (c.right - x1));
    if (y > c.bottom && p[j] != 0) y = c.bottom, x = TruncPixels(x1 + dx / p[j] * (c.bottom - y1));
    Ray(*this, 5 + j, x1, y1, x, y);
  }
}

// The rays cross the x of anchor 1 at one third, two thirds and all of the height between the
// anchors: 30, 60 and 90 for a height of 90. The last passes through anchor 1. A drag to the left
// changes nothing.
void TLine::MakeSpeedLines(int x1, int y1, int x2, int y2) {
  if (x2 < x1) return;
  const CLineContext& c = context;
  const double dx = x2 - x1;
  const float h = static_cast<float>(std::abs(y2 - y1));
  float q[3];
  q[0] = h / 3;
  q[1] = q[0] + q[0];
  q[2] = h;
  for (int i = 0; i < 3; ++i) {
    int x, y;
    if (y2 < y1) {
      x = TruncPixels(x1 + dx / q[i] * (y1 - c.top)), y = c.top;
      if (x > c.right && dx != 0) x = c.right, y = y1 - TruncPixels(q[i] / dx * (c.right - x1));
    } else if (y1 == y2) {
      x = c.right, y = y1;
    } else {
      x = TruncPixels(dx / q[i] * (c.bottom - y1) + x1), y = c.bottom;
      if (x > c.right && dx != 0) x = c.right, y = TruncPixels(q[i] / dx * (c.right - x1) + y1);
    }
    Ray(*this, i, x1, y1, x, y);
  }
}

void DrawFanFigure(TLine& line, HDC dc) {
  if (line.anchors[1].x < line.anchors[0].x) return;
  const CLineContext& c = line.context;
  const int rays = RayCount(line);
  // Index of the ray through anchor 1, the one drawn solid.
  const int through = line.toolCode == 9 ? 4 : 2;
  auto inside = [&](const LINEPOINT& p) { return c.left <= p.x && p.x <= c.right && c.top <= p.y && p.y <= c.bottom; };
  for (int i = 0; i < rays; ++i) {
    const LINEPOINT& s = line.derived[2 * i];
    const LINEPOINT& e = line.derived[2 * i + 1];
    // All rays start at anchor 0, so the whole fan disappears once that anchor leaves the plot.
    if (!inside(s) || !inside(e)) continue;
    if (i == through)
      line.DrawSolidLine(s, e, dc, false);
    else
      line.DrawDottedLine(s, e, dc, false);
  }
}

// Relies on ray ends computed earlier by ComputeDerived; for tool codes other than 9 and 12 there
// are no rays and the answer is false.
bool HitFanFigure(const TLine& line, POINT p) {
  const int rays = RayCount(line);
  for (int i = 0; i < rays; ++i)
    if (NearSegment(p, line.anchors[0], line.derived[2 * i + 1])) return true;
  return false;
}
