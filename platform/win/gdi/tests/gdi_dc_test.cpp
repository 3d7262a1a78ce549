/*
 * Checks device context state by its effect on pixels and return values: clipping, viewport
 * origin, the SaveDC stack, and the lifetime of pens and stock objects. The tests draw on a small
 * white Canvas and then read single pixels back with Black or GetPixel. Within a test the steps
 * build on each other, because the canvas is not wiped between them. A clip has to be lifted
 * before pixels under it are read, since GetPixel gives CLR_INVALID outside the clip and that
 * would pass for "not black".
 */
#include <gtest/gtest.h>

#include "platform/win/gdi/tests/gdi_canvas.h"

namespace {

// Fills the whole canvas black through whatever clipping the DC has.
void FillAll(HDC dc) { PatBlt(dc, -100, -100, 300, 300, BLACKNESS); }

bool Black(const Canvas& canvas, int x, int y) { return GetPixel(canvas.dc(), x, y) == RGB(0, 0, 0); }

}  // namespace

TEST(GdiDc, ClipRegionsLimitDrawing) {
  Canvas canvas(10, 10);
  HDC dc = canvas.dc();
  EXPECT_EQ(IntersectClipRect(dc, 2, 2, 8, 8), SIMPLEREGION);
  // Cutting 4..6 out of 2..8 leaves a frame that one rectangle can't describe, hence
  // COMPLEXREGION; the bounding box stays 2..8.
  EXPECT_EQ(ExcludeClipRect(dc, 4, 4, 6, 6), COMPLEXREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  RECT expected{2, 2, 8, 8};
  EXPECT_TRUE(EqualRect(&box, &expected));
  FillAll(dc);
  SelectClipRgn(dc, nullptr);
  EXPECT_FALSE(Black(canvas, 1, 1));
  EXPECT_TRUE(Black(canvas, 2, 2));
  EXPECT_TRUE(Black(canvas, 7, 7));
  EXPECT_FALSE(Black(canvas, 8, 8));
  EXPECT_FALSE(Black(canvas, 4, 5)) << "excluded";

  // A selected region is copied: changing it afterwards changes nothing.
  HRGN region = CreateRectRgn(0, 0, 3, 10);
  HRGN other = CreateRectRgn(7, 0, 10, 10);
  EXPECT_EQ(CombineRgn(region, region, other, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(region, 8, 5));
  EXPECT_FALSE(PtInRegion(region, 5, 5));
  SelectObject(dc, region);
  SetRectRgn(region, 0, 0, 10, 10);
  // The square from the first fill is still black. Whitening through the region reaches columns
  // 0-2 and 7-9 only, so (4, 2) stays black; had the DC followed SetRectRgn, it would turn white.
  PatBlt(dc, 0, 0, 10, 10, WHITENESS);
  SelectClipRgn(dc, nullptr);
  EXPECT_TRUE(Black(canvas, 4, 2)) << "outside the selected region";
  EXPECT_FALSE(Black(canvas, 8, 2));
  DeleteObject(region);
  DeleteObject(other);

  // Logical clip rectangles follow the viewport origin.
  SetViewportOrgEx(dc, 3, 0, nullptr);
  // With the origin at x = 3, logical 0..1 is device column 3, so the fill can blacken (3, 0)
  // alone.
  IntersectClipRect(dc, 0, 0, 1, 1);
  FillAll(dc);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SelectClipRgn(dc, nullptr);
  PatBlt(dc, 0, 0, 1, 1, WHITENESS);
  EXPECT_TRUE(Black(canvas, 3, 0) && !Black(canvas, 0, 0));
}

TEST(GdiDc, RestoreDcReturnsToTheSavedState) {
  Canvas canvas(10, 10);
  HDC dc = canvas.dc();
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SetTextColor(dc, RGB(1, 2, 3));
  int first = SaveDC(dc);
  SelectObject(dc, red);
  SetROP2(dc, R2_XORPEN);
  SetViewportOrgEx(dc, 4, 4, nullptr);
  IntersectClipRect(dc, 0, 0, 1, 1);
  SetTextColor(dc, RGB(9, 9, 9));
  int second = SaveDC(dc);
  SetBkMode(dc, TRANSPARENT);
  EXPECT_EQ(second, first + 1);

  // -1 names the latest save, so only the SetBkMode after it is undone. The text colour was set
  // before that save and stays at 9, 9, 9.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetTextColor(dc), RGB(9, 9, 9));
  EXPECT_TRUE(RestoreDC(dc, first));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  POINT origin;
  GetViewportOrgEx(dc, &origin);
  EXPECT_EQ(origin.x, 0);
  FillAll(dc);
  EXPECT_TRUE(Black(canvas, 9, 9)) << "the clip went with the restore";
  // Restoring to a level also discards it and the levels above it, so the stack is empty here.
  EXPECT_FALSE(RestoreDC(dc, -1)) << "nothing left to restore";
  DeleteObject(red);
}

TEST(GdiDc, ObjectsAndHandles) {
  Canvas canvas(4, 4);
  HDC dc = canvas.dc();
  HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
  LOGPEN logPen;
  ASSERT_EQ(GetObjectA(pen, sizeof logPen, &logPen), static_cast<int>(sizeof logPen));
  EXPECT_EQ(logPen.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(logPen.lopnWidth.x, 3);
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  // A pen deleted while selected keeps drawing until it is replaced.
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), 0u);
  // A dashed pen wider than one pixel draws solid, so (1, 1) can't fall into a gap.
  MoveToEx(dc, 0, 1, nullptr);
  LineTo(dc, 3, 1);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(1, 2, 3));
  EXPECT_EQ(SelectObject(dc, pen), nullptr) << "a stale handle";
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects ignore deletion";
  EXPECT_NE(GetObjectType(GetStockObject(WHITE_BRUSH)), 0u);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(SetPixel(dc, 7, 7, 0), CLR_INVALID) << "outside the bitmap";
}
