// The frame every tool shares: construction, colour, XOR primitives and
// handles, drawing, redrawing and hit testing.
#include "techchart/lines/line.h"

#include <algorithm>
#include <cstring>

#include "marketdata/theme.h"
#include "techchart/lines/line_figures.h"

namespace {

// Indices into gColorTable count from 0 while the names beside them count from 1, so COLOR35 is
// index 34.
constexpr int kColourEntry = 34;     // COLOR35
constexpr int kBackgroundEntry = 0;  // COLOR01
// Rows beyond any chart: the clip beside the plot leaves the rows to the figures.
constexpr int kFarRow = 1 << 15;

// Weights are in thousandths and add up to 1000, so results run from 0 for black to 255000 for
// white and stay in integers.
int Luma(COLORREF c) { return 299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c); }

}  // namespace

TLine::TLine() { colour = gColorTable[kColourEntry] ^ gColorTable[kBackgroundEntry]; }

TLine::~TLine() = default;

// Counts are clamped to the array sizes because loops over anchorCount index the arrays unchecked.
// Points are all cleared, so nothing of a former tool remains.
void TLine::Configure(int code, int anchors_, int derived_) {
  toolCode = static_cast<WORD>(code);
  anchorCount = static_cast<WORD>(std::clamp(anchors_, 0, kLineMaxAnchors));
  derivedCount = static_cast<WORD>(std::clamp(derived_, 0, kLineMaxDerived));
  for (LINEPOINT& p : anchors) p = LINEPOINT{};
  for (LINEPOINT& p : derived) p = LINEPOINT{};
  // For these two tools the third derived point starts at -1, -1, so it cannot be taken for a
  // computed point at 0, 0.
  if (code == 1 || code == 2) derived[2].x = derived[2].y = -1;
  hot = 0;
}

bool TLine::IsMark() const { return (toolCode >= 15 && toolCode <= 17) || (toolCode >= 20 && toolCode <= 23); }

bool TLine::IsStraightLineTool() const {
  return toolCode == 1 || toolCode == 2 || toolCode == 3 || toolCode == 9 || toolCode == 12;
}

bool TLine::IsLevelTool() const { return toolCode == 5 || toolCode == 6 || toolCode == 29; }

// A colour within 24000 of the background's luma is replaced by white on a dark background or
// black on a light one. On black, RGB(20,20,20) has luma 20000 and turns white, while
// RGB(30,30,30) with 30000 stays. For XOR the background is mixed in, so that drawing over
// background pixels yields the colour itself.
COLORREF TLine::LineColour(bool forXor) const {
  const COLORREF background = gColorTable[kBackgroundEntry] & 0xFFFFFF;
  COLORREF c = colour & 0xFFFFFF;
  if (std::abs(Luma(c) - Luma(background)) < 24000) c = Luma(background) < 128000 ? 0xFFFFFF : 0;
  return forXor ? c ^ background : c;
}

// Reports whether p was outside even when clamp has moved it in. The right limit is the last
// visible slot's x, not context.right, and a point on a limit counts as inside.
bool TLine::IsOutsidePlot(LINEPOINT& p, bool clamp) const {
  const CLineContext& c = context;
  const int lastX = c.SlotX(c.firstSlot + c.visibleSlots - 1);
  bool outside = false;
  if (p.y > c.bottom) outside = true, p.y = clamp ? c.bottom : p.y;
  if (p.y < c.top) outside = true, p.y = clamp ? c.top : p.y;
  if (p.x > lastX) outside = true, p.x = clamp ? lastX : p.x;
  if (p.x < c.left) outside = true, p.x = clamp ? c.left : p.x;
  return outside;
}

// Moves p along the line through the two given points to the plot's edge, and returns false where
// that line never meets the edge. With left = 0, the line (-50,0)-(50,100) and p = (-50,0), y
// becomes 100 - 100 * 50 / 100 = 50, so p ends at (0,50). p must lie on the line, since its new
// place is computed from the line alone.
bool TLine::ClipToPlot(LINEPOINT& p, int x1, int y1, int x2, int y2) const {
  const CLineContext& c = context;
  for (int edge : {c.left, c.right}) {
    if (edge == c.left ? p.x >= c.left : p.x <= c.right) continue;
    if (y1 != y2) {
      if (x1 == x2) return false;
      p.y = TruncPixels(y2 - static_cast<double>(y2 - y1) * (x2 - edge) / (x2 - x1));
    }
    p.x = edge;
  }
  // Rows come after columns and use the p already moved. A level line above or below the plot
  // gives false; a vertical one keeps its x.
  for (int edge : {c.top, c.bottom}) {
    if (edge == c.top ? p.y >= c.top : p.y <= c.bottom) continue;
    if (y1 == y2) return false;
    if (x1 != x2) p.x = TruncPixels(x2 - static_cast<double>(x2 - x1) * (y2 - edge) / (y2 - y1));
    p.y = edge;
  }
  return true;
}

namespace {

// Draws with whatever raster mode the DC has. The old pen is selected back so that the caller's DC
// keeps no pen from here. LineTo leaves out the end pixel.
void Segment(HDC dc, COLORREF colour, int style, int x1, int y1, int x2, int y2) {
  HGDIOBJ old = SelectObject(dc, LinePen(style, colour));
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
}

}  // namespace

void TLine::DrawHandle(const LINEPOINT& p, HDC dc, const RECT& clip) {
  DrawHandleAt(p.x, p.y, p.time, p.value, p.state, dc, clip);
}

void TLine::DrawHandleAt(int x, int y, DWORD, float, int, HDC dc, const RECT& clip) {
  // Right and bottom are exclusive, left and top inclusive, as in a RECT. A square wholly outside
  // is dropped before the DC is touched.
  if (x + 3 < clip.left || y + 3 < clip.top || x - 3 >= clip.right || y - 3 >= clip.bottom) return;
  const int rop = SetROP2(dc, R2_XORPEN);
  HGDIOBJ old = SelectObject(dc, LinePen(PS_SOLID, LineColour(true)));
  // The sides run left, bottom, right, top, each starting where the one before ended. LineTo omits
  // its end pixel, so a corner is drawn once; drawn twice under XOR it would vanish. A side
  // outside the clip is skipped, the others are shortened to it.
  if (x - 3 >= clip.left) {
    MoveToEx(dc, x - 3, std::max(y - 3, static_cast<int>(clip.top)), nullptr);
    LineTo(dc, x - 3, std::min(y + 3, static_cast<int>(clip.bottom)));
  }
  if (y + 3 < clip.bottom) {
    MoveToEx(dc, std::max(x - 3, static_cast<int>(clip.left)), y + 3, nullptr);
    LineTo(dc, std::min(x + 3, static_cast<int>(clip.right)), y + 3);
  }
  if (x + 3 < clip.right) {
    MoveToEx(dc, x + 3, std::min(y + 3, static_cast<int>(clip.bottom)), nullptr);
    LineTo(dc, x + 3, std::max(y - 3, static_cast<int>(clip.top)));
  }
  if (y - 3 >= clip.top) {
    MoveToEx(dc, std::min(x + 3, static_cast<int>(clip.right)), y - 3, nullptr);
    LineTo(dc, std::max(x - 3, static_cast<int>(clip.left)), y - 3);
  }
  SelectObject(dc, old);
  SetROP2(dc, rop);
}

namespace {

RECT PlotOf(const CLineContext& c) { return RECT{c.left, c.top, c.right, c.bottom}; }

}  // namespace

void TLine::DrawSolidLine(const LINEPOINT& p, const LINEPOINT& q, HDC dc, bool withHandles) {
  DrawSolidLineAt(p, q, dc, withHandles);
}

void TLine::DrawSolidLineAt(LINEPOINT p, LINEPOINT q, HDC dc, bool withHandles) {
  // The pen carries the XOR colour, so the DC must already be in R2_XORPEN, as DrawShape sets it.
  // DrawHandleAt sets the mode for itself.
  Segment(dc, LineColour(true), PS_SOLID, p.x, p.y, q.x, q.y);
  if (withHandles) {
    DrawHandle(p, dc, PlotOf(context));
    DrawHandle(q, dc, PlotOf(context));
  }
}

void TLine::DrawDottedLine(const LINEPOINT& p, const LINEPOINT& q, HDC dc, bool withHandles) {
  DrawDottedLineAt(p, q, dc, withHandles);
}

void TLine::DrawDottedLineAt(LINEPOINT p, LINEPOINT q, HDC dc, bool withHandles) {
  Segment(dc, LineColour(true), PS_DOT, p.x, p.y, q.x, q.y);
  if (withHandles) {
    DrawHandle(p, dc, PlotOf(context));
    DrawHandle(q, dc, PlotOf(context));
  }
}

// Picks the figure's drawing by tool code. HitBody groups the codes the same way, so a code added
// here needs its place there, or the figure shows but its body cannot be hit.
void TLine::DrawFigure(HDC dc) {
  switch (toolCode) {
    case 1: case 2: case 3: case 8: case 24: case 25: case 26: case 27: DrawStraightFigure(*this, dc); break;
    case 5: case 6: case 29: DrawLevelFigure(*this, dc); break;
    case 9: case 12: DrawFanFigure(*this, dc); break;
    case 10: case 11: DrawCycleFigure(*this, dc); break;
    case 4: case 7: DrawCurveFigure(*this, dc); break;
    case 13: case 14: DrawRegressionFigure(*this, dc); break;
    default:
      if (IsMark()) DrawMarkFigure(*this, dc);
      break;
  }
}

// XOR drawing makes a second identical call remove the first, which Erase relies on. While state
// is 0 only the band between two placed anchors is drawn, not the figure.
void TLine::DrawShape(HDC dc, bool withHandles) {
  const int rop = SetROP2(dc, R2_XORPEN);
  if (state == 0) {
    // The band needs both ends: a figure whose first anchor came from a release
    // has no second one yet (its point is no place on the chart).
    if (anchorCount == 2 && anchors[0].state != 0 && anchors[1].state != 0)
      DrawSolidLine(anchors[0], anchors[1], dc, withHandles);
  } else {
    // Nothing of a figure lands beside its plot, on the value axis; its own
    // rules decide what it draws inside, edges included.
    const int saved = SaveDC(dc);
    // A clip rectangle leaves out its right column, so 1 is added to keep context.right drawable.
    IntersectClipRect(dc, context.left, -kFarRow, context.right + 1, kFarRow);
    DrawFigure(dc);
    // Restored before the handles, which are cut by their own rectangle: a square around an anchor
    // on the left edge must not depend on the figure's clip.
    RestoreDC(dc, saved);
    if (withHandles && !IsMark())
      for (int i = 0; i < anchorCount; ++i) DrawHandle(anchors[i], dc, PlotOf(context));
  }
  SetROP2(dc, rop);
}

// Anchors are projected first because the derived points are computed from them, and clipping
// needs those. With no times in the context nothing can be placed, so nothing is drawn.
void TLine::Redraw(HDC dc, bool withHandles) {
  if (!context.timeCount) return;
  for (int i = 0; i < anchorCount; ++i) context.AnchorToScreen(anchors[i]);
  ComputeDerived();
  if (toolCode == 2) {
    LINEPOINT& a = derived[0];
    LINEPOINT& b = derived[1];
    if (!ClipToPlot(a, b.x, b.y, a.x, a.y)) return;
    // The first end may already have moved, but it moved along the same line, so it still gives
    // the right direction for clipping the second. If either end cannot reach the plot, nothing is
    // drawn.
    if (!ClipToPlot(b, a.x, a.y, b.x, b.y)) return;
  }
  DrawShape(dc, withHandles);
}

// Works on the stored points without projecting them again. Call it before anchors or context
// change and with the same withHandles as the drawing, or the XOR leaves traces.
void TLine::Erase(HDC dc, bool withHandles) { DrawShape(dc, withHandles); }

int TLine::HitBody(POINT p) const {
  bool hit = false;
  switch (toolCode) {
    case 1: case 2: case 3: case 8: case 24: case 25: case 26: case 27: hit = HitStraightFigure(*this, p); break;
    case 5: case 6: case 29: hit = HitLevelFigure(*this, p); break;
    case 9: case 12: hit = HitFanFigure(*this, p); break;
    case 10: case 11: hit = HitCycleFigure(*this, p); break;
    case 4: case 7: hit = HitCurveFigure(*this, p); break;
    case 13: case 14: hit = HitRegressionFigure(*this, p); break;
    default: break;
  }
  return hit ? kLineBody : -1;
}

// Returns an anchor's index, kLineBody for the rest of the figure, or -1 for a miss; a mark
// answers 0 as a whole. Anchors are tried before the body, so a point near both picks the anchor.
int TLine::HitTest(POINT p) {
  if (state == 0) return -1;
  if (IsMark()) return HitMarkFigure(*this, p) ? 0 : -1;
  for (int i = 0; i < anchorCount; ++i)
    if (IsNearPoint(anchors[i].x, anchors[i].y, p.x, p.y)) return i;
  // For these tools the body is not tested when the second anchor lies left of the first; the
  // anchors themselves can still be hit above.
  if ((toolCode == 9 || toolCode == 12 || toolCode == 13 || toolCode == 14) && anchors[1].x < anchors[0].x)
    return -1;
  return HitBody(p);
}

bool TLine::RefreshAnchors() {
  // The index is compared unsigned, so one past the last anchor, or any larger value, leaves the
  // anchors untouched. Every path returns true.
  if (current >= static_cast<DWORD>(anchorCount)) return true;
  if (state == 0)
    anchors[current].state = 0;
  else if (state == 2)
    context.AnchorToScreen(anchors[current]);
  return true;
}
