/*
 * Checks which pixels MoveToEx and LineTo ink: first against listed pixels on an 8 by 8 canvas,
 * then by comparing a clipped line with the same line drawn whole on a large canvas. The second
 * way needs no pixel list, so it suits slopes that are tedious to work out by hand.
 */
#include <gtest/gtest.h>

#include "platform/tests/gdi_canvas.h"

using Points = std::vector<std::pair<int, int>>;

// The pixels may be listed in any order, since the test sorts them.
struct LineCase {
  const char* name;
  POINT from, to;
  Points pixels;
};

// From (3, 9) up to (3, 5), rows 9 and 8 lie below the canvas, 7 and 6 are inked and 5 is the end
// left out.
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
    // Sorts by row, then by x, to match Inked: the anti-diagonal becomes (4, 0), (3, 1), (2, 2).
    std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
    EXPECT_EQ(canvas.Inked(), expected) << c.name;
    POINT at;
    GetCurrentPositionEx(canvas.dc(), &at);
    // The position moves to the full end point, though that pixel is not drawn.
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
    // The shift brings every end point onto the large canvas: (-37, -11) lands on (3, 119) and
    // (300, 100) on (340, 230).
    SetViewportOrgEx(large.dc(), 40, 130, nullptr);
    MoveToEx(large.dc(), line[0].x, line[0].y, nullptr);
    LineTo(large.dc(), line[1].x, line[1].y);
    // Back to 0 so that GetPixel takes plain canvas coordinates, with the shift added by hand.
    SetViewportOrgEx(large.dc(), 0, 0, nullptr);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(GetPixel(small.dc(), x, y), GetPixel(large.dc(), x + 40, y + 130)) << line[0].x << "," << line[0].y;
  }
  // End points a hundred million pixels away cost no more than the visible part.
  Canvas canvas(8, 8);
  MoveToEx(canvas.dc(), -100000000, 3, nullptr);
  LineTo(canvas.dc(), 100000000, 3);
  // The ends lie 4000000000 apart, more than a 32-bit int holds.
  MoveToEx(canvas.dc(), 5, -2000000000, nullptr);
  LineTo(canvas.dc(), 5, 2000000000);
  // Row 3 and column 5 have 8 pixels each and share (5, 3): 8 + 8 - 1 = 15.
  EXPECT_EQ(canvas.Inked().size(), 15u);
}
