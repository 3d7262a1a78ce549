// Cycle tools: vertical lines at Fibonacci distances (labelled) or at the
// anchors' distance repeated, counted in slots from anchor 0.
#include <cstdio>

#include "techchart/lines/line_figures.h"

namespace {

int CentreX(const CLineContext& c, int k) {
  return c.left + TruncPixels((c.barWidth + c.barGap) * k + c.barWidth * 0.5 + c.barGap);
}

// Calls each(x, n, first) for every line of the figure, in order, until it leaves the plot.
template <class Each>
void ForEachCycleLine(const TLine& line, Each each) {
  const CLineContext& c = line.context;
  // Without a slot width every line would fall on the same x.
  if (!(c.barWidth + c.barGap > 0)) return;
  // More slots than fit across the plot can never be drawn.
  const long long limit = static_cast<long long>((c.right - c.left) / (c.barWidth + c.barGap)) + 2;
  const int k0 = c.VisibleOffset(line.anchors[0].x);
  if (k0 < 0 || k0 >= c.visibleSlots) return;
  if (line.toolCode == 10) {
    // 0, 1, 2, 3, 5, 8, ...: each the sum of the two before it after 0 and 1.
    long long a = 1, b = 2;
    for (long long n = 0; n <= limit; ) {
      const int x = CentreX(c, k0 + static_cast<int>(n));
      if (x < c.left || x >= c.right) return;
      each(x, static_cast<int>(n), n == 0);
      if (n < 2) {
        ++n;
      } else {
        n = a + b;
        a = b;
        b = n;
      }
    }
    return;
  }
  const int k1 = c.VisibleOffset(line.anchors[1].x);
  if (k1 < 0 || k1 >= c.visibleSlots) return;
  const int d = k1 - k0;
  if (d == 0) {
    const int x = CentreX(c, k0);
    if (c.left <= x && x < c.right) each(x, 0, true);
    return;
  }
  for (int i = 0; i <= limit; ++i) {
    const int x = CentreX(c, k0 + i * d);
    if (x < c.left || x >= c.right) return;
    each(x, i, i == 0);
  }
}

}  // namespace

void DrawCycleFigure(TLine& line, HDC dc) {
  const CLineContext& c = line.context;
  const bool labelled = line.toolCode == 10;
  HGDIOBJ oldFont = nullptr;
  int oldMode = 0;
  if (labelled) {
    SetTextColor(dc, line.LineColour(false));
    oldMode = SetBkMode(dc, TRANSPARENT);
    oldFont = SelectObject(dc, LabelFont());
  }
  ForEachCycleLine(line, [&](int x, int n, bool first) {
    LINEPOINT a, b;
    a.x = b.x = x;
    a.y = c.top;
    b.y = c.bottom;
    if (first)
      line.DrawSolidLine(a, b, dc, false);
    else
      line.DrawDottedLine(a, b, dc, false);
    if (labelled) {
      char number[16];
      const int length = std::snprintf(number, sizeof number, "%d", n);
      TextOutA(dc, x + 2, c.top, number, length);
    }
  });
  if (labelled) {
    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
  }
}

bool HitCycleFigure(const TLine& line, POINT p) {
  const CLineContext& c = line.context;
  bool hit = false;
  ForEachCycleLine(line, [&](int x, int, bool) { hit = hit || NearSegment(p, x, c.top, x, c.bottom); });
  return hit;
}
