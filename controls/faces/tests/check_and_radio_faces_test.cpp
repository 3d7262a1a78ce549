// The check box and radio button images and the antialiased drawing they use.
#include <gtest/gtest.h>

#include <tuple>

#include "controls/faces/antialiased_drawing.h"
#include "controls/faces/check_box_face.h"
#include "controls/faces/radio_button_face.h"
#include "controls/faces/tests/face_canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kOutline = RGB(28, 81, 128);

// The expected tops are (height - 13) / 2 rounded down. Height 12 gives -1 and height 10 gives -2,
// where integer division would truncate to 0 and -1.
TEST(CheckBoxFace, TheBoxIsCentredVerticallyAndCutOffAboveWhenLow) {
  struct Case {
    int height, top;
  } cases[] = {{16, 1}, {17, 2}, {20, 3}, {13, 0}, {12, -1}, {10, -2}};
  for (const Case& c : cases) {
    EXPECT_EQ(BoxTop(c.height), c.top) << c.height;
    FaceCanvas f(40, c.height);
    DrawBoxImage(f.dc(), BoxTop(c.height), BoxState::kNormal);
    // The box is 13 rows high. At height 10 its bottom row would be -2 + 12 = 10, just below the
    // canvas, where GetPixel has no colour to return, so rows off the canvas are not checked.
    int bottom = c.top + 12;
    if (c.top >= 0) EXPECT_EQ(f.At(7, c.top), kOutline) << c.height;
    if (bottom < c.height) EXPECT_EQ(f.At(7, bottom), kOutline) << c.height;
    EXPECT_EQ(f.At(1, 5), kOutline);
    EXPECT_EQ(f.At(13, 5), kOutline);
    EXPECT_EQ(f.At(0, 5), kWhite);
    EXPECT_EQ(f.At(14, 5), kWhite);
  }
}

// d is the diagonal step from the box's first inside pixel, (x - 2) + (y - 3) with the top at 2:
// (7, 8) gives 5 + 5 = 10. The three states are drawn over one another without clearing, so each
// image must also cover the one before it.
TEST(CheckBoxFace, StatesShadeTheInsideDiagonally) {
  FaceCanvas f(60, 17);
  DrawBoxImage(f.dc(), 2, BoxState::kNormal);
  EXPECT_EQ(f.At(2, 3), RGB(220, 220, 215));    // d = 0
  EXPECT_EQ(f.At(12, 13), RGB(255, 255, 255));  // d = 20
  EXPECT_EQ(f.At(7, 8), RGB(241, 241, 239));    // d = 10
  DrawBoxImage(f.dc(), 2, BoxState::kHot);
  EXPECT_EQ(f.At(2, 3), RGB(255, 240, 207));
  EXPECT_EQ(f.At(7, 8), RGB(231, 231, 227));    // flat centre
  EXPECT_EQ(f.At(3, 8), RGB(253, 214, 132));    // the band, d = 6
  DrawBoxImage(f.dc(), 2, BoxState::kPressed);
  EXPECT_EQ(f.At(12, 13), RGB(241, 239, 223));
}

// The mark goes on after the box, which would otherwise paint over it. Its pixels are given for a
// top of 2; the second canvas checks that the disabled box paints its outline from (1, 2) to (13,
// 14) but not its inside.
TEST(CheckBoxFace, TheCheckMarkIsGreenOrGreyOnTopOfTheBox) {
  FaceCanvas f(40, 17);
  DrawBoxImage(f.dc(), 2, BoxState::kHot);
  DrawCheckMark(f.dc(), 2, true);
  EXPECT_EQ(f.At(10, 5), RGB(33, 161, 33));
  EXPECT_EQ(f.At(6, 11), RGB(33, 161, 33));
  EXPECT_NE(f.At(5, 11), RGB(33, 161, 33));
  FaceCanvas g(40, 17);
  DrawDisabledBox(g.dc(), 2);
  DrawCheckMark(g.dc(), 2, false);
  EXPECT_EQ(g.At(1, 2), RGB(202, 200, 187));
  EXPECT_EQ(g.At(13, 14), RGB(202, 200, 187));
  EXPECT_EQ(g.At(3, 4), kWhite);  // the inside stays background
  EXPECT_EQ(g.At(10, 5), RGB(202, 200, 187));
}

// A line of no length has no slope to step along. The whole canvas is compared, so a stray blended
// neighbour fails the test as well.
TEST(AntialiasedLine, EqualEndPointsSetOnePixel) {
  FaceCanvas f(10, 10);
  DrawAntialiasedLine(f.dc(), 4, 4, 4, 4, kOutline);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(f.At(x, y), x == 4 && y == 4 ? kOutline : kWhite);
}

// The grey background makes any touched pixel countable. A line from x = 18 to x = 1 has 17 steps
// and must paint exactly 18 pixels, both end points included, so a blended neighbour shows up as a
// surplus.
TEST(AntialiasedLine, AxisAndDiagonalLinesAreNotBlended) {
  struct Case {
    int x0, y0, x1, y1;
  } cases[] = {{1, 5, 18, 5}, {18, 5, 1, 5}, {5, 1, 5, 18}, {5, 18, 5, 1}, {1, 1, 15, 15}, {15, 1, 1, 15}};
  for (const Case& c : cases) {
    FaceCanvas f(20, 20, RGB(90, 90, 90));
    DrawAntialiasedLine(f.dc(), c.x0, c.y0, c.x1, c.y1, kOutline);
    int steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
    // Each is the sign of its direction, -1, 0 or 1, so that i walks from the first end point to
    // the second.
    int sx = (c.x1 > c.x0) - (c.x1 < c.x0), sy = (c.y1 > c.y0) - (c.y1 < c.y0);
    int painted = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) painted += f.At(x, y) != RGB(90, 90, 90);
    EXPECT_EQ(painted, steps + 1);
    for (int i = 0; i <= steps; ++i) EXPECT_EQ(f.At(c.x0 + i * sx, c.y0 + i * sy), kOutline);
  }
}

// Swapping the end points must not change a single pixel, blended ones included. The third line
// runs leftward, so both horizontal directions are covered.
TEST(AntialiasedLine, BottomUpDrawsWhatTopDownDraws) {
  for (auto [x0, y0, x1, y1] : {std::tuple{2, 3, 17, 9}, {2, 3, 9, 17}, {17, 2, 3, 11}}) {
    FaceCanvas down(20, 20), up(20, 20);
    DrawAntialiasedLine(down.dc(), x0, y0, x1, y1, kOutline);
    DrawAntialiasedLine(up.dc(), x1, y1, x0, y0, kOutline);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(down.At(x, y), up.At(x, y)) << x << "," << y;
  }
}

TEST(AntialiasedLine, WeightsSwapOnADarkerBackgroundAndOnAnEqualLuma) {
  // A flat line (dx 4, dy 1): at x0 + 1 the error is 16384, w = 64.
  FaceCanvas light(10, 10, RGB(255, 255, 255));
  // The line drops a quarter pixel per column: 16384 is a quarter of 65536, as 64 is of 256. The
  // near pixel keeps about three quarters of the line's colour, 64 for black on white and 191 for
  // white on black.
  DrawAntialiasedLine(light.dc(), 0, 0, 4, 1, RGB(0, 0, 0));
  EXPECT_EQ(light.At(1, 0), RGB(64, 64, 64));     // near: t = w / 255 of the way back to white
  EXPECT_EQ(light.At(1, 1), RGB(191, 191, 191));  // far
  FaceCanvas dark(10, 10, RGB(0, 0, 0));
  DrawAntialiasedLine(dark.dc(), 0, 0, 4, 1, RGB(255, 255, 255));
  EXPECT_EQ(dark.At(1, 0), RGB(191, 191, 191));
  EXPECT_EQ(dark.At(1, 1), RGB(64, 64, 64));
  // Grey on a background of the same luma takes the darker-background weights.
  FaceCanvas same(10, 10, RGB(100, 100, 100));
  DrawAntialiasedLine(same.dc(), 0, 0, 4, 1, RGB(100, 100, 100));
  EXPECT_EQ(same.At(1, 0), RGB(100, 100, 100));
}

TEST(AntialiasedLine, ALongMinorAxisKeepsItsSlope) {
  // A minor axis of 40000 pixels: the error step must not overflow.
  FaceCanvas f(64, 64);
  // 40000 * 65536 is 2621440000, past the largest signed 32-bit value. The slope is 40000 / 50000
  // = 0.8 columns per row, so row 50 should be darkest near x = 40; most of the line lies outside
  // the canvas and is clipped.
  DrawAntialiasedLine(f.dc(), 0, 0, 40000, 50000, RGB(0, 0, 0));
  int darkest = -1;
  COLORREF best = kWhite;
  for (int x = 0; x < 64; ++x) {
    if (GetRValue(f.At(x, 50)) < GetRValue(best)) {
      best = f.At(x, 50);
      darkest = x;
    }
  }
  EXPECT_NEAR(darkest, 40, 1);
}

TEST(AntialiasedCircle, RadiusSixMatchesItsVerticesAndIsSymmetricOnTheAxes) {
  FaceCanvas f(20, 20);
  DrawAntialiasedCircle(f.dc(), 10, 10, 6, kOutline);
  for (auto [dx, dy] : {std::pair{6, 0}, {5, -3}, {3, -5}, {0, -6}, {-3, -5}, {-5, -3}, {-6, 0}, {-5, 3},
                        {-3, 5}, {0, 6}, {3, 5}, {5, 3}})
    EXPECT_EQ(f.At(10 + dx, 10 + dy), kOutline) << dx << "," << dy;
  EXPECT_EQ(f.At(10, 10), kWhite);
  EXPECT_EQ(f.At(10, 3), kWhite);
  // The first line, P0 (16, 10) to P1 (15, 7), blends its inner rows with
  // weights 85 and 170 over white.
  EXPECT_EQ(f.At(15, 8), RGB(103, 139, 170));
  // The line moves one column in three rows, hence weights of a third and two thirds of 255. In
  // red, (16, 9) is 28 + 227 * 85 / 255 = 103 and (15, 9) is 28 + 227 * 170 / 255 = 179; row 8 has
  // the two the other way round.
  EXPECT_EQ(f.At(16, 8), RGB(179, 197, 212));
  EXPECT_EQ(f.At(15, 9), RGB(179, 197, 212));
  EXPECT_EQ(f.At(16, 9), RGB(103, 139, 170));
}

// Circle and disc are placed from BoxTop, the dot from the height itself, and their centres must
// still meet: at height 20 the disc's is 3 + 6 = 9 and the dot's is 7 + 2 = 9.
TEST(RadioFace, CircleDiscAndDotLieByTheControlHeight) {
  struct Case {
    int height, centre, dotTop;
  } cases[] = {{16, 7, 5}, {17, 8, 6}, {20, 9, 7}};
  for (const Case& c : cases) {
    FaceCanvas f(40, c.height, RGB(236, 233, 216));
    int top = BoxTop(c.height);
    EXPECT_EQ(top + 6, c.centre);
    // Circle, disc, dot is the order needed: the disc covers blended circle pixels inside its
    // spans, and the dot covers the middle of the disc.
    DrawAntialiasedCircle(f.dc(), 7, top + 6, 6, kOutline);
    DrawRadioDisc(f.dc(), top, BoxState::kNormal);
    DrawRadioDot(f.dc(), c.height, true);
    EXPECT_EQ(f.At(7, c.centre - 6), kOutline) << c.height;  // circle top vertex stays
    EXPECT_EQ(f.At(7, c.centre), RGB(56, 185, 53)) << c.height;  // the dot's centre
    EXPECT_EQ(f.At(7, c.dotTop), RGB(77, 191, 74)) << c.height;
    EXPECT_EQ(f.At(7, c.dotTop + 4), RGB(38, 150, 35)) << c.height;
    EXPECT_EQ(f.At(7, top + 1), RGB(218, 220, 218)) << c.height;  // rim cell (6, 1)
  }
}

TEST(RadioFace, HotDiscHasAFlatCentreAndTheDisabledDotIsGrey) {
  FaceCanvas f(40, 17);
  DrawRadioDisc(f.dc(), 2, BoxState::kHot);
  EXPECT_EQ(f.At(7, 8), RGB(241, 239, 223));
  EXPECT_EQ(f.At(2, 8), RGB(244, 212, 140));  // cell (1, 6)
  EXPECT_EQ(f.At(1, 2), kWhite);              // outside the disc
  // Drawn over the hot disc, so (7, 8) turns from the flat centre to grey while the dot's clear
  // corners let the disc show.
  DrawRadioDot(f.dc(), 17, false);
  EXPECT_EQ(f.At(7, 8), RGB(192, 191, 181));
  EXPECT_EQ(f.At(5, 6), RGB(242, 238, 218));  // the dot's corner cell leaves disc cell (4, 4)
}

}  // namespace
