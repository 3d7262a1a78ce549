/*
 * Paints a whole tab control from one description of its look. DrawXPTabs lays down the strip and
 * the page frame, then the unselected tabs, and last the selected tab, which overlaps its
 * neighbours and the page's top line. Square outlines are drawn first and then rounded by setting
 * corner pixels to shades between the parent's colour and the border's. Font, text colour and
 * background mode are set once for all captions and restored at the end.
 */
#include "controls/faces/xp_tab_face.h"

#include "controls/faces/self_painting.h"

namespace {

constexpr COLORREF kPageFrame = RGB(145, 155, 156);   // also the selected tab's sides
constexpr COLORREF kTabBorder = RGB(145, 167, 180);
constexpr COLORREF kOrange = RGB(230, 139, 44);
constexpr COLORREF kYellow = RGB(255, 199, 60);
constexpr COLORREF kTabCorner = RGB(227, 233, 236);
constexpr COLORREF kLitCorner = RGB(249, 185, 56);   // selected tab and the tab under the pointer
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A pen of its own colour for as long as it lives; LineTo leaves out the end point.
class Pen {
 public:
  // old_ is initialised from the selection of pen_, so pen_ must stay declared before it. The
  // destructor selects the old pen back first, as a pen must not be deleted while selected in a
  // DC.
  Pen(HDC dc, COLORREF colour) : dc_(dc), pen_(CreatePen(PS_SOLID, 1, colour)), old_(SelectObject(dc, pen_)) {}
  ~Pen() {
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;
  void Line(int x0, int y0, int x1, int y1) {
    MoveToEx(dc_, x0, y0, nullptr);
    LineTo(dc_, x1, y1);
  }
  void To(int x, int y) { LineTo(dc_, x, y); }

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};

// Corner shades from the outside inwards: c4 next to the parent's colour, then c2, then c on the
// inner side.
struct CornerColours {
  COLORREF c4, c2, c;
};

void Pixels(HDC dc, std::initializer_list<POINT> points, COLORREF colour) {
  for (POINT p : points) SetPixel(dc, p.x, p.y, colour);
}

void Caption(HDC dc, const XPTabsLook& look, int i, int x, int y) {
  const AnsiString& text = look.captions[static_cast<size_t>(i)];
  TextOutA(dc, x, y, text.c_str(), text.Length());
}

// s is the row where the page begins. The frame ends at column w - 3 and row h - 3, leaving two
// lines at the right and bottom for a shadow that fades outwards: over a parent red of 236 the
// inner line's red is 145 + 60 = 205 and the outer one's 145 + 77 = 222.
void DrawPageFrame(HDC dc, const XPTabsLook& look, int s) {
  int w = look.width, h = look.height;
  FillSolid(dc, RECT{0, 0, w, s}, look.parent);
  HBRUSH frame = CreateSolidBrush(kPageFrame);
  RECT page{0, s, w - 2, h - 2};
  FrameRect(dc, &page, frame);
  DeleteObject(frame);
  {
    Pen outer(dc, ShadeColour(look.parent, kPageFrame, 17, 20));
    outer.Line(w - 1, s, w - 1, h);
    outer.Line(0, h - 1, w, h - 1);
  }
  {
    Pen inner(dc, ShadeColour(look.parent, kPageFrame, 2, 3));
    inner.Line(w - 2, s, w - 2, h - 1);
    inner.Line(0, h - 2, w - 1, h - 2);
  }
  FillSolid(dc, RECT{1, s + 1, w - 3, h - 3}, kWhite);
}

void DrawTab(HDC dc, const XPTabsLook& look, int i) {
  RECT r = look.tabs[static_cast<size_t>(i)];
  int l = r.left, t = r.top, rt = r.right, b = r.bottom;
  FillSolid(dc, RECT{l + 1, t + 2, rt - 2, b}, kWhite);
  // Right and bottom are exclusive, so a pointer on the shared edge of two adjoining tabs lights
  // just one.
  bool lit = look.pointer.x >= l && look.pointer.x < rt && look.pointer.y >= t && look.pointer.y < b;
  CornerColours corners{};
  if (!lit) {
    Pen border(dc, kTabBorder);
    border.Line(l, b - 1, l, t + 1);
    border.To(rt - 2, t + 1);
    border.To(rt - 2, b);
    corners = {ShadeColour(look.parent, kTabBorder, 2, 3), ShadeColour(look.parent, kTabBorder, 1, 3), kTabCorner};
  } else {
    {
      // Each pen has its own block, so it is deselected and deleted before the next one is
      // selected.
      Pen border(dc, kTabBorder);
      border.Line(l, b - 1, l, t + 1);
    }
    {
      Pen top(dc, kOrange);
      top.Line(l, t + 1, rt - 2, t + 1);
    }
    {
      Pen border(dc, kTabBorder);
      border.Line(rt - 2, t + 1, rt - 2, b);
    }
    Pen yellow(dc, kYellow);
    yellow.Line(l + 2, t + 3, rt - 3, t + 3);
    yellow.Line(l + 3, t + 2, rt - 4, t + 2);
    corners = {ShadeColour(look.parent, kOrange, 2, 3), ShadeColour(look.parent, kOrange, 1, 3), kLitCorner};
  }
  // The corner pixels go over the finished lines and must come after them. Both upper corners are
  // cut along diagonals: one pixel back to the parent's colour, then two, three and two in the
  // corner shades.
  Pixels(dc, {{l, t + 1}, {rt - 2, t + 1}}, look.parent);
  Pixels(dc, {{l + 1, t + 1}, {l, t + 2}, {rt - 3, t + 1}, {rt - 2, t + 2}}, corners.c4);
  Pixels(dc, {{l + 2, t + 1}, {l + 1, t + 2}, {l, t + 3}, {rt - 4, t + 1}, {rt - 3, t + 2}, {rt - 2, t + 3}}, corners.c2);
  Pixels(dc, {{l + 2, t + 2}, {l + 1, t + 3}, {rt - 4, t + 2}, {rt - 3, t + 3}}, corners.c);
  Caption(dc, look, i, l + 5, t + 4);
}

// The selected tab reaches two pixels further left and one higher than its
// rectangle, and opens into the page.
void DrawSelectedTab(HDC dc, const XPTabsLook& look, int i) {
  RECT r = look.tabs[static_cast<size_t>(i)];
  int a = r.left - 2, u = r.top - 1, rt = r.right, b = r.bottom;
  // The bottom reaches one row past the rectangle to wipe the page frame's top line under the tab.
  // For a tab {2, 2, 50, 20} the fill covers columns 1 to 49 and rows 4 to 20, and row 20 is where
  // the frame starts.
  FillSolid(dc, RECT{a + 1, u + 3, rt, b + 1}, kWhite);
  {
    Pen side(dc, kPageFrame);
    side.Line(a, b - 1, a, u + 2);
    side.Line(rt, u + 3, rt, b);
  }
  {
    Pen yellow(dc, kYellow);
    yellow.Line(a + 2, u + 2, rt - 1, u + 2);
    yellow.Line(a + 3, u + 1, rt - 2, u + 1);
  }
  {
    Pen top(dc, kOrange);
    top.Line(a + 3, u, rt - 2, u);
  }
  Pixels(dc, {{a, u}, {rt, u}}, look.parent);
  Pixels(dc, {{a + 1, u}, {a, u + 1}, {rt - 1, u}, {rt, u + 1}}, ShadeColour(look.parent, kOrange, 2, 3));
  Pixels(dc, {{a + 2, u}, {a + 1, u + 1}, {a, u + 2}, {rt - 2, u}, {rt - 1, u + 1}, {rt, u + 2}},
         ShadeColour(look.parent, kOrange, 1, 3));
  Pixels(dc, {{a + 2, u + 1}, {a + 1, u + 2}, {rt - 2, u + 1}, {rt - 1, u + 2}}, kLitCorner);
  Caption(dc, look, i, a + 5, u + 3);
}

}  // namespace

// Gives the value n/d of the way up from the lower of c and t to the higher, whichever is which:
// 100 and 200 with 2/3 give 166 in either order. With n between 0 and d the result stays between
// the two.
int Shade(int c, int t, int n, int d) { return c <= t ? c + n * (t - c) / d : t + n * (c - t) / d; }

COLORREF ShadeColour(COLORREF parent, COLORREF target, int n, int d) {
  return RGB(Shade(GetRValue(parent), GetRValue(target), n, d), Shade(GetGValue(parent), GetGValue(target), n, d),
             Shade(GetBValue(parent), GetBValue(target), n, d));
}

void DrawXPTabs(HDC dc, const XPTabsLook& look) {
  // Without tabs there is no first rectangle to take the page's top from, so the whole area gets
  // the parent's colour.
  if (look.tabs.empty()) {
    FillSolid(dc, RECT{0, 0, look.width, look.height}, look.parent);
    return;
  }
  // The first tab's bottom stands for the whole row, so the tabs are expected to share it.
  DrawPageFrame(dc, look, look.tabs[0].bottom);
  HGDIOBJ oldFont = SelectObject(dc, look.font);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColour = SetTextColor(dc, look.text);
  int count = static_cast<int>(look.tabs.size());
  for (int i = 0; i < count; ++i)
    if (i != look.selected) DrawTab(dc, look, i);
  // A selected index out of range, such as -1, leaves all tabs drawn as unselected.
  if (look.selected >= 0 && look.selected < count) DrawSelectedTab(dc, look, look.selected);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}
