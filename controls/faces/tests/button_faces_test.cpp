// The push button faces, drawn on memory DCs.
#include "controls/faces/button_faces.h"

#include <gtest/gtest.h>

#include "controls/faces/tests/face_canvas.h"

namespace {

constexpr COLORREF kXpFace = RGB(236, 233, 216);

// The canvas starts white whatever the background, so a background colour found on it later was
// put there by DrawButtonFace through the brush. When captions is not null it counts the calls of
// the caption callback.
FaceCanvas Draw(int w, int h, ButtonFace face, COLORREF background = kXpFace, int* captions = nullptr) {
  FaceCanvas canvas(w, h);
  SolidBrush brush(background);
  DrawButtonFace(canvas.dc(), w, h, brush, face, [captions](HDC) {
    if (captions) ++*captions;
  });
  return canvas;
}

// The shading is dark along the top and left and light along the bottom and right. On a 75 x 25
// button the last column is 74 and the last row 24; the seven pixels listed at the corners must
// keep the background, whichever of the four faces is drawn.
TEST(ButtonFaces, OuterShadingFollowsTheBackground) {
  struct Case {
    COLORREF background, dark, light;
  } cases[] = {
      {kXpFace, RGB(224, 219, 201), RGB(250, 249, 245)},
      {RGB(0, 0, 0), RGB(0, 0, 0), RGB(14, 16, 29)},
      {RGB(255, 255, 255), RGB(243, 241, 240), RGB(254, 254, 254)},
  };
  for (const Case& c : cases) {
    for (ButtonFace face : {ButtonFace::kNormal, ButtonFace::kDefault, ButtonFace::kHot, ButtonFace::kPressed}) {
      FaceCanvas f = Draw(75, 25, face, c.background);
      EXPECT_EQ(f.At(10, 0), c.dark);
      EXPECT_EQ(f.At(0, 10), c.dark);
      EXPECT_EQ(f.At(1, 1), c.dark);
      EXPECT_EQ(f.At(10, 24), c.light);
      EXPECT_EQ(f.At(74, 10), c.light);
      EXPECT_EQ(f.At(73, 23), c.light);
      for (auto [x, y] : {std::pair{0, 0}, {73, 0}, {74, 0}, {74, 1}, {0, 24}, {1, 24}, {74, 24}})
        EXPECT_EQ(f.At(x, y), c.background) << x << "," << y;
    }
  }
}

TEST(ButtonFaces, NormalFaceRowsOfA75By25Button) {
  FaceCanvas f = Draw(75, 25, ButtonFace::kNormal);
  EXPECT_EQ(f.At(30, 2), RGB(255, 255, 255));
  EXPECT_EQ(f.At(30, 19), RGB(240, 240, 234));
  // The gradient runs from row 2 to row 19, 17 steps, and row 11 is step 9. Red falls by 15 * 9 /
  // 17 = 7 to 248 and blue by 21 * 9 / 17 = 11 to 244, both truncated.
  EXPECT_EQ(f.At(30, 11), RGB(255 - 15 * 9 / 17, 255 - 15 * 9 / 17, 255 - 21 * 9 / 17));
  EXPECT_EQ(f.At(30, 20), RGB(236, 235, 230));
  EXPECT_EQ(f.At(30, 21), RGB(226, 223, 214));
  EXPECT_EQ(f.At(30, 22), RGB(214, 208, 197));
  EXPECT_EQ(f.At(30, 1), RGB(0, 60, 116));   // outline
  EXPECT_EQ(f.At(1, 12), RGB(0, 60, 116));
  EXPECT_EQ(f.At(2, 2), RGB(85, 125, 162));  // corners
  EXPECT_EQ(f.At(72, 22), RGB(72, 110, 144));
}

TEST(ButtonFaces, DefaultRingOfA24By16Button) {
  FaceCanvas f = Draw(24, 16, ButtonFace::kDefault);
  for (int x = 2; x <= 21; ++x) {
    EXPECT_EQ(f.At(x, 3), RGB(188, 212, 246)) << x;
    EXPECT_EQ(f.At(x, 12), RGB(137, 173, 228)) << x;
  }
  for (int y = 4; y <= 11; ++y) {
    // The ring shades from row 3 to row 12, nine steps. At y = 6, r is 3 and the colour RGB(188 -
    // 17, 212 - 13, 246 - 6) = RGB(171, 199, 240). The sides are two pixels wide, and column 10
    // shows that the ring does not fill the inside.
    int r = y - 3;
    COLORREF ring = RGB(188 - 51 * r / 9, 212 - 39 * r / 9, 246 - 18 * r / 9);
    EXPECT_EQ(f.At(2, y), ring);
    EXPECT_EQ(f.At(3, y), ring);
    EXPECT_EQ(f.At(21, y), ring);
    EXPECT_EQ(f.At(20, y), ring);
    EXPECT_NE(f.At(10, y), ring);
  }
  EXPECT_EQ(f.At(10, 2), RGB(206, 231, 255));
  EXPECT_EQ(f.At(10, 13), RGB(105, 130, 238));
}

TEST(ButtonFaces, HotPressedAndDisabledFacesHaveTheirOwnColours) {
  FaceCanvas hot = Draw(75, 25, ButtonFace::kHot);
  EXPECT_EQ(hot.At(30, 2), RGB(255, 240, 207));
  EXPECT_EQ(hot.At(30, 22), RGB(229, 151, 0));
  EXPECT_EQ(hot.At(30, 3), RGB(253, 216, 137));
  EXPECT_EQ(hot.At(2, 2), RGB(141, 158, 161));

  FaceCanvas pressed = Draw(75, 25, ButtonFace::kPressed);
  EXPECT_EQ(pressed.At(30, 2), RGB(209, 204, 193));
  EXPECT_EQ(pressed.At(30, 3), RGB(220, 216, 207));
  EXPECT_EQ(pressed.At(30, 4), RGB(229, 228, 221));
  EXPECT_EQ(pressed.At(30, 22), RGB(242, 241, 238));
  EXPECT_EQ(pressed.At(2, 4), RGB(218, 216, 207));

  FaceCanvas disabled = Draw(75, 25, ButtonFace::kDisabled);
  EXPECT_EQ(disabled.At(30, 10), RGB(245, 244, 234));
  EXPECT_EQ(disabled.At(30, 1), RGB(201, 199, 186));
  EXPECT_EQ(disabled.At(2, 2), RGB(216, 214, 202));
  EXPECT_EQ(disabled.At(10, 0), kXpFace);  // no outer shading
  EXPECT_EQ(disabled.At(1, 1), kXpFace);
}

// The low heights leave little or no room for the gradients between the fixed rows. The caption
// callback must still run exactly once, even at heights of 8 and less, where ButtonCaptionRect is
// empty.
TEST(ButtonFaces, EverySizeDrawsWithoutDividingByZero) {
  for (int h = 1; h <= 12; ++h) {
    for (ButtonFace face : {ButtonFace::kNormal, ButtonFace::kDefault, ButtonFace::kHot, ButtonFace::kPressed,
                            ButtonFace::kDisabled}) {
      int captions = 0;
      Draw(30, h, face, kXpFace, &captions);
      EXPECT_EQ(captions, 1);
    }
  }
  // Gradients with no height difference are left out: a 9-pixel pressed
  // button keeps its flat top row and no gradient below it.
  FaceCanvas f = Draw(30, 9, ButtonFace::kPressed);
  EXPECT_EQ(f.At(15, 3), RGB(220, 216, 207));
}

// The rectangle is inset by 4 on every side: 75 - 4 = 71 and 25 - 4 = 21. At a width of 8, left
// and right meet at 4. One empty direction is enough, so the check accepts either.
TEST(ButtonFaces, TheCaptionHasRoomOnlyAbove8Pixels) {
  RECT r = ButtonCaptionRect(75, 25);
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.top, 4);
  EXPECT_EQ(r.right, 71);
  EXPECT_EQ(r.bottom, 21);
  for (auto [w, h] : {std::pair{8, 25}, {75, 8}, {5, 5}}) {
    RECT none = ButtonCaptionRect(w, h);
    EXPECT_TRUE(none.left >= none.right || none.top >= none.bottom) << w << "x" << h;
  }
}

}  // namespace
