/*
 * Draws the picture of one drawing-tool button straight onto a device context and keeps nothing
 * between calls. PaintToolGlyph builds a GlyphPainter, whose constructor makes and selects the
 * pens and brushes and whose destructor puts the context's own pen and brush back. Between the
 * two, a switch on the code calls the painter's stroke methods with coordinates inside the square,
 * which the painter shifts by the button's left and top. The selected pen is shared state: Anchor,
 * Cross and Arrow switch to the accent pen and end on the ink pen, so a plain stroke after them is
 * dark.
 */
#include "techchart/tools/tool_glyphs.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr COLORREF kInk = RGB(0, 0, 96);
constexpr COLORREF kAccent = RGB(208, 0, 0);

class GlyphPainter {
 public:
  GlyphPainter(HDC dc, int left, int top) : dc_(dc), left_(left), top_(top) {
    ink_ = CreatePen(PS_SOLID, 1, kInk);
    accent_ = CreatePen(PS_SOLID, 1, kAccent);
    inkBrush_ = CreateSolidBrush(kInk);
    accentBrush_ = CreateSolidBrush(kAccent);
    oldPen_ = SelectObject(dc_, ink_);
    // The null brush stays selected outside Fill, so boxes and anchor marks are bare outlines and
    // the button's face shows through.
    oldBrush_ = SelectObject(dc_, GetStockObject(NULL_BRUSH));
  }
  ~GlyphPainter() {
    // The old objects go back first, because a pen or brush still selected into a context cannot
    // be deleted properly.
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    DeleteObject(ink_);
    DeleteObject(accent_);
    DeleteObject(inkBrush_);
    DeleteObject(accentBrush_);
  }
  void Ink() { SelectObject(dc_, ink_); }
  void Accent() { SelectObject(dc_, accent_); }
  // A polyline through the points, its last point included.
  void Line(std::initializer_list<POINT> points) {
    // The list must hold at least one point, since the first is read unchecked.
    const POINT* p = points.begin();
    MoveToEx(dc_, left_ + p->x, top_ + p->y, nullptr);
    for (++p; p != points.end(); ++p) LineTo(dc_, left_ + p->x, top_ + p->y);
    // LineTo leaves its end pixel unpainted, so a last stroke one pixel to the right paints the
    // final point and nothing beyond it. For a line ending at (18, 1) it runs towards (19, 1) and
    // marks only (18, 1).
    --p;
    LineTo(dc_, left_ + p->x + 1, top_ + p->y);
  }
  // A filled polygon in the current pen's colour.
  void Fill(std::initializer_list<POINT> points, bool accent = false) {
    // Room for eight corners; further ones are dropped. The flag picks only the brush, while the
    // outline comes from the selected pen, so a caller selects the matching pen first, as Arrow
    // does.
    POINT shifted[8];
    int n = 0;
    for (const POINT& p : points)
      if (n < 8) shifted[n++] = POINT{left_ + p.x, top_ + p.y};
    HGDIOBJ old = SelectObject(dc_, accent ? accentBrush_ : inkBrush_);
    Polygon(dc_, shifted, n);
    SelectObject(dc_, old);
  }
  // A 3 x 3 anchor mark.
  void Anchor(int x, int y) {
    Accent();
    // Rectangle leaves out its right and bottom edges, so the bounds x - 1 and x + 2 cover the
    // three columns x - 1 to x + 1.
    Rectangle(dc_, left_ + x - 1, top_ + y - 1, left_ + x + 2, top_ + y + 2);
    Ink();
  }
  void Box(int l, int t, int r, int b) { Rectangle(dc_, left_ + l, top_ + t, left_ + r, top_ + b); }
  // Arc runs counterclockwise by default, from the right end of the middle row to the left end,
  // which gives the upper half. For t = 5 and b = 26 the middle row is 15, where case 7 puts its
  // anchors.
  void HalfEllipse(int l, int t, int r, int b) {
    Arc(dc_, left_ + l, top_ + t, left_ + r, top_ + b, left_ + r, top_ + (t + b) / 2, left_ + l, top_ + (t + b) / 2);
  }
  void Cross(int x, int y) {
    Accent();
    Line({{x - 3, y - 3}, {x + 3, y + 3}});
    Line({{x - 3, y + 3}, {x + 3, y - 3}});
    Ink();
  }
  HDC dc() const { return dc_; }
  int left() const { return left_; }
  int top() const { return top_; }

 private:
  HDC dc_;
  int left_, top_;
  HPEN ink_, accent_;
  HBRUSH inkBrush_, accentBrush_;
  HGDIOBJ oldPen_, oldBrush_;
};

// An arrow from the tail (tx, ty) to the tip (hx, hy), its head filled.
void Arrow(GlyphPainter& g, int tx, int ty, int hx, int hy) {
  const double dx = hx - tx, dy = hy - ty;
  const double length = std::sqrt(dx * dx + dy * dy);
  // The unit vector needs a tail apart from the tip, or the length is zero.
  const double ux = dx / length, uy = dy / length;
  // The head is 7 pixels long and reaches 4 to each side of the shaft. From (10, 18) to (10, 1)
  // the unit vector is (0, -1), the base centre (10, 8) and the side offset (4, 0), so the
  // triangle is (10, 1), (14, 8), (6, 8).
  const int bx = static_cast<int>(std::lround(hx - ux * 7)), by = static_cast<int>(std::lround(hy - uy * 7));
  const int px = static_cast<int>(std::lround(-uy * 4)), py = static_cast<int>(std::lround(ux * 4));
  g.Accent();
  g.Line({{tx, ty}, {bx, by}});
  g.Fill({{hx, hy}, {bx + px, by + py}, {bx - px, by - py}}, true);
  g.Ink();
}

void Levels(GlyphPainter& g, std::initializer_list<int> rows) {
  for (int y : rows) g.Line({{2, y}, {17, y}});
}

}  // namespace

void PaintToolGlyph(HDC dc, int code, int left, int top) {
  if (code < 1 || code > 29) return;
  GlyphPainter g(dc, left, top);
  switch (code) {
    case 1:  // two-point line
      g.Line({{1, 18}, {18, 1}});
      g.Anchor(6, 13);
      g.Anchor(13, 6);
      break;
    case 2:  // segment
      g.Line({{4, 15}, {15, 4}});
      g.Anchor(4, 15);
      g.Anchor(15, 4);
      break;
    case 3:  // parallels
      g.Line({{1, 12}, {12, 1}});
      g.Line({{4, 15}, {15, 4}});
      g.Line({{7, 18}, {18, 7}});
      break;
    case 4:  // sine
      // Each step starts at the height where the one before ended, so the curve has no gaps. It
      // swings 6 rows about row 10, and 17 steps of 0.55 radians make about one and a half waves.
      for (int x = 1; x < 18; ++x) {
        const int y0 = 10 - static_cast<int>(std::lround(6 * std::sin((x - 1) * 0.55)));
        const int y1 = 10 - static_cast<int>(std::lround(6 * std::sin(x * 0.55)));
        g.Line({{x, y0}, {x + 1, y1}});
      }
      break;
    case 5:  // golden section
      Levels(g, {2, 6, 9, 11, 13, 17});
      g.Accent();
      g.Line({{3, 17}, {16, 2}});
      g.Ink();
      break;
    case 6:  // percentages
      Levels(g, {2, 6, 10, 14, 18});
      break;
    case 7:  // arc
      g.HalfEllipse(2, 5, 18, 26);
      g.Anchor(2, 15);
      g.Anchor(17, 15);
      break;
    case 8:  // rectangle
      g.Box(3, 4, 17, 16);
      g.Anchor(3, 4);
      g.Anchor(16, 15);
      break;
    case 9:  // fan
      for (const POINT tip : {POINT{18, 2}, POINT{18, 8}, POINT{18, 13}, POINT{13, 2}, POINT{7, 2}}) g.Line({{2, 18}, tip});
      break;
    case 10:  // Fibonacci cycle
      for (int x : {2, 4, 6, 9, 14}) g.Line({{x, 3}, {x, 17}});
      g.Accent();
      g.Line({{2, 18}, {17, 18}});
      g.Ink();
      break;
    case 11:  // equal cycles
      for (int x : {2, 6, 10, 14, 18}) g.Line({{x, 3}, {x, 17}});
      break;
    case 12:  // speed-resistance
      for (const POINT tip : {POINT{18, 3}, POINT{18, 9}, POINT{18, 14}}) g.Line({{2, 18}, tip});
      g.Anchor(2, 18);
      break;
    case 13:  // regression band
      g.Accent();
      g.Line({{3, 13}, {16, 6}});
      g.Ink();
      g.Line({{3, 9}, {16, 2}});
      g.Line({{3, 17}, {16, 10}});
      break;
    case 14:  // regression channel
      g.Accent();
      g.Line({{1, 13}, {18, 4}});
      g.Ink();
      g.Line({{1, 9}, {18, 0}});
      g.Line({{1, 17}, {18, 8}});
      g.Line({{1, 12}, {1, 18}});
      break;
    case 15:  // text: a capital A
      g.Line({{4, 17}, {10, 2}, {16, 17}});
      g.Line({{6, 12}, {14, 12}});
      break;
    case 16: Arrow(g, 10, 18, 10, 1); break;
    case 17: Arrow(g, 10, 1, 10, 18); break;
    case 18:  // delete one line
      g.Line({{1, 16}, {12, 5}});
      g.Cross(14, 14);
      break;
    case 19:  // delete every line
      g.Line({{1, 10}, {10, 1}});
      g.Line({{1, 15}, {15, 1}});
      g.Cross(14, 14);
      break;
    case 20: Arrow(g, 2, 2, 17, 17); break;
    case 21: Arrow(g, 17, 2, 2, 17); break;
    case 22: Arrow(g, 2, 17, 17, 2); break;
    case 23: Arrow(g, 17, 17, 2, 2); break;
    case 24:  // horizontal
      g.Line({{1, 10}, {18, 10}});
      g.Anchor(10, 10);
      break;
    case 25:  // vertical
      g.Line({{10, 1}, {10, 18}});
      g.Anchor(10, 10);
      break;
    case 26:  // 45 degrees up
      g.Line({{2, 17}, {17, 2}});
      g.Line({{2, 17}, {17, 17}});
      g.Anchor(2, 17);
      break;
    case 27:  // 45 degrees down
      g.Line({{2, 2}, {17, 17}});
      g.Line({{2, 2}, {17, 2}});
      g.Anchor(2, 2);
      break;
    case 28:  // date-projection table
      g.Box(1, 3, 19, 18);
      for (int y : {7, 11, 14}) g.Line({{1, y}, {18, y}});
      for (int x : {6, 10, 14}) g.Line({{x, 7}, {x, 17}});
      g.Accent();
      g.Line({{3, 5}, {16, 5}});
      g.Ink();
      break;
    case 29:  // eighths and thirds
      Levels(g, {2, 4, 6, 8, 10, 12, 14, 16, 18});
      // The dark rows stand 2 apart from 2 to 18, which makes eight equal parts; the thirds of
      // those 16 rows fall at 7.3 and 12.7, hence 7 and 13.
      g.Accent();
      g.Line({{2, 7}, {17, 7}});
      g.Line({{2, 13}, {17, 13}});
      g.Ink();
      break;
  }
}
