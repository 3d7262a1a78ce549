// Canvases, bitmaps, JPEG pictures and TPicture.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/testing/process/temp_dir.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

TColor At(TBitmap& b, int x, int y) { return b.Canvas()->Pixels(x, y); }

TEST(VclCanvas, DrawsWithItsBrushPenAndFont) {
  TBitmap b;
  b.SetSize(40, 30);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clNavy);
  c->FillRect(Rect(0, 0, 40, 30));
  EXPECT_EQ(At(b, 39, 29), clNavy);
  c->Pen()->SetColor(clRed);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(5, 5, 15, 15);
  EXPECT_EQ(At(b, 5, 5), clRed);
  EXPECT_EQ(At(b, 10, 10), clNavy);  // a clear brush leaves the inside
  c->Font()->SetColor(clWhite);
  // Three wide characters must measure wider than a single narrow one.
  EXPECT_GT(c->TextWidth("服务器"), c->TextWidth("a"));
  EXPECT_GT(c->TextHeight("a"), 0);
  c->TextOut(16, 2, "W");
  // Glyph shapes depend on the font, so one pure white pixel anywhere from x = 16 on is enough.
  // The red rectangle ends left of that.
  bool white = false;
  for (int y = 0; y < 30; ++y)
    for (int x = 16; x < 40; ++x) white = white || At(b, x, y) == clWhite;
  EXPECT_TRUE(white);
  c->SetPixels(0, 0, clLime);
  EXPECT_EQ(At(b, 0, 0), clLime);
  EXPECT_EQ(c->Pixels(-1, 0), clNone);
}

// Each case draws the same yellow line over a red ground. Colours hold red in the low byte, so red
// 0x0000FF xor yellow 0x00FFFF gives 0x00FF00, and a second pass brings red back. pmNot ignores
// the pen colour and inverts the ground to 0xFFFF00.
TEST(VclCanvas, PenModesCombineWithThePixelsThere) {
  struct Case {
    TPenMode mode;
    int timesDrawn;
    TColor expected;
  };
  const Case cases[] = {
      {pmCopy, 1, clYellow}, {pmXor, 1, static_cast<TColor>(0x0000FF ^ 0x00FFFF)}, {pmXor, 2, clRed},
      {pmNotXor, 2, clRed},  {pmNot, 1, static_cast<TColor>(0xFFFF00)},             {pmNot, 2, clRed},
  };
  for (const Case& k : cases) {
    TBitmap b;
    b.SetSize(10, 10);
    b.Canvas()->Brush()->SetColor(clRed);
    b.Canvas()->FillRect(Rect(0, 0, 10, 10));
    b.Canvas()->Pen()->SetColor(clYellow);
    b.Canvas()->Pen()->SetMode(k.mode);
    for (int i = 0; i < k.timesDrawn; ++i) {
      b.Canvas()->MoveTo(0, 5);
      b.Canvas()->LineTo(10, 5);
    }
    EXPECT_EQ(At(b, 3, 5), k.expected) << k.mode << " x" << k.timesDrawn;
  }
}

TEST(VclFont, SizeAndHeightAreTwoViewsOfOneValue) {
  TFont f;
  EXPECT_EQ(f.Name(), "宋体");
  EXPECT_EQ(f.Size(), 9);
  f.SetSize(12);
  // At 96 pixels per inch, 12 points are 12 * 96 / 72 = 16 pixels; the minus sign marks a
  // character height without internal leading.
  EXPECT_EQ(f.Height(), -16);
  int changes = 0;
  f.OnChange = [&](TObject*) { ++changes; };
  f.SetStyle(fsBold | fsItalic);
  // Setting the same style again must not count as a change.
  f.SetStyle(fsBold | fsItalic);
  EXPECT_EQ(changes, 1);
  EXPECT_NE(f.Handle(), nullptr);
}

TEST(VclBitmap, ResizingKeepsPixelsAndScanLinesAddressRows) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(3, 2);
  auto* row = static_cast<BYTE*>(b.ScanLine(1));
  row[0] = 0x10;  // blue of (0, 1)
  row[1] = 0x20;
  row[2] = 0x30;
  EXPECT_EQ(At(b, 0, 1), static_cast<TColor>(RGB(0x30, 0x20, 0x10)));
  // The bitmap has two rows, 0 and 1, so row 2 has no address.
  EXPECT_EQ(b.ScanLine(2), nullptr);
  // Three pixels take 9 bytes, and rows are padded to a multiple of four, which makes 12.
  EXPECT_EQ(b.BytesPerLine(), 12);
  b.SetSize(5, 5);
  EXPECT_EQ(At(b, 0, 1), static_cast<TColor>(RGB(0x30, 0x20, 0x10)));
  // Pixels gained by growing start out white.
  EXPECT_EQ(At(b, 4, 4), clWhite);
  // A negative width must give an empty bitmap rather than keep the old size.
  b.SetSize(-3, 100000);
  EXPECT_TRUE(b.Empty());
}

TEST(VclBitmap, BmpFilesRoundTrip) {
  platform::ScopedTempDir dir;
  TBitmap b;
  b.SetSize(7, 5);
  b.Canvas()->Brush()->SetColor(clTeal);
  b.Canvas()->FillRect(Rect(0, 0, 7, 5));
  b.Canvas()->SetPixels(6, 0, clMaroon);
  ASSERT_TRUE(b.SaveToFile(".\\LOGO.BMP"));
  TBitmap back;
  // The name differs in case from the one saved, so this also covers file lookup that ignores
  // case.
  ASSERT_TRUE(back.LoadFromFile(".\\logo.bmp"));
  EXPECT_EQ(back.Width(), 7);
  EXPECT_EQ(back.Height(), 5);
  EXPECT_EQ(At(back, 6, 0), clMaroon);
  EXPECT_EQ(At(back, 0, 4), clTeal);
  EXPECT_FALSE(back.LoadFromFile(".\\missing.bmp"));
  // The failed load must leave the earlier picture in place.
  EXPECT_EQ(back.Width(), 7);
}

void WriteBytes(const char* name, const std::vector<BYTE>& bytes) {
  std::FILE* f = std::fopen(name, "wb");
  // A failed ASSERT returns from this helper alone; the calling test carries on.
  ASSERT_NE(f, nullptr);
  // An empty vector's data() may be null, which fwrite must not get.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::vector<BYTE> ReadBytes(const char* name) {
  std::vector<BYTE> out;
  std::FILE* f = std::fopen(name, "rb");
  // A file that cannot be opened gives an empty vector, which the caller's size check catches.
  if (!f) return out;
  int c;
  while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<BYTE>(c));
  std::fclose(f);
  return out;
}

TEST(VclJpegImage, SavesAndLoadsAndRefusesDamagedFiles) {
  platform::ScopedTempDir dir;
  TJPEGImage jpeg;
  TBitmap source;
  source.SetSize(16, 8);
  source.Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(200, 40, 40)));
  source.Canvas()->FillRect(Rect(0, 0, 16, 8));
  jpeg.Assign(&source);
  ASSERT_TRUE(jpeg.SaveToFile("banner.jpg"));
  TPicture picture;
  // The upper-case extension must still select the JPEG class and find the lower-case file.
  ASSERT_TRUE(picture.LoadFromFile("banner.JPG"));
  auto* loaded = dynamic_cast<TJPEGImage*>(picture.Graphic());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(picture.Width(), 16);
  COLORREF c = static_cast<COLORREF>(loaded->Bitmap()->Canvas()->Pixels(8, 4));
  // JPEG is lossy, so even a flat colour may come back a little off.
  EXPECT_NEAR(GetRValue(c), 200, 8);
  EXPECT_NEAR(GetGValue(c), 40, 8);

  std::vector<BYTE> whole = ReadBytes("banner.jpg");
  // Guards the begin() + 20 below, which would run past the end of a shorter file.
  ASSERT_GT(whole.size(), 20u);
  // An empty file, two bytes, the first 20 bytes of a good file, and 300 equal bytes that are no
  // JPEG.
  const std::vector<std::vector<BYTE>> damaged = {
      {},
      {0xFF, 0xD8},
      std::vector<BYTE>(whole.begin(), whole.begin() + 20),
      std::vector<BYTE>(300, 0x5A),
  };
  for (const auto& bytes : damaged) {
    WriteBytes("bad.jpg", bytes);
    TJPEGImage bad;
    EXPECT_FALSE(bad.LoadFromFile("bad.jpg")) << bytes.size();
    EXPECT_TRUE(bad.Empty());
  }
}

// Follows one change counter through a load, a failed load and a direct edit of the bitmap.
TEST(VclPicture, ChoosesTheGraphicByExtensionAndReportsChanges) {
  platform::ScopedTempDir dir;
  TBitmap b;
  b.SetSize(4, 4);
  ASSERT_TRUE(b.SaveToFile("a.bmp"));
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  ASSERT_TRUE(picture.LoadFromFile("a.bmp"));
  EXPECT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
  // Exactly one: the picture hooks the graphic's OnChange after the load, so changes during
  // loading are not passed on.
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(picture.LoadFromFile("none.jpg"));
  // The missing file must not disturb the 4 x 4 picture already held.
  EXPECT_EQ(picture.Width(), 4);
  // The picture already holds a TBitmap, so Bitmap() returns it without replacing it, and the
  // single new notice comes from the resize.
  picture.Bitmap()->SetSize(8, 8);
  EXPECT_EQ(changes, 2);
}

}  // namespace
