/*
 * Checks picture file conversion end to end in a temporary folder, and smooth text drawing against
 * plain GDI text. Each fixture test starts from a tiny bitmap that SetUp writes to disk, converts
 * it by path and judges the result by its leading bytes, its permissions or its pixels. The text
 * test needs no files: it draws one string into two equal bitmaps and compares their bytes.
 */
#include "foundation/drawing/antialias_helper.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/drawing/edib_bitmap.h"
#include "platform/testing/process/temp_dir.h"

namespace {

// A 2 x 2 24-bit bottom-up bitmap file.
std::string SmallBmp() {
  // Each row is two pixels in blue, green, red order, 6 bytes, padded with two zeros because BMP
  // rows end on a 4-byte boundary. The explicit length 8 keeps the string constructor from
  // stopping at the first zero byte. The first row is red and green, the second blue and white.
  std::string rows = std::string("\x00\x00\xFF" "\x00\xFF\x00" "\x00\x00", 8) + std::string("\xFF\x00\x00" "\xFF\xFF\xFF" "\x00\x00", 8);
  // 54 is the 14-byte file header plus the 40-byte info header, so the pixels start there and the
  // whole file is 54 + 16 = 70 bytes.
  BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(54 + rows.size()), 0, 0, 54};
  BITMAPINFOHEADER info{40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  return std::string(reinterpret_cast<const char*>(&file), sizeof file) +
         std::string(reinterpret_cast<const char*>(&info), sizeof info) + rows;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AntialiasHelperTest : public ::testing::Test {
 protected:
  // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
  // closed before a test opens it.
  void SetUp() override { std::ofstream(dir_ / "shot.bmp", std::ios::binary) << SmallBmp(); }
  std::string PathOf(const char* name) const { return (dir_ / name).string(); }

  platform::ScopedTempDir temp_;
  // Built from temp_, so it must stay declared after it: members are initialised in declaration
  // order.
  std::filesystem::path dir_{temp_.path()};
};

TEST_F(AntialiasHelperTest, ConvertsByExtension) {
  LoadAntialiasHelper();
  EXPECT_TRUE(HasAntialiasHelper());
  struct Case {
    const char* target;
    std::string magic;
  };
  // The expected strings are the signature bytes each format starts with, so a file that merely
  // has the right name fails. The upper-case extensions require matching without regard to case.
  const Case cases[] = {{"shot.png", "\x89PNG"}, {"shot.JPG", "\xFF\xD8\xFF"}, {"shot.jpeg", "\xFF\xD8\xFF"},
                        {"copy.bmp", "BM"}, {"shot.GIF", "GIF8"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(ConvertBitmapFile(PathOf("shot.bmp").c_str(), PathOf(c.target).c_str())) << c.target;
    EXPECT_EQ(ReadAll(dir_ / c.target).substr(0, c.magic.size()), c.magic) << c.target;
    // Readable as any new file of the user's is (giflib alone would make it the owner's only).
    EXPECT_EQ(std::filesystem::status(dir_ / c.target).permissions(),
              std::filesystem::status(dir_ / "shot.bmp").permissions())
        << c.target;
  }
}

// A GIF read back as a bitmap has the picture's own colours: four colours need
// no quantising.
TEST_F(AntialiasHelperTest, AGifReadsBackWithItsColours) {
  ASSERT_TRUE(ConvertBitmapFile(PathOf("shot.bmp").c_str(), PathOf("shot.gif").c_str()));
  ASSERT_TRUE(ConvertBitmapFile(PathOf("shot.gif").c_str(), PathOf("back.bmp").c_str()));
  auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, PathOf("back.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Bottom-up rows: the file's first row is the picture's lower one.
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0xFF, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0xFF, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0xFF));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0xFF, 0xFF, 0xFF));
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST_F(AntialiasHelperTest, ConversionFailuresAreReported) {
  struct Case {
    const char* source;
    const char* target;
  };
  // One cause per row: no source file, an unknown extension, no extension, and a target folder
  // that does not exist.
  const Case cases[] = {{"missing.bmp", "a.png"}, {"shot.bmp", "a.xyz"}, {"shot.bmp", "noextension"},
                        {"shot.bmp", "nofolder/a.png"}};
  for (const Case& c : cases) {
    EXPECT_FALSE(ConvertBitmapFile(PathOf(c.source).c_str(), PathOf(c.target).c_str())) << c.source << " " << c.target;
  }
  EXPECT_FALSE(ConvertBitmapFile(nullptr, PathOf("a.png").c_str()));
}

TEST(TextOutSmooth, DrawsAsPlainText) {
  EDibBitmap smooth, plain;
  ASSERT_TRUE(smooth.Create(nullptr, 80, 20));
  ASSERT_TRUE(plain.Create(nullptr, 80, 20));
  // Both bitmaps start with the same bytes, so a difference can come only from the drawing calls.
  for (EDibBitmap* b : {&smooth, &plain}) std::fill(b->GetBits(), b->GetBits() + b->GetImageSize(), BYTE{0xFF});
  const char text[] = "Kx 行情";
  // sizeof counts the closing NUL too, which is not to be drawn.
  EXPECT_TRUE(TextOutSmooth(smooth.GetDC(), 2, 2, text, sizeof text - 1));
  EXPECT_TRUE(TextOutA(plain.GetDC(), 2, 2, text, sizeof text - 1));
  const std::vector<BYTE> a(smooth.GetBits(), smooth.GetBits() + smooth.GetImageSize());
  const std::vector<BYTE> b(plain.GetBits(), plain.GetBits() + plain.GetImageSize());
  EXPECT_EQ(a, b);
  // Two untouched bitmaps would also be equal, so this makes sure that something was drawn.
  EXPECT_NE(std::count(a.begin(), a.end(), BYTE{0xFF}), static_cast<long>(a.size()));
}

}  // namespace
