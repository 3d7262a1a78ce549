// Curve tools: the sine line through both anchors and the half-ellipse arc
// from anchor 0 with its apex at anchor 1, drawn as one-pixel steps.
#include <cmath>
#include <cstdlib>

#include "techchart/lines/line_figures.h"

namespace {

double SqrtPlus(double v) { return v < 0 ? 0 : std::sqrt(v); }

int SineY(int x, int x1, int y1, int x2, int v) {
  return y1 + TruncPixels(std::sin((x - x1) * 3.14159 / (2.0 * (x2 - x1))) * v);
}

// A step from (px, py) to (x, y), drawn when both ends lie between top and bottom.
struct Stepper {
  TLine& line;
  HDC dc;
  int px, py;
  void To(int x, int y) {
    const CLineContext& c = line.context;
    if (c.top <= py && py <= c.bottom && c.top <= y && y <= c.bottom) {
      LINEPOINT a, b;
      a.x = px, a.y = py, b.x = x, b.y = y;
      line.DrawSolidLine(a, b, dc, false);
    }
    px = x;
    py = y;
  }
};

void DrawSine(TLine& line, HDC dc) {
  const CLineContext& c = line.context;
  const int x1 = line.anchors[0].x, y1 = line.anchors[0].y, x2 = line.anchors[1].x;
  const int v = line.anchors[1].y - y1;
  if (x2 == x1) {
    LINEPOINT a, b;
    a.x = b.x = x1, a.y = y1 + std::abs(v), b.y = y1 - std::abs(v);
    line.DrawSolidLine(a, b, dc, false);
    return;
  }
  Stepper left{line, dc, x1, y1};
  for (int x = x1 - 1; x >= c.left; --x) left.To(x, SineY(x, x1, y1, x2, v));
  Stepper right{line, dc, x1, y1};
  for (int x = x1 + 1; x <= c.right - 1; ++x) right.To(x, SineY(x, x1, y1, x2, v));
}

void DrawArc(TLine& line, HDC dc) {
  const CLineContext& c = line.context;
  const int x1 = line.anchors[0].x, y1 = line.anchors[0].y, x2 = line.anchors[1].x, y2 = line.anchors[1].y;
  Stepper s{line, dc, x1, y1};
  if (x2 > x1 && y2 > y1) {
    const double w = x2 - x1, h = y2 - y1;
    for (int i = 1; i <= 2 * w; ++i) {
      const int X = x1 + i;
      if (X > c.right) break;
      s.To(X, y1 + TruncPixels(SqrtPlus((w * w - (w - i) * (w - i)) * h * h / (w * w))));
    }
  } else if (x2 > x1) {
    const double w = x2 - x1, h = y1 - y2;
    if (h == 0) return;
    for (int i = 1; i <= 2 * h; ++i) {
      const int Y = y1 - i;
      if (Y < c.top) break;
      s.To(x1 + TruncPixels(SqrtPlus((h * h - (h - i) * (h - i)) * w * w / (h * h))), Y);
    }
  } else if (y2 > y1) {
    const double w = x1 - x2, h = y2 - y1;
    for (int i = 1; i <= 2 * h; ++i) {
      const int Y = y1 + i;
      if (Y > c.bottom) break;
      s.To(x1 - TruncPixels(SqrtPlus((h * h - (h - i) * (h - i)) * w * w / (h * h))), Y);
    }
  } else {
    const int wi = x1 - x2;
    const double w = wi, h = y1 - y2;
    if (wi == 0) return;
    const int start = x2 - wi;
    if (start >= c.left) {
      s.px = start;
    } else {
      const double d = x2 - c.left;
      s.px = c.left;
      s.py = y1 - TruncPixels(SqrtPlus((w * w - d * d) * h * h / (w * w)));
    }
    for (int X = s.px + 1; X <= x1; ++X) {
      const double i = X - start;
      s.To(X, y1 - TruncPixels(SqrtPlus((w * w - (w - i) * (w - i)) * h * h / (w * w))));
    }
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
