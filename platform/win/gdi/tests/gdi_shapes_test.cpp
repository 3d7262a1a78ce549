/*
 * Checks which pixels GDI shape calls touch and in what colour. The table test draws each case on
 * its own small canvas, reduces the ink to a bounding box with InkBox and compares that with the
 * expected half-open rectangle. The other two tests read pixels back to tell pen from brush and
 * hatch lines from the gaps between them. Pens and brushes made here are deselected before they
 * are deleted.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/win/gdi/tests/gdi_canvas.h"

namespace {

// The smallest rectangle around the inked pixels, right and bottom excluded.
RECT InkBox(const Canvas& canvas) {
  // Starts inside out, so the first pixel replaces all four sides. A canvas without ink returns
  // this value, which equals none of the expected boxes.
  RECT box{1000, 1000, -1, -1};
  for (auto [x, y] : canvas.Inked()) {
    box.left = std::min<LONG>(box.left, x);
    box.top = std::min<LONG>(box.top, y);
    box.right = std::max<LONG>(box.right, x + 1);
    box.bottom = std::max<LONG>(box.bottom, y + 1);
  }
  return box;
}

}  // namespace

TEST(GdiShapes, FilledShapesExcludeRightAndBottomEdges) {
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
    RECT box;
  };
  const Case cases[] = {
      {"Rectangle", [](HDC dc) { Rectangle(dc, 2, 3, 9, 7); }, {2, 3, 9, 7}},
      {"Rectangle, corners swapped", [](HDC dc) { Rectangle(dc, 9, 7, 2, 3); }, {2, 3, 9, 7}},
      {"Rectangle, null pen", [](HDC dc) {
         // With no outline the shape loses its last column and row, so the expected box ends at 8,
         // 6 instead of 9, 7.
         SelectObject(dc, GetStockObject(NULL_PEN));
         Rectangle(dc, 2, 3, 9, 7);
       }, {2, 3, 8, 6}},
      {"Ellipse", [](HDC dc) { Ellipse(dc, 1, 1, 12, 9); }, {1, 1, 12, 9}},
      {"RoundRect", [](HDC dc) { RoundRect(dc, 1, 2, 12, 10, 4, 4); }, {1, 2, 12, 10}},
      {"FillRect", [](HDC dc) {
         RECT r{3, 2, 10, 5};
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       }, {3, 2, 10, 5}},
      {"FillRect with a system colour", [](HDC dc) {
         RECT r{0, 0, 4, 4};
         // FillRect takes a system colour as its index plus one, cast to a brush handle.
         FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_BTNSHADOW + 1));
       }, {0, 0, 4, 4}},
      {"FrameRect", [](HDC dc) {
         RECT r{4, 4, 9, 8};
         FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       }, {4, 4, 9, 8}},
      {"Polygon", [](HDC dc) {
         // A polygon's outline includes its vertices: column 10 and row 8 are inked, so the
         // exclusive box ends at 11, 9.
         POINT triangle[] = {{2, 2}, {10, 2}, {2, 8}};
         Polygon(dc, triangle, 3);
       }, {2, 2, 11, 9}},
      {"viewport origin", [](HDC dc) {
         SetViewportOrgEx(dc, 5, 1, nullptr);
         Rectangle(dc, 0, 0, 3, 3);
         SetViewportOrgEx(dc, 0, 0, nullptr);
       }, {5, 1, 8, 4}},
  };
  for (const Case& c : cases) {
    Canvas canvas(14, 12);
    // The null-pen case has only this brush to mark its pixels.
    SelectObject(canvas.dc(), GetStockObject(GRAY_BRUSH));
    c.draw(canvas.dc());
    RECT box = InkBox(canvas);
    EXPECT_TRUE(EqualRect(&box, &c.box)) << c.name << ": " << box.left << "," << box.top << " " << box.right << ","
                                         << box.bottom;
  }
}

TEST(GdiShapes, RectanglePenOutlinesAndBrushFills) {
  Canvas canvas(8, 8);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(canvas.dc(), pen);
  SelectObject(canvas.dc(), brush);
  Rectangle(canvas.dc(), 1, 1, 6, 5);
  // Rectangle 1, 1, 6, 5 covers columns 1 to 5 and rows 1 to 4, so these are its opposite corners;
  // the interior is columns 2 to 4 and rows 2 to 3.
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 5, 4), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 3, 2), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(canvas.dc(), 4, 3), RGB(0, 0, 255));
  // GDI refuses to delete a pen or brush that is still selected, so stock objects take their place
  // first.
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
}

TEST(GdiShapes, HatchGapsFollowTheBackgroundMode) {
  for (int mode : {OPAQUE, TRANSPARENT}) {
    Canvas canvas(8, 8);
    HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 0));
    SelectObject(canvas.dc(), hatch);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    SetBkMode(canvas.dc(), mode);
    SetBkColor(canvas.dc(), RGB(0, 255, 0));
    // The null pen drops the last column and row, so a size of 9 fills exactly the 8 by 8 canvas:
    // 64 pixels, 8 on the hatch line and 56 in the gaps.
    Rectangle(canvas.dc(), 0, 0, 9, 9);
    int black = 0, green = 0, white = 0;
    for (COLORREF c : canvas.Pixels()) {
      black += c == RGB(0, 0, 0);
      green += c == RGB(0, 255, 0);
      white += c == RGB(255, 255, 255);
    }
    EXPECT_EQ(black, 8) << "one hatch row in eight";
    EXPECT_EQ(green, mode == OPAQUE ? 56 : 0);
    EXPECT_EQ(white, mode == OPAQUE ? 0 : 56);
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(hatch);
  }
}
