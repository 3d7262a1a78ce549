// Marks: the text (drawn cut at the plot) and the six arrows (XOR strokes in
// the scheme's rise or fall colour and filler pixels set directly). Marks have
// no handles and move whole.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "marketdata/theme.h"
#include "techchart/lines/line_figures.h"

namespace {

constexpr int kFallEntry = 1;  // COLOR02: arrows pointing down
constexpr int kRiseEntry = 2;  // COLOR03: arrows pointing up

int TextLength(const TLine& line) { return static_cast<int>(strnlen(line.text, kLineTextSize - 1)); }

HFONT TextFont(const TLine& line) { return LineTextFont(line.fontHeight, line.fontStyle, line.faceName); }

// The text's box measured with its font: width (italic adds |height| / 2) and height.
SIZE Measure(const TLine& line, HDC dc) {
  HGDIOBJ old = SelectObject(dc, TextFont(line));
  SIZE size{};
  GetTextExtentPoint32A(dc, line.text, TextLength(line), &size);
  SelectObject(dc, old);
  if (line.fontStyle & 2) size.cx += std::abs(line.fontHeight) / 2;
  return size;
}

// The text cut at the plot: the clipped output sets the same pixels as text
// drawn on a copy of the cut area that is copied back.
void PaintText(TLine& line, HDC dc) {
  const CLineContext& c = line.context;
  const int x = line.anchors[0].x, y = line.anchors[0].y;
  const SIZE size = Measure(line, dc);
  const RECT cut{std::max(x, c.left), std::max(y, c.top), std::min(x + static_cast<int>(size.cx), c.right),
                 std::min(y + static_cast<int>(size.cy), c.bottom)};
  if (cut.right <= cut.left || cut.bottom <= cut.top) return;
  HGDIOBJ oldFont = SelectObject(dc, TextFont(line));
  const COLORREF oldColour = SetTextColor(dc, line.LineColour(false));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  ExtTextOutA(dc, x, y, ETO_CLIPPED, &cut, line.text, static_cast<UINT>(TextLength(line)), nullptr);
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  SelectObject(dc, oldFont);
}

struct Box {
  int left, top, right, bottom;  // offsets from the anchor; right and bottom exclusive
};

// The drawing bounds and hit box of arrows 16, 17, 20-23.
Box ArrowBox(int code) {
  switch (code) {
    case 16: return {-4, -9, 4, 3};
    case 17: return {-4, -3, 4, 9};
    case 20: return {-6, -6, 4, 4};
    case 21: return {-4, -6, 6, 4};
    case 22: return {-6, -4, 4, 6};
    case 23: return {-4, -4, 6, 6};
    default: return {0, 0, 0, 0};
  }
}

struct ArrowPen {
  HDC dc;
  COLORREF scheme;
  void Stroke(int ax, int ay, int bx, int by) const {
    MoveToEx(dc, ax, ay, nullptr);
    LineTo(dc, bx, by);
  }
  void Fill(int x, int y) const { SetPixelV(dc, x, y, scheme); }
};

void StrokeArrow(int code, int x, int y, const ArrowPen& p) {
  switch (code) {
    case 16:
      for (int i = 0; i <= 5; ++i) p.Stroke(x - i, y - 9 + i, x + i + 1, y - 9 + i);
      for (int i = 6; i <= 12; ++i) p.Stroke(x - 2, y - 9 + i, x + 3, y - 9 + i);
      break;
    case 17:
      for (int i = 0; i <= 5; ++i) p.Stroke(x - i, y + 9 - i, x + i + 1, y + 9 - i);
      for (int i = 6; i <= 12; ++i) p.Stroke(x - 2, y + 9 - i, x + 3, y + 9 - i);
      break;
    case 20:
      for (int i = 0; i <= 7; ++i) p.Stroke(x - 4 + i, y + 4 - i, x + 4, y + 4 - i);
      for (int i = 0; i <= 5; ++i) {
        p.Stroke(x - 2 - i, y + 1 - i, x + 1 - i, y - 2 - i);
        if (i >= 1) p.Fill(x - 1 - i, y + 1 - i), p.Fill(x - i, y - i), p.Fill(x + 1 - i, y - 1 - i);
      }
      break;
    case 21:
      for (int i = 0; i <= 7; ++i) p.Stroke(x - 4, y + 4 - i, x + 4 - i, y + 4 - i);
      p.Fill(x - 1, y - 1), p.Fill(x, y), p.Fill(x + 1, y + 1);
      for (int i = 0; i <= 4; ++i) {
        p.Stroke(x - 1 + i, y - 2 - i, x + 2 + i, y + 1 - i);
        p.Fill(x + i, y - 2 - i), p.Fill(x + 1 + i, y - 1 - i), p.Fill(x + 2 + i, y - i);
      }
      break;
    case 22:
      for (int i = 0; i <= 7; ++i) p.Stroke(x + 4, y - 4 + i, x - 4 + i, y - 4 + i);
      for (int i = 0; i <= 5; ++i) {
        p.Stroke(x - 2 - i, y - 2 + i, x + 2 - i, y + 2 + i);
        if (i >= 1) p.Fill(x - 1 - i, y - 2 + i), p.Fill(x - i, y - 1 + i), p.Fill(x + 1 - i, y + i);
      }
      break;
    case 23:
      for (int i = 0; i <= 7; ++i) p.Stroke(x - 4, y - 4 + i, x + 4 - i, y - 4 + i);
      p.Fill(x - 1, y + 1), p.Fill(x, y), p.Fill(x + 1, y - 1);
      for (int i = 0; i <= 4; ++i) {
        p.Stroke(x - 1 + i, y + 2 + i, x + 3 + i, y - 2 + i);
        p.Fill(x + i, y + 2 + i), p.Fill(x + 1 + i, y + 1 + i), p.Fill(x + 2 + i, y + i);
      }
      break;
    default: break;
  }
}

void PaintArrow(TLine& line, HDC dc) {
  const CLineContext& c = line.context;
  const int x = line.anchors[0].x, y = line.anchors[0].y;
  const Box b = ArrowBox(line.toolCode);
  if (x + b.left < c.left || x + b.right >= c.right || y + b.top < c.top || y + b.bottom >= c.bottom) return;
  const bool up = line.toolCode == 16 || line.toolCode == 22 || line.toolCode == 23;
  const COLORREF scheme = gColorTable[up ? kRiseEntry : kFallEntry] & 0xFFFFFF;
  const COLORREF background = gColorTable[0] & 0xFFFFFF;
  const int rop = SetROP2(dc, R2_XORPEN);
  // XOR with scheme ^ background shows the scheme colour over the background.
  HGDIOBJ old = SelectObject(dc, LinePen(PS_SOLID, scheme ^ background));
  StrokeArrow(line.toolCode, x, y, ArrowPen{dc, scheme});
  SelectObject(dc, old);
  SetROP2(dc, rop);
}

}  // namespace

void TLine::MeasureText(HDC dc) {
  HDC own = dc ? nullptr : CreateCompatibleDC(nullptr);
  const SIZE size = Measure(*this, dc ? dc : own);
  if (own) DeleteDC(own);
  textWidth = size.cx;
  textHeight = size.cy;
}

void DrawMarkFigure(TLine& line, HDC dc) {
  if (line.toolCode == kToolText)
    PaintText(line, dc);
  else
    PaintArrow(line, dc);
}

bool HitMarkFigure(const TLine& line, POINT p) {
  const int x = line.anchors[0].x, y = line.anchors[0].y;
  if (line.toolCode == kToolText)
    return x <= p.x && p.x < x + line.textWidth && y <= p.y && p.y < y + line.textHeight;
  const Box b = ArrowBox(line.toolCode);
  return x + b.left <= p.x && p.x < x + b.right && y + b.top <= p.y && p.y < y + b.bottom;
}
