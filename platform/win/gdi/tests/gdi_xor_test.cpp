/*
 * Checks that inverting drawing operations undo themselves. Both tests paint a patterned canvas,
 * keep a copy of its pixels, run a drawing once and expect a change, then run it again and expect
 * the copy back. The first covers lines and shapes under raster operations combined with several
 * pens; the second covers block transfers and the inverting rectangle calls. The selected pen,
 * brush and colours stay the same between the two runs, as the cancelling depends on them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/win/gdi/tests/gdi_canvas.h"

namespace {

// A background where every pixel differs from its neighbours, so that a pixel
// drawn once too often or one too few cannot hide.
void PaintPattern(HDC dc, int width, int height) {
  // Red steps by 7 per column and green by 11 per row. RGB keeps the low byte, so green wraps: row
  // 29 gives 319, stored as 63, which no other of the 30 rows has.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixelV(dc, x, y, RGB(x * 7, y * 11, (x * y) & 0xFF));
}

struct Drawing {
  const char* name;
  std::function<void(HDC)> draw;
};

}  // namespace

TEST(GdiXor, DrawingTwiceRestoresTheImage) {
  const POINT zigzag[] = {{2, 2}, {20, 9}, {5, 17}, {27, 25}, {3, 28}};
  const POINT star[] = {{15, 1}, {22, 28}, {2, 10}, {28, 10}, {8, 28}};
  const Drawing drawings[] = {
      {"line", [](HDC dc) { MoveToEx(dc, 1, 3, nullptr), LineTo(dc, 28, 17); }},
      {"steep line", [](HDC dc) { MoveToEx(dc, 25, 29, nullptr), LineTo(dc, 19, 0); }},
      {"polyline", [&](HDC dc) { Polyline(dc, zigzag, 5); }},
      {"rectangle", [](HDC dc) { Rectangle(dc, 3, 4, 25, 20); }},
      {"ellipse", [](HDC dc) { Ellipse(dc, 2, 3, 27, 22); }},
      {"round rectangle", [](HDC dc) { RoundRect(dc, 2, 3, 27, 22, 8, 6); }},
      {"pie", [](HDC dc) { Pie(dc, 2, 2, 28, 28, 28, 15, 15, 0); }},
      {"self-crossing polygon", [&](HDC dc) { Polygon(dc, star, 5); }},
      {"cross-hair", [](HDC dc) {
         // The two lines cross at 14, 14, which is drawn twice in each run. Four inversions in all
         // still bring it back.
         MoveToEx(dc, 0, 14, nullptr), LineTo(dc, 30, 14);
         MoveToEx(dc, 14, 0, nullptr), LineTo(dc, 14, 30);
       }},
  };
  struct PenCase {
    const char* name;
    int style, width;
  };
  const PenCase pens[] = {{"solid", PS_SOLID, 1}, {"dotted", PS_DOT, 1}, {"dashed", PS_DASH, 0}, {"wide", PS_SOLID, 3}};
  // Each operation is its own inverse: D ^ P ^ P gives D, and so do the negated form and plain NOT
  // when applied twice.
  for (int rop : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
    for (const PenCase& p : pens) {
      for (const Drawing& d : drawings) {
        Canvas canvas(30, 30);
        PaintPattern(canvas.dc(), 30, 30);
        std::vector<COLORREF> before = canvas.Pixels();
        HPEN pen = CreatePen(p.style, p.width, RGB(0x5A, 0xC3, 0x3C));
        HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(0x12, 0x34, 0x56));
        HGDIOBJ oldPen = SelectObject(canvas.dc(), pen);
        HGDIOBJ oldBrush = SelectObject(canvas.dc(), brush);
        SetROP2(canvas.dc(), rop);
        // Neither black nor white, so gaps in the hatch or the broken pens have a visible effect
        // of their own when they are painted.
        SetBkColor(canvas.dc(), RGB(0xF0, 0x0F, 0x99));
        d.draw(canvas.dc());
        // Without this check a drawing that does nothing would pass the restore check below.
        EXPECT_NE(canvas.Pixels(), before) << d.name << " drew nothing";
        d.draw(canvas.dc());
        EXPECT_EQ(canvas.Pixels(), before) << d.name << ", " << p.name << " pen, rop " << rop;
        SelectObject(canvas.dc(), oldPen);
        SelectObject(canvas.dc(), oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
      }
    }
  }
}

TEST(GdiXor, InvertingTransfersTwiceRestoreTheImage) {
  Canvas source(16, 16);
  PaintPattern(source.dc(), 16, 16);
  // The lambdas hold source by reference and only read from it, so both runs combine the same
  // pixels. The negative PatBlt extents run left and up from 20, 20.
  const Drawing drawings[] = {
      {"BitBlt SRCINVERT", [&](HDC dc) { BitBlt(dc, 3, 5, 16, 16, source.dc(), 0, 0, SRCINVERT); }},
      {"StretchBlt SRCINVERT", [&](HDC dc) { StretchBlt(dc, 1, 2, 25, 19, source.dc(), 2, 1, 9, 13, SRCINVERT); }},
      {"PatBlt PATINVERT", [](HDC dc) { PatBlt(dc, 4, 4, 17, 9, PATINVERT); }},
      {"PatBlt DSTINVERT", [](HDC dc) { PatBlt(dc, 20, 20, -13, -7, DSTINVERT); }},
      {"InvertRect", [](HDC dc) {
         RECT r{2, 3, 22, 11};
         InvertRect(dc, &r);
       }},
      {"DrawFocusRect", [](HDC dc) {
         RECT r{1, 2, 17, 12};
         DrawFocusRect(dc, &r);
       }},
  };
  for (const Drawing& d : drawings) {
    Canvas canvas(30, 30);
    PaintPattern(canvas.dc(), 30, 30);
    std::vector<COLORREF> before = canvas.Pixels();
    // Only PATINVERT takes its colour from this brush; DSTINVERT and InvertRect just flip the
    // destination.
    HBRUSH brush = CreateSolidBrush(RGB(0x3C, 0x99, 0xA5));
    HGDIOBJ old = SelectObject(canvas.dc(), brush);
    d.draw(canvas.dc());
    EXPECT_NE(canvas.Pixels(), before) << d.name << " drew nothing";
    d.draw(canvas.dc());
    EXPECT_EQ(canvas.Pixels(), before) << d.name;
    SelectObject(canvas.dc(), old);
    DeleteObject(brush);
  }
}
