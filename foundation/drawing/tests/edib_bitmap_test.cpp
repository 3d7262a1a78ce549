/*
 * Checks that a 24-bit memory bitmap looks the same through its raw bits, the pixel helpers and
 * its device context. The tests also fix how sizes and row lengths are rounded, when a second
 * Create keeps the bitmap, and what happens to points outside it.
 */
#include "foundation/drawing/edib_bitmap.h"

#include <gtest/gtest.h>

namespace {

COLORREF PixelOf(const EDibBitmap& bitmap, int x, int y) {
  // These start unset, so the tests rely on GetDibPixel filling all three even for a point outside
  // the bitmap.
  BYTE r, g, b;
  GetDibPixel(&bitmap, x, y, r, g, b);
  return RGB(r, g, b);
}

TEST(EDibBitmap, SizeStrideAndRecreation) {
  EDibBitmap bitmap;
  struct Case {
    int width, height;
    int expectWidth, expectHeight, stride;
  };
  // Sizes below 1 become 1. A row is width * 3 bytes rounded up to a multiple of 4: 5 pixels need
  // 15 bytes and take 16, 10 need 30 and take 32.
  const Case cases[] = {{0, 0, 1, 1, 4}, {-3, 2, 1, 2, 4}, {5, 3, 5, 3, 16}, {4, 3, 4, 3, 12}, {10, 7, 10, 7, 32}};
  for (const Case& c : cases) {
    ASSERT_TRUE(bitmap.Create(nullptr, c.width, c.height)) << c.width << "x" << c.height;
    EXPECT_NE(bitmap.GetBitmap(), nullptr);
    EXPECT_NE(bitmap.GetBits(), nullptr);
    EXPECT_EQ(bitmap.GetWidth(), c.expectWidth);
    EXPECT_EQ(bitmap.GetHeight(), c.expectHeight);
    EXPECT_EQ(bitmap.GetStride(), c.stride);
    EXPECT_EQ(bitmap.GetImageSize(), c.stride * c.expectHeight);
  }

  // The last row of the table left the bitmap at 10 x 7, so asking for that size again must keep
  // both the handle and this pixel.
  SetDibPixel(&bitmap, 3, 4, RGB(9, 8, 7));
  HBITMAP before = bitmap.GetBitmap();
  ASSERT_TRUE(bitmap.Create(nullptr, 10, 7));
  EXPECT_EQ(bitmap.GetBitmap(), before);
  EXPECT_EQ(PixelOf(bitmap, 3, 4), RGB(9, 8, 7));
}

TEST(EDibBitmap, RowsAreBottomUpAndSharedWithTheDC) {
  EDibBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(nullptr, 5, 3));
  ASSERT_NE(bitmap.GetDC(), nullptr);

  SetDibPixel(&bitmap, 1, 0, RGB(10, 20, 30));
  // The top row is stored last: 2 * 16 bytes skip the two rows below it and 3 more skip pixel 0,
  // which gives byte 35.
  const BYTE* top = bitmap.GetBits() + 2 * bitmap.GetStride() + 3;
  EXPECT_EQ(top[0], 30);  // blue, green, red
  EXPECT_EQ(top[1], 20);
  EXPECT_EQ(top[2], 10);
  EXPECT_EQ(GetPixel(bitmap.GetDC(), 1, 0), RGB(10, 20, 30));

  SetPixel(bitmap.GetDC(), 4, 2, RGB(1, 2, 3));
  EXPECT_EQ(PixelOf(bitmap, 4, 2), RGB(1, 2, 3));
  // Row 2 is the lowest and starts the buffer; pixel 4 begins at byte 12 and its red is byte 14.
  EXPECT_EQ(bitmap.GetBits()[4 * 3 + 2], 1);
}

TEST(EDibBitmap, PixelsOutsideReadBlackAndAreNotWritten) {
  EDibBitmap none;
  EXPECT_EQ(PixelOf(none, 0, 0), RGB(0, 0, 0));
  SetDibPixel(&none, 0, 0, RGB(255, 255, 255));
  SetDibPixel(nullptr, 0, 0, RGB(255, 255, 255));

  EDibBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(nullptr, 5, 3));
  for (int i = 0; i < bitmap.GetImageSize(); ++i) bitmap.GetBits()[i] = 0x55;
  const POINT outside[] = {{-1, 0}, {5, 0}, {0, -1}, {0, 3}, {5, 1}};
  for (const POINT& p : outside) {
    SetDibPixel(&bitmap, p.x, p.y, RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(bitmap, p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
  }
  // This covers the padding as well, so a write at x = 5, which would begin in the padding byte,
  // is noticed.
  for (int i = 0; i < bitmap.GetImageSize(); ++i) ASSERT_EQ(bitmap.GetBits()[i], 0x55) << i;
}

}  // namespace
