// Marks: the text (copied onto the chart through a memory bitmap, cut at the
// plot) and the six arrows (XOR strokes in the scheme's rise or fall colour
// and filler pixels set directly). Marks have no handles and move whole.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "marketdata/theme.h"
#include "techchart/lines/line_figures.h"

namespace {

constexpr int kFallEntry = 1;  // COLOR02: arrows pointing down
constexpr int kRiseEntry = 2;  // COLOR03: arrows pointing up

int TextLength(const TLine& line) { return static_cast<int>(strnlen(line.text, kLineTextSize - 1)); }

HFONT CreateTextFont(const TLine& line) {
  return CreateFontA(line.fontHeight, 0, 0, 0, (line.fontStyle & 1) ? FW_BOLD : FW_NORMAL, (line.fontStyle & 2) != 0,
                     (line.fontStyle & 4) != 0, (line.fontStyle & 8) != 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, line.faceName);
}

// The text's box measured with its font: width (italic adds |height| / 2) and height.
SIZE Measure(const TLine& line, HDC dc) {
  HFONT font = CreateTextFont(line);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, line.text, TextLength(line), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  if (line.fontStyle & 2) size.cx += std::abs(line.fontHeight) / 2;
  return size;
}

void PaintText(TLine& line, HDC dc) {
  const CLineContext& c = line.context;
  const int x = line.anchors[0].x, y = line.anchors[0].y;
  const SIZE size = Measure(line, dc);
  const RECT cut{std::max(x, c.left), std::max(y, c.top), std::min(x + static_cast<int>(size.cx), c.right),
                 std::min(y + static_cast<int>(size.cy), c.bottom)};
  const int w = cut.right - cut.left, h = cut.bottom - cut.top;
  if (w <= 0 || h <= 0) return;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
  if (!memory || !bitmap) {
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    return;
  }
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, dc, cut.left, cut.top, SRCCOPY);
  HFONT font = CreateTextFont(line);
  HGDIOBJ oldFont = SelectObject(memory, font);
  SetTextColor(memory, line.LineColour(false));
  SetBkMode(memory, TRANSPARENT);
  TextOutA(memory, x - cut.left, y - cut.top, line.text, TextLength(line));
  SelectObject(memory, oldFont);
  DeleteObject(font);
  BitBlt(dc, cut.left, cut.top, w, h, memory, 0, 0, SRCCOPY);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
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
  HPEN pen = CreatePen(PS_SOLID, 1, scheme ^ background);
  HGDIOBJ old = SelectObject(dc, pen);
  StrokeArrow(line.toolCode, x, y, ArrowPen{dc, scheme});
  SelectObject(dc, old);
  DeleteObject(pen);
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
