/*
 * Pins down which pixels GDI lines set, for one-pixel, wide and dashed pens. Most tests compare
 * the inked pixels of a small Canvas with a written list, or with a second canvas that draws the
 * same line under easier conditions. Inverting with R2_NOT serves as a counter: on white, a pixel
 * set once turns black and one set twice turns white again. Lines with far distant ends check that
 * only the visible part counts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win/gdi/tests/gdi_canvas.h"

using Points = std::vector<std::pair<int, int>>;

struct LineCase {
  const char* name;
  POINT from, to;
  Points pixels;
};

TEST(GdiLines, LineToLeavesOutItsEndPixel) {
  const LineCase cases[] = {
      {"horizontal", {1, 2}, {5, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {"horizontal backwards", {5, 2}, {1, 2}, {{2, 2}, {3, 2}, {4, 2}, {5, 2}}},
      {"vertical", {3, 1}, {3, 4}, {{3, 1}, {3, 2}, {3, 3}}},
      {"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {"anti-diagonal", {4, 0}, {1, 3}, {{2, 2}, {3, 1}, {4, 0}}},
      {"single point", {2, 2}, {2, 2}, {}},
      {"from below the bitmap", {3, 9}, {3, 5}, {{3, 7}, {3, 6}}},
      {"across the bitmap", {-2, -2}, {10, 10}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
  };
  for (const LineCase& c : cases) {
    Canvas canvas(8, 8);
    MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
    LineTo(canvas.dc(), c.to.x, c.to.y);
    Points expected = c.pixels;
    // Inked() walks row by row, so the expected points are ordered by y and then x. The
    // anti-diagonal list becomes (4, 0), (3, 1), (2, 2).
    std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
    EXPECT_EQ(canvas.Inked(), expected) << c.name;
    POINT at;
    GetCurrentPositionEx(canvas.dc(), &at);
    // The position moves to the end point although that pixel isn't drawn, so a following LineTo
    // begins there.
    EXPECT_EQ(at.x, c.to.x) << c.name;
  }
}

TEST(GdiLines, LinesReachingFarOutsideDrawTheSamePixelsInside) {
  // Each line is drawn on a small canvas and, shifted, on a canvas that holds
  // it whole; the small canvas must show the same pixels as that part of the large.
  const POINT lines[][2] = {{{-37, -11}, {300, 100}}, {{7, -120}, {-2, 90}}, {{-5, 9}, {13, -6}}, {{30, 6}, {-30, 2}}};
  for (const auto& line : lines) {
    Canvas small(8, 8), large(400, 300);
    MoveToEx(small.dc(), line[0].x, line[0].y, nullptr);
    LineTo(small.dc(), line[1].x, line[1].y);
    // The offset brings every end point onto the 400 x 300 canvas: x from -37..300 to 3..340, y
    // from -120..100 to 10..230.
    SetViewportOrgEx(large.dc(), 40, 130, nullptr);
    MoveToEx(large.dc(), line[0].x, line[0].y, nullptr);
    LineTo(large.dc(), line[1].x, line[1].y);
    // GetPixel takes logical coordinates. The origin goes back to zero because the loop adds the
    // 40 and 130 itself.
    SetViewportOrgEx(large.dc(), 0, 0, nullptr);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(GetPixel(small.dc(), x, y), GetPixel(large.dc(), x + 40, y + 130)) << line[0].x << "," << line[0].y;
  }
  // End points a hundred million pixels away cost no more than the visible part.
  Canvas canvas(8, 8);
  MoveToEx(canvas.dc(), -100000000, 3, nullptr);
  LineTo(canvas.dc(), 100000000, 3);
  // These ends are 4,000,000,000 apart, more than a signed 32-bit difference can hold.
  MoveToEx(canvas.dc(), 5, -2000000000, nullptr);
  LineTo(canvas.dc(), 5, 2000000000);
  // A row of 8 and a column of 8 share the pixel (5, 3).
  EXPECT_EQ(canvas.Inked().size(), 15u);
}

namespace {

// A canvas with a black pen of the given width selected for its whole life. The Canvas base is
// built before and destroyed after this part, so the DC is valid in both bodies, and the old pen
// goes back before the new one is deleted.
struct WideCanvas : Canvas {
  WideCanvas(int width, int rop = R2_COPYPEN) : Canvas(40, 40) {
    pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
    old = SelectObject(dc(), pen);
    SetROP2(dc(), rop);
  }
  ~WideCanvas() {
    SelectObject(dc(), old);
    DeleteObject(pen);
  }
  HPEN pen;
  HGDIOBJ old;
};

}  // namespace

TEST(GdiLines, WidePensAreAsThickAsTheyAreWideWithRoundEnds) {
  struct Case {
    const char* name;
    int width;
    POINT from, to;
    Points crossSection;  // row or column 17, across the middle
    Points pastTheEnd;    // pixels beyond the end point that the round end covers
  };
  // Width 3 on y = 10 covers rows 9 to 11; width 2 has no middle row and takes 10 and 11. On the
  // diagonal, a width of 3 measures about 4.2 along a row, which comes to five pixels.
  const Case cases[] = {
      {"two, horizontal", 2, {5, 10}, {30, 10}, {{17, 10}, {17, 11}}, {}},
      {"two, vertical", 2, {10, 5}, {10, 30}, {{10, 17}, {11, 17}}, {}},
      {"three, horizontal", 3, {5, 10}, {30, 10}, {{17, 9}, {17, 10}, {17, 11}}, {{31, 9}, {31, 10}, {31, 11}}},
      {"three, vertical upwards", 3, {10, 30}, {10, 5}, {{9, 17}, {10, 17}, {11, 17}}, {{9, 4}, {10, 4}, {11, 4}}},
      {"three, diagonal", 3, {5, 5}, {30, 30}, {{15, 17}, {16, 17}, {17, 17}, {18, 17}, {19, 17}}, {{31, 30}, {30, 31}}},
  };
  for (const Case& c : cases) {
    WideCanvas canvas(c.width);
    MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
    LineTo(canvas.dc(), c.to.x, c.to.y);
    // A horizontal line is cut at column 17, the vertical and diagonal ones at row 17.
    bool horizontal = c.from.y == c.to.y;
    Points across;
    for (auto [x, y] : canvas.Inked())
      if (horizontal ? x == 17 : y == 17) across.emplace_back(x, y);
    std::sort(across.begin(), across.end());
    EXPECT_EQ(across, c.crossSection) << c.name;
    for (auto [x, y] : c.pastTheEnd) EXPECT_EQ(GetPixel(canvas.dc(), x, y), RGB(0, 0, 0)) << c.name << " " << x << "," << y;
    // The one-pixel line lies inside the wide one, end point included.
    Canvas thin(40, 40);
    MoveToEx(thin.dc(), c.from.x, c.from.y, nullptr);
    LineTo(thin.dc(), c.to.x, c.to.y);
    // LineTo left this pixel out of the thin line, but the wide line has to cover it.
    SetPixel(thin.dc(), c.to.x, c.to.y, RGB(0, 0, 0));
    for (auto [x, y] : thin.Inked()) EXPECT_EQ(GetPixel(canvas.dc(), x, y), RGB(0, 0, 0)) << c.name << " " << x << "," << y;
  }
}

TEST(GdiLines, WidePolylinesSetEachPixelOnceAndCostNothingOutside) {
  // The repeated point makes a segment of no length, and the last segment runs back across an
  // earlier stroke, so both joins and crossings are tested.
  const POINT zigzag[] = {{2, 30}, {10, 5}, {18, 30}, {26, 5}, {34, 30}, {34, 30}, {20, 20}};
  for (int width : {2, 3}) {
    // Inverting is undone by a second inversion only where each pixel was
    // inverted once, joins included.
    WideCanvas copied(width), inverted(width, R2_NOT);
    Polyline(copied.dc(), zigzag, 7);
    Polyline(inverted.dc(), zigzag, 7);
    EXPECT_EQ(copied.Pixels(), inverted.Pixels()) << "width " << width;
    POINT square[] = {{5, 5}, {30, 5}, {30, 30}, {5, 30}};
    WideCanvas closedCopy(width), closedInverted(width, R2_NOT);
    // Polygon also fills its inside, and under R2_NOT that fill would invert it; with no brush
    // only the outline is compared.
    SelectObject(closedCopy.dc(), GetStockObject(NULL_BRUSH));
    SelectObject(closedInverted.dc(), GetStockObject(NULL_BRUSH));
    Polygon(closedCopy.dc(), square, 4);
    Polygon(closedInverted.dc(), square, 4);
    EXPECT_EQ(closedCopy.Inked(), closedInverted.Inked()) << "width " << width;
  }
  // End points a hundred million pixels away draw just the rows inside.
  WideCanvas canvas(3);
  MoveToEx(canvas.dc(), -100000000, 20, nullptr);
  LineTo(canvas.dc(), 100000000, 20);
  EXPECT_EQ(canvas.Inked().size(), 3u * 40u);
}

TEST(GdiLines, AClipWithHolesLeavesTheLineAsItWasOutsideThemAndEachPixelSetOnce) {
  // Solid and dashed, inverted: a pixel set twice would come back white.
  for (int style : {PS_SOLID, PS_DOT}) {
    Canvas whole(40, 40), holed(40, 40);
    for (Canvas* canvas : {&whole, &holed}) {
      HDC dc = canvas->dc();
      if (canvas == &holed) {
        ExcludeClipRect(dc, 10, 0, 15, 40);
        ExcludeClipRect(dc, 0, 20, 40, 24);
      }
      HPEN pen = CreatePen(style, 1, RGB(0, 0, 0));
      HGDIOBJ old = SelectObject(dc, pen);
      SetROP2(dc, R2_NOT);
      // The lines share pixels near (0, 0), where inversions may cancel out. That happens alike on
      // both canvases, so the comparison still holds.
      for (POINT to : {POINT{39, 33}, POINT{33, 39}, POINT{39, 5}}) {
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, to.x, to.y);
      }
      SelectObject(dc, old);
      DeleteObject(pen);
      SelectClipRgn(dc, nullptr);  // GetPixel reads inside the clip only
    }
    auto inHole = [](const std::pair<int, int>& p) {
      return (p.first >= 10 && p.first < 15) || (p.second >= 20 && p.second < 24);
    };
    // The unbroken line minus the holes is what must remain. A line that restarted its slope or
    // its dash pattern behind a hole would differ here.
    Points expected = whole.Inked();
    std::erase_if(expected, inHole);
    EXPECT_EQ(holed.Inked(), expected) << style;
  }
}
