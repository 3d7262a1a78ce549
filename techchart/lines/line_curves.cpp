// Curve tools: the sine line through both anchors and the half-ellipse arc
// from anchor 0 with its apex at anchor 1, drawn as one-pixel steps.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "techchart/lines/line_figures.h"

namespace {

double SqrtPlus(double v) { return v < 0 ? 0 : std::sqrt(v); }

int SineY(int x, int x1, int y1, int x2, int v) {
  return y1 + TruncPixels(std::sin((x - x1) * 3.14159 / (2.0 * (x2 - x1))) * v);
}

// Steps from point(i - 1) to point(i) for i = first .. last, each drawn when
// both ends lie between the plot's top and bottom. Callers bound the range
// to the steps that can reach the plot, so a figure whose anchor lies far
// outside costs no more than one inside.
template <class Point>
void Steps(TLine& line, HDC dc, long long first, long long last, Point point) {
  const CLineContext& c = line.context;
  if (first > last) return;
  POINT from = point(first - 1);
  for (long long i = first; i <= last; ++i) {
    const POINT to = point(i);
    if (c.top <= from.y && from.y <= c.bottom && c.top <= to.y && to.y <= c.bottom) {
      LINEPOINT a, b;
      a.x = from.x, a.y = from.y, b.x = to.x, b.y = to.y;
      line.DrawSolidLine(a, b, dc, false);
    }
    from = to;
  }
}

void DrawSine(TLine& line, HDC dc) {
  const CLineContext& c = line.context;
  const long long x1 = line.anchors[0].x, x2 = line.anchors[1].x;
  const int y1 = line.anchors[0].y;
  const int v = line.anchors[1].y - y1;
  if (x2 == x1) {
    LINEPOINT a, b;
    a.x = b.x = static_cast<int>(x1), a.y = y1 + std::abs(v), b.y = y1 - std::abs(v);
    line.DrawSolidLine(a, b, dc, false);
    return;
  }
  const auto at = [&](long long x) {
    return POINT{static_cast<LONG>(x), SineY(static_cast<int>(x), static_cast<int>(x1), y1, static_cast<int>(x2), v)};
  };
  // Left half: x1 - 1 down to left; right half: x1 + 1 up to right - 1.
  Steps(line, dc, std::max(1LL, x1 - c.right - 1), x1 - c.left, [&](long long k) { return at(x1 - k); });
  Steps(line, dc, std::max(1LL, c.left - x1), c.right - 1 - x1, [&](long long k) { return at(x1 + k); });
}

void DrawArc(TLine& line, HDC dc) {
  const CLineContext& c = line.context;
  const long long x1 = line.anchors[0].x, y1 = line.anchors[0].y, x2 = line.anchors[1].x, y2 = line.anchors[1].y;
  const auto pt = [](long long x, long long y) { return POINT{static_cast<LONG>(x), static_cast<LONG>(y)}; };
  if (x2 > x1 && y2 > y1) {
    const double w = static_cast<double>(x2 - x1), h = static_cast<double>(y2 - y1);
    // X = x1 + i up to the right edge.
    Steps(line, dc, std::max(1LL, c.left - x1), std::min(2 * (x2 - x1), c.right - x1), [&](long long i) {
      return pt(x1 + i, y1 + TruncPixels(SqrtPlus((w * w - (w - i) * (w - i)) * h * h / (w * w))));
    });
  } else if (x2 > x1) {
    const double w = static_cast<double>(x2 - x1), h = static_cast<double>(y1 - y2);
    if (h == 0) return;
    // Y = y1 - i up to the top edge.
    Steps(line, dc, std::max(1LL, y1 - c.bottom), std::min(2 * (y1 - y2), y1 - c.top), [&](long long i) {
      return pt(x1 + TruncPixels(SqrtPlus((h * h - (h - i) * (h - i)) * w * w / (h * h))), y1 - i);
    });
  } else if (y2 > y1) {
    const double w = static_cast<double>(x1 - x2), h = static_cast<double>(y2 - y1);
    // Y = y1 + i down to the bottom edge.
    Steps(line, dc, std::max(1LL, c.top - y1), std::min(2 * (y2 - y1), c.bottom - y1), [&](long long i) {
      return pt(x1 - TruncPixels(SqrtPlus((h * h - (h - i) * (h - i)) * w * w / (h * h))), y1 + i);
    });
  } else {
    const long long wi = x1 - x2;
    const double w = static_cast<double>(wi), h = static_cast<double>(y1 - y2);
    if (wi == 0) return;
    // From the far end x2 - w (cut at the left edge) right to anchor 0.
    const long long start = x2 - wi;
    Steps(line, dc, std::max(start, static_cast<long long>(c.left)) + 1, std::min(x1, c.right + 1LL), [&](long long X) {
      const double i = static_cast<double>(X - start);
      return pt(X, y1 - TruncPixels(SqrtPlus((w * w - (w - i) * (w - i)) * h * h / (w * w))));
    });
  }
}

bool HitSine(const TLine& line, POINT p) {
  const int x1 = line.anchors[0].x, y1 = line.anchors[0].y, x2 = line.anchors[1].x;
  const int v = line.anchors[1].y - y1;
  if (std::abs(p.y - y1) > std::abs(v)) return false;
  if (x2 == x1) return NearSegment(p, x1, y1 + std::abs(v), x1, y1 - std::abs(v));
  const int cx = p.x, cy = SineY(p.x, x1, y1, x2, v);
  const int ax = p.x + 1, ay = SineY(p.x + 1, x1, y1, x2, v);
  const int bx = p.x - 1, by = SineY(p.x - 1, x1, y1, x2, v);
  return NearSegment(p, ax, ay, bx, by) || IsNearPoint(cx, cy, p.x, p.y) || NearSegment(p, cx, cy, ax, ay) ||
         NearSegment(p, cx, cy, bx, by);
}

// sqrt+(a² x (b² - d²) / b²), 0 for a zero semi-axis b.
int Across(double a, double b, double d) { return b == 0 ? 0 : TruncPixels(SqrtPlus(a * a * (b * b - d * d) / (b * b))); }

bool HitArc(const TLine& line, POINT p) {
  const int x1 = line.anchors[0].x, y1 = line.anchors[0].y, x2 = line.anchors[1].x, y2 = line.anchors[1].y;
  const int px = p.x, py = p.y;
  if (x2 > x1 && y2 > y1) {
    const double w = x2 - x1, h = y2 - y1;
    if (std::abs(px - x2) > w || std::abs(py - y1) > h) return false;
    const int Y = Across(h, w, x2 - px), X = Across(w, h, y1 - py);
    return IsNear(py - y1, Y) || IsNear(px, x2 + X) || IsNear(px, x2 - X);
  }
  if (x2 > x1) {
    const double w = x2 - x1, h = y1 - y2;
    if (h == 0 || std::abs(px - x1) > w || std::abs(py - y2) > h) return false;
    const int X = Across(w, h, y2 - py), Y = Across(h, w, x1 - px);
    return IsNear(px - x1, X) || IsNear(py, y2 + Y) || IsNear(py, y2 - Y);
  }
  if (y2 > y1) {
    const double w = x1 - x2, h = y2 - y1;
    if (std::abs(px - x1) > w || std::abs(py - y2) > h) return false;
    const int X = Across(w, h, y2 - py), Y = Across(h, w, x1 - px);
    return IsNear(x1 - px, X) || IsNear(py, y2 + Y) || IsNear(py, y2 - Y);
  }
  const double w = x1 - x2, h = y1 - y2;
  if (w == 0 || std::abs(px - x2) > w || std::abs(py - y1) > h) return false;
  const int Y = Across(h, w, x2 - px), X = Across(w, h, y1 - py);
  return IsNear(y1 - py, Y) || IsNear(px, x2 + X) || IsNear(px, x2 - X);
}

}  // namespace

void DrawCurveFigure(TLine& line, HDC dc) {
  if (line.toolCode == 4)
    DrawSine(line, dc);
  else
    DrawArc(line, dc);
}

bool HitCurveFigure(const TLine& line, POINT p) { return line.toolCode == 4 ? HitSine(line, p) : HitArc(line, p); }
