/*
 * Checks bitmap transfers and DIB memory against each other, pixel by pixel. A table of four
 * layouts, two depths in two row orders, drives the row-order tests: Info describes a layout to
 * GDI, Stride and Offset work out independently where a pixel must lie, and DibCanvas exposes the
 * memory behind a DC. The other tests use small canvases and results worked out by hand for
 * stretching, raster operations, transparency and blending, and the last one covers the limits on
 * a selected bitmap.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/gdi/tests/gdi_canvas.h"

namespace {

struct DibLayout {
  const char* name;
  int bits;
  int height;  // > 0: bottom-up
};

constexpr DibLayout kLayouts[] = {
    {"24-bit bottom-up", 24, 5}, {"24-bit top-down", 24, -5}, {"32-bit bottom-up", 32, 5}, {"32-bit top-down", 32, -5}};
constexpr int kWidth = 7;  // 21 bytes of 24-bit pixels pad to 24

BITMAPINFO Info(const DibLayout& layout) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = layout.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(layout.bits);
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Rows are padded to four bytes: 7 pixels at 24 bits take 21 bytes, and (21 + 3) / 4 * 4 = 24; at
// 32 bits, 28 stays 28.
int Stride(const DibLayout& layout) { return (kWidth * layout.bits / 8 + 3) / 4 * 4; }

// Offset of pixel (x, y), y counted from the top, in the DIB's memory.
size_t Offset(const DibLayout& layout, int x, int y) {
  int rows = std::abs(layout.height);
  // Pixel (2, 1) at 24 bits lies at 3 * 24 + 6 = 78 in a bottom-up section and at 24 + 6 = 30 in a
  // top-down one.
  int row = layout.height > 0 ? rows - 1 - y : y;
  return static_cast<size_t>(row) * Stride(layout) + static_cast<size_t>(x) * layout.bits / 8;
}

// A DIB section selected into a memory DC.
struct DibCanvas : platform::testing::MemoryDC {
  explicit DibCanvas(const DibLayout& layout) {
    BITMAPINFO info = Info(layout);
    // The initialiser of bits runs before this body, so it does not wipe the address stored here.
    // The memory belongs to the bitmap and goes with it.
    Adopt(CreateDIBSection(dc(), &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0));
  }
  uint8_t* bits = nullptr;
};

}  // namespace

TEST(GdiBitmap, DibSectionMemoryAndDrawingAgreeOnRowOrder) {
  for (const DibLayout& layout : kLayouts) {
    DibCanvas dib(layout);
    ASSERT_NE(dib.bits, nullptr) << layout.name;
    BITMAP info;
    ASSERT_EQ(GetObjectA(dib.bitmap(), sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidthBytes, Stride(layout)) << layout.name;
    EXPECT_EQ(info.bmBits, dib.bits) << layout.name;

    // Written into memory (blue, green, red), read through the DC.
    uint8_t* p = dib.bits + Offset(layout, 2, 1);
    p[0] = 0x30, p[1] = 0x20, p[2] = 0x10;
    EXPECT_EQ(GetPixel(dib.dc(), 2, 1), RGB(0x10, 0x20, 0x30)) << layout.name;
    // Row 3 is row 1 counted from the other end of five, so a flipped row order would show the
    // written pixel here.
    EXPECT_EQ(GetPixel(dib.dc(), 2, 3), RGB(0, 0, 0)) << layout.name;

    // Drawn through the DC, seen in memory.
    RECT row{0, 3, kWidth, 4};
    HBRUSH brush = CreateSolidBrush(RGB(0xAA, 0xBB, 0xCC));
    FillRect(dib.dc(), &row, brush);
    DeleteObject(brush);
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* q = dib.bits + Offset(layout, x, 3);
      EXPECT_EQ((q[0] << 16) | (q[1] << 8) | q[2], 0xCCBBAA) << layout.name << " x " << x;
    }
    // The rectangle's bottom edge is exclusive and its top is row 3, so the row above must stay
    // black.
    EXPECT_EQ(dib.bits[Offset(layout, 0, 2)], 0) << layout.name;
  }
}

TEST(GdiBitmap, TransfersKeepRowOrder) {
  // A picture with distinct rows, copied every way and read back.
  Canvas source(kWidth, 5);
  // The factors keep the channels within a byte (at most 180 and 200) and give each pixel its own
  // colour, so a swapped row or column shows.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < kWidth; ++x) SetPixel(source.dc(), x, y, RGB(x * 30, y * 50, 7));
  for (const DibLayout& layout : kLayouts) {
    DibCanvas dib(layout);
    ASSERT_TRUE(BitBlt(dib.dc(), 0, 0, kWidth, 5, source.dc(), 0, 0, SRCCOPY));
    // Pixel (3, 4) is RGB(90, 200, 7), stored blue first as 07 C8 5A.
    EXPECT_EQ(std::memcmp(dib.bits + Offset(layout, 3, 4), "\x07\xC8\x5A", 3), 0) << layout.name;

    // GetDIBits into either row order, then back onto a screen-format bitmap.
    for (const DibLayout& target : kLayouts) {
      // The sign of the height asks GetDIBits for the row order, and the same header then
      // describes the buffer to both drawing calls.
      BITMAPINFO info = Info(target);
      std::vector<uint8_t> bits(static_cast<size_t>(Stride(target)) * 5);
      EXPECT_EQ(GetDIBits(dib.dc(), dib.bitmap(), 0, 5, bits.data(), &info, DIB_RGB_COLORS), 5);
      Canvas back(kWidth, 5);
      EXPECT_EQ(SetDIBitsToDevice(back.dc(), 0, 0, kWidth, 5, 0, 0, 0, 5, bits.data(), &info, DIB_RGB_COLORS), 5);
      EXPECT_EQ(back.Pixels(), source.Pixels()) << layout.name << " via " << target.name;
      Canvas stretched(kWidth, 5);
      StretchDIBits(stretched.dc(), 0, 0, kWidth, 5, 0, 0, kWidth, 5, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
      EXPECT_EQ(stretched.Pixels(), source.Pixels()) << layout.name << " stretched via " << target.name;
    }
  }
}

TEST(GdiBitmap, StretchMirrorsAndScales) {
  Canvas source(2, 2);
  SetPixel(source.dc(), 0, 0, RGB(1, 0, 0));
  SetPixel(source.dc(), 1, 0, RGB(2, 0, 0));
  SetPixel(source.dc(), 0, 1, RGB(3, 0, 0));
  SetPixel(source.dc(), 1, 1, RGB(4, 0, 0));
  Canvas doubled(4, 4);
  StretchBlt(doubled.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 2, 2, SRCCOPY);
  // Each source pixel becomes a 2 by 2 block, so (1, 1) and (2, 1) lie on either side of a block
  // boundary.
  EXPECT_EQ(GetPixel(doubled.dc(), 1, 1), RGB(1, 0, 0));
  EXPECT_EQ(GetPixel(doubled.dc(), 2, 1), RGB(2, 0, 0));
  EXPECT_EQ(GetPixel(doubled.dc(), 3, 3), RGB(4, 0, 0));
  Canvas mirrored(2, 2);
  // A width of -2 from x = 2 covers columns 1 and 0 from right to left, so column 0 gets source
  // column 1.
  StretchBlt(mirrored.dc(), 2, 0, -2, 2, source.dc(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(GetPixel(mirrored.dc(), 0, 0), RGB(2, 0, 0));
  EXPECT_EQ(GetPixel(mirrored.dc(), 1, 1), RGB(3, 0, 0));
}

TEST(GdiBitmap, BlitRasterOperations) {
  struct Case {
    const char* name;
    DWORD rop;
    COLORREF expected;  // source 0x330F0F onto dest 0x55FF00 with a 0x0F8001 brush
  };
  // The operations work bit by bit: MERGEPAINT is the inverted source or the destination, so
  // 0xCCF0F0 | 0x55FF00 = 0xDDFFF0.
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, 0x330F0F},     {"SRCINVERT", SRCINVERT, 0x66F00F},   {"SRCAND", SRCAND, 0x110F00},
      {"SRCPAINT", SRCPAINT, 0x77FF0F},   {"NOTSRCCOPY", NOTSRCCOPY, 0xCCF0F0}, {"MERGECOPY", MERGECOPY, 0x030001},
      {"MERGEPAINT", MERGEPAINT, 0xDDFFF0}, {"PATCOPY", PATCOPY, 0x0F8001},     {"PATINVERT", PATINVERT, 0x5A7F01},
      {"DSTINVERT", DSTINVERT, 0xAA00FF}, {"BLACKNESS", BLACKNESS, 0},          {"WHITENESS", WHITENESS, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    Canvas source(1, 1), dest(1, 1);
    SetPixel(source.dc(), 0, 0, 0x330F0F);
    SetPixel(dest.dc(), 0, 0, 0x55FF00);
    HBRUSH brush = CreateSolidBrush(0x0F8001);
    HGDIOBJ old = SelectObject(dest.dc(), brush);
    BitBlt(dest.dc(), 0, 0, 1, 1, source.dc(), 0, 0, c.rop);
    EXPECT_EQ(GetPixel(dest.dc(), 0, 0), c.expected) << c.name;
    // The brush has to leave the DC before it can be deleted.
    SelectObject(dest.dc(), old);
    DeleteObject(brush);
  }
}

TEST(GdiBitmap, TransparentBltLeavesTheTransparentColour) {
  constexpr COLORREF kMagenta = RGB(255, 0, 255);
  Canvas icon(2, 1), dest(4, 2);
  SetPixel(icon.dc(), 0, 0, kMagenta);
  SetPixel(icon.dc(), 1, 0, RGB(0, 0, 9));
  ASSERT_TRUE(TransparentBlt(dest.dc(), 0, 0, 4, 2, icon.dc(), 0, 0, 2, 1, kMagenta));
  // Doubled in width, the transparent pixel covers columns 0 and 1, where the canvas's white
  // remains.
  EXPECT_EQ(GetPixel(dest.dc(), 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dest.dc(), 2, 0), RGB(0, 0, 9));
  EXPECT_EQ(GetPixel(dest.dc(), 3, 1), RGB(0, 0, 9));
}

TEST(GdiBitmap, AlphaBlendMixesByConstantAndPerPixelAlpha) {
  DibLayout layout{"32-bit top-down", 32, -1};
  DibCanvas source(layout);
  // Premultiplied: half-transparent white is (128, 128, 128, 128).
  for (int x = 0; x < kWidth; ++x) std::memset(source.bits + x * 4, 128, 4);
  struct Case {
    const char* name;
    BYTE constant, format;
    BYTE expected;  // each channel, onto black
  };
  // On black only the source counts: 128 * 72 / 255 is about 36, a premultiplied 128 passes
  // unchanged, and 128 * 128 / 255 is about 64.
  const Case cases[] = {{"constant only", 72, AC_SRC_OVER, 36}, {"per pixel", 255, AC_SRC_ALPHA, 128},
                        {"both", 128, AC_SRC_ALPHA, 64}};
  for (const Case& c : cases) {
    Canvas dest(kWidth, 1);
    PatBlt(dest.dc(), 0, 0, kWidth, 1, BLACKNESS);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, c.constant, c.format};
    ASSERT_TRUE(AlphaBlend(dest.dc(), 0, 0, kWidth, 1, source.dc(), 0, 0, kWidth, 1, blend));
    EXPECT_EQ(GetRValue(GetPixel(dest.dc(), 3, 0)), c.expected) << c.name;
  }
}

TEST(GdiBitmap, SelectedBitmapIsNotDeleted) {
  Canvas canvas(2, 2);
  HBITMAP selected = static_cast<HBITMAP>(GetCurrentObject(canvas.dc(), OBJ_BITMAP));
  EXPECT_FALSE(DeleteObject(selected));
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, selected), nullptr) << "a bitmap lives in one DC at a time";
  DeleteDC(other);
  // After both refused calls the bitmap is still readable through its own DC.
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(255, 255, 255));
}
