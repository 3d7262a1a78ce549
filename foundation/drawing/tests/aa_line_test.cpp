/*
 * Draws lines into a small in-memory bitmap and compares the resulting pixels with values worked
 * out by hand. The fixture owns the bitmap; Fill resets it to an even grey before each picture, At
 * reads one pixel and Bytes copies the whole buffer. Besides the blending, the tests cover swapped
 * ends, clipping at the borders and calls with no bitmap.
 */
#include "foundation/drawing/aa_line.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class AaLineTest : public ::testing::Test {
 protected:
  void Fill(int width, int height, BYTE value) {
    ASSERT_TRUE(bitmap_.Create(nullptr, width, height));
    // Goes through the raw bytes, not the pixels, so the padding at the row ends gets a known
    // value too.
    for (int i = 0; i < bitmap_.GetImageSize(); ++i) bitmap_.GetBits()[i] = value;
  }
  COLORREF At(int x, int y) const {
    BYTE r, g, b;
    GetDibPixel(&bitmap_, x, y, r, g, b);
    return RGB(r, g, b);
  }
  std::vector<BYTE> Bytes() const { return {bitmap_.GetBits(), bitmap_.GetBits() + bitmap_.GetImageSize()}; }

  EDibBitmap bitmap_;
};

constexpr COLORREF Grey(BYTE v) { return RGB(v, v, v); }

struct Expect {
  int x, y;
  COLORREF color;
};

// Just the listed pixels are compared, so a case names the ones that matter, including neighbours
// that must keep the background.
struct LineCase {
  const char* what;
  BYTE background;
  POINT from, to;
  COLORREF color;
  std::vector<Expect> pixels;
};

TEST_F(AaLineTest, BlendsTheTwoPixelsAroundTheLine) {
  // From (0, 0) to (4, 1) the error grows by 65536 / 4 = 16384 per step, so its high byte is 64,
  // 128 and 192. Black on white puts 64 at (1, 0) and 255 - 64 = 191 at (1, 1). White on black
  // uses the complementary weight, so the nearer pixel again takes the larger share of the line's
  // colour: 191 at (1, 0).
  const LineCase cases[] = {
      {"dark on light, flat", 0xFF, {0, 0}, {4, 1}, kBlack,
       {{0, 0, kBlack}, {1, 0, Grey(64)}, {1, 1, Grey(191)}, {2, 0, Grey(128)}, {2, 1, Grey(127)},
        {3, 0, Grey(192)}, {3, 1, Grey(63)}, {4, 1, kBlack}, {4, 0, kWhite}}},
      {"light on dark keeps its weight", 0x00, {0, 0}, {4, 1}, kWhite,
       {{1, 0, Grey(191)}, {1, 1, Grey(64)}, {3, 0, Grey(63)}, {3, 1, Grey(192)}}},
      {"steep", 0xFF, {0, 0}, {1, 4}, kBlack,
       {{0, 0, kBlack}, {0, 1, Grey(64)}, {1, 1, Grey(191)}, {0, 3, Grey(192)}, {1, 3, Grey(63)}, {1, 4, kBlack}}},
      {"leftwards", 0xFF, {4, 0}, {0, 1}, kBlack,
       {{4, 0, kBlack}, {3, 0, Grey(64)}, {3, 1, Grey(191)}, {1, 0, Grey(192)}, {0, 1, kBlack}}},
      {"coloured, per channel", 0xFF, {0, 0}, {4, 1}, RGB(255, 0, 0),
       {{1, 0, RGB(255, 64, 64)}, {1, 1, RGB(255, 191, 191)}}},
      {"horizontal is solid", 0xFF, {1, 2}, {4, 2}, kBlack,
       {{0, 2, kWhite}, {1, 2, kBlack}, {4, 2, kBlack}, {5, 2, kWhite}, {2, 1, kWhite}}},
      {"vertical is solid", 0xFF, {2, 4}, {2, 1}, kBlack,
       {{2, 0, kWhite}, {2, 1, kBlack}, {2, 4, kBlack}, {2, 5, kWhite}, {3, 2, kWhite}}},
      {"diagonal is solid", 0xFF, {5, 0}, {2, 3}, kBlack,
       {{5, 0, kBlack}, {4, 1, kBlack}, {3, 2, kBlack}, {2, 3, kBlack}, {3, 1, kWhite}, {4, 2, kWhite}}},
  };
  for (const LineCase& c : cases) {
    Fill(8, 6, c.background);
    DrawLineAntialiased(&bitmap_, c.from.x, c.from.y, c.to.x, c.to.y, c.color);
    for (const Expect& e : c.pixels) EXPECT_EQ(At(e.x, e.y), e.color) << c.what << " at " << e.x << "," << e.y;
  }
}

TEST_F(AaLineTest, EndsMayBeGivenInEitherOrder) {
  Fill(8, 6, 0xFF);
  DrawLineAntialiased(&bitmap_, 0, 1, 7, 4, kBlack);
  // A copy is needed because the next Fill reuses the same bitmap and overwrites its bytes.
  const std::vector<BYTE> forward = Bytes();
  Fill(8, 6, 0xFF);
  DrawLineAntialiased(&bitmap_, 7, 4, 0, 1, kBlack);
  EXPECT_EQ(Bytes(), forward);
}

TEST_F(AaLineTest, WritesNothingOutsideThePicture) {
  // Width 10 leaves two padding bytes at the end of every row.
  Fill(10, 6, 0x80);
  // The lines leave the picture at the right and bottom, at the left, and on both sides, with end
  // points outside as well.
  DrawLineAntialiased(&bitmap_, 7, -2, 14, 9, kBlack);
  DrawLineAntialiased(&bitmap_, -3, 0, 3, 20, kBlack);
  DrawLineAntialiased(&bitmap_, -50, 2, 50, 3, kBlack);
  for (int row = 0; row < 6; ++row) {
    // Ten pixels of 3 bytes fill 30 of the 32 bytes in a row; a write at x = 10 that was not
    // clipped would land here.
    const BYTE* padding = bitmap_.GetBits() + row * bitmap_.GetStride() + 30;
    EXPECT_EQ(padding[0], 0x80) << row;
    EXPECT_EQ(padding[1], 0x80) << row;
  }
  // Of the three lines just the last reaches this pixel, at step 50 of 100. The weight there is
  // 127, so 0x80 darkens to 127 * 128 / 255 = 63.
  EXPECT_NE(At(0, 2), Grey(0x80));  // the part inside is drawn

  EDibBitmap none;
  DrawLineAntialiased(&none, 0, 0, 5, 3, kBlack);
  DrawLineAntialiased(nullptr, 0, 0, 5, 3, kBlack);
}

}  // namespace
