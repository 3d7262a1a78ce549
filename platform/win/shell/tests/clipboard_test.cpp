/*
 * Puts text, packed DIBs and bitmaps on the clipboard and reads them back through the Win32 calls.
 * The helpers build global memory blocks and a small 24-bit picture with known bytes, and the
 * tests compare whole contents rather than samples. Data may be set or fetched only between
 * OpenClipboard and CloseClipboard, and a block the clipboard accepts becomes its own. A picture
 * set as a DIB must also be readable as a bitmap, and the other way round.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/winapi.h"

namespace {

// The extra byte holds the terminator. The block is left for the clipboard to own, so a caller
// frees it only if SetClipboardData refuses it.
HGLOBAL TextBlock(const char* text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  std::strcpy(static_cast<char*>(GlobalLock(block)), text);
  GlobalUnlock(block);
  return block;
}

// A block that can't be locked yields "<null>", so a failed comparison prints that instead of
// reading a null pointer.
std::string TextOf(HANDLE block) {
  const char* text = static_cast<const char*>(GlobalLock(block));
  std::string copy = text ? text : "<null>";
  GlobalUnlock(block);
  return copy;
}

// A packed 2x2 DIB of 24 bits, bottom-up: rows padded to 8 bytes.
std::vector<BYTE> TwoByTwoDib(COLORREF topLeft, COLORREF topRight, COLORREF bottomLeft, COLORREF bottomRight) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = 2;
  header.biHeight = 2;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // Two pixels of 3 bytes make 6, padded to 8 for a multiple of four; two rows make 16. With the
  // 40-byte header the DIB is 56 bytes long.
  header.biSizeImage = 16;
  std::vector<BYTE> dib(sizeof header + header.biSizeImage);
  std::memcpy(dib.data(), &header, sizeof header);
  // A positive height means the bottom row is stored first, so index 0 is the bottom of the
  // picture.
  COLORREF rows[2][2] = {{bottomLeft, bottomRight}, {topLeft, topRight}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      // The top right pixel is y = 1, x = 1: byte 40 + 8 + 3 = 51.
      BYTE* pixel = dib.data() + sizeof header + y * 8 + x * 3;
      // DIB pixels are stored blue, green, red, while a COLORREF has red in its lowest byte.
      pixel[0] = GetBValue(rows[y][x]);
      pixel[1] = GetGValue(rows[y][x]);
      pixel[2] = GetRValue(rows[y][x]);
    }
  }
  return dib;
}

HGLOBAL BlockOf(const std::vector<BYTE>& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

TEST(Clipboard, TextRoundTripsInGbk) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  HGLOBAL block = TextBlock("螺纹钢 rb2501\r\n成交量 1200");
  // Success returns the same handle, and from here the clipboard owns the block, so the test
  // doesn't free it.
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  ASSERT_TRUE(CloseClipboard());

  // Availability can be asked while the clipboard is closed; only reading the data needs it open.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE text = GetClipboardData(CF_TEXT);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(TextOf(text), "螺纹钢 rb2501\r\n成交量 1200");
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
  EXPECT_TRUE(CloseClipboard());
}

TEST(Clipboard, PicturesRoundTripAsDibAndBitmap) {
  const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(10, 20, 30)};
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(CF_DIB, BlockOf(TwoByTwoDib(colours[0], colours[1], colours[2], colours[3]))), nullptr);
  HANDLE dib = GetClipboardData(CF_DIB);
  ASSERT_NE(dib, nullptr);
  // The size comes from the block, so the comparison below also fails if the clipboard returns
  // padding or drops bytes.
  std::vector<BYTE> got(GlobalSize(dib));
  std::memcpy(got.data(), GlobalLock(dib), got.size());
  GlobalUnlock(dib);
  EXPECT_EQ(got, TwoByTwoDib(colours[0], colours[1], colours[2], colours[3]));

  // A bitmap handed out reads back the same pixels, and can be put back.
  HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Red at the top left and the dark colour at the bottom right show that the rows weren't
  // flipped; a flip would give blue here.
  EXPECT_EQ(GetPixel(dc, 0, 0), colours[0]);
  EXPECT_EQ(GetPixel(dc, 1, 1), colours[3]);
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
}

TEST(Clipboard, TakesABitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SetPixel(dc, 0, 0, RGB(1, 2, 3));
  SetPixel(dc, 1, 0, RGB(4, 5, 6));
  SetPixel(dc, 0, 1, RGB(7, 8, 9));
  SetPixel(dc, 1, 1, RGB(200, 100, 50));
  // The bitmap has to leave the device context before it is handed over. The clipboard then owns
  // it, so the test never deletes it.
  SelectObject(dc, old);
  DeleteDC(dc);
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
  HANDLE dib = GetClipboardData(CF_DIB);
  ASSERT_NE(dib, nullptr);
  std::vector<BYTE> got(GlobalSize(dib));
  std::memcpy(got.data(), GlobalLock(dib), got.size());
  GlobalUnlock(dib);
  EXPECT_EQ(got, TwoByTwoDib(RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(200, 100, 50)));
  EXPECT_TRUE(CloseClipboard());
}

TEST(Clipboard, RefusesBrokenPicturesAndClosedUse) {
  std::vector<BYTE> dib = TwoByTwoDib(0, 0, 0, 0);
  BITMAPINFOHEADER header;
  std::memcpy(&header, dib.data(), sizeof header);
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"short pixels", std::vector<BYTE>(dib.begin(), dib.end() - 1)},
      {"short header", std::vector<BYTE>(dib.begin(), dib.begin() + 20)},
      {"huge height", [&] {
         auto bytes = dib;
         // At 8 bytes a row this height needs 17179869176 bytes, which does not fit in 32 bits. A
         // size computed there would wrap to 4294967288, or -8 if signed.
         header.biHeight = 0x7FFFFFFF;
         std::memcpy(bytes.data(), &header, sizeof header);
         return bytes;
       }()},
  };
  EXPECT_EQ(SetClipboardData(CF_TEXT, TextBlock("x")), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  ASSERT_TRUE(OpenClipboard(nullptr));
  for (const Case& c : cases) {
    HGLOBAL block = BlockOf(c.bytes);
    EXPECT_EQ(SetClipboardData(CF_DIB, block), nullptr) << c.what;
    // A refused block still belongs to the caller.
    GlobalFree(block);
  }
  // The value only has to differ from the null owner that has the clipboard open. Once that owner
  // closes it, the same handle can open it.
  HWND other = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
  EXPECT_FALSE(OpenClipboard(other));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_TRUE(OpenClipboard(other));
  EXPECT_TRUE(CloseClipboard());
}

}  // namespace
