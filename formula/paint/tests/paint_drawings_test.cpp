// Drawing statements painted into a pane: exact pixels of sticks, fills,
// K-lines and dots; text only by where its ink lies; pictures from files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formula/paint/drawing_pictures.h"
#include "formula/language/indicator.h"
#include "formula/paint/paint_tools.h"
#include "formula/paint/tests/paint_fixture.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/win/winapi.h"

namespace {

using kxtest::FramePixels;
using kxtest::Pixels;
using kxtest::RectPixels;

// The colours that COLORRED and COLORLIME give, chosen apart from the scheme's rising red and
// falling green so that a pixel tells which of them painted it.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kLime = RGB(0, 255, 0);

class DrawingPaint : public kxtest::PaneFixture {};

// Pixels of `color` within the slot of visible bar i.
RECT Slot(int i) { return RECT{8 * i, 0, 8 * i + 10, 140}; }

// The fourth argument counts quarters of the bar width: 4 fills the whole 6 pixels, 2 gives 3
// pixels. A last argument of 1 frames the stick instead of filling it.
TEST_F(DrawingPaint, StickLineWidthIsInQuarterBarsAndEmptyFrames) {
  Build("STICKLINE(C>O,60,40,4,0),COLORRED;STICKLINE(C>O,60,40,2,1),COLORLIME;");
  PaintRange(0, 100);
  // Bar 0 rises: the half-width frame is drawn over the full-width fill.
  Pixels full = RectPixels(2, 57, 8, 78);
  // The half-width stick covers columns 3 to 5; values 60 and 40 lie at rows 57 and 77, both
  // included.
  const Pixels frame = FramePixels(3, 57, 6, 78);
  // The lime frame replaces red pixels of the fill, while red must survive inside it, in column 4
  // from row 58 to 76.
  for (const auto& p : frame) full.erase(p);
  EXPECT_EQ(PixelsOf(kRed, Slot(0)), full);
  EXPECT_EQ(PixelsOf(kLime, Slot(0)), frame);
  EXPECT_TRUE(Ink(RECT{9, 0, 17, 140}).empty()) << "bar 1 falls";
}

TEST_F(DrawingPaint, FillRegionColumnsStartAtTheSecondVisibleBar) {
  Build("FILLRGN(1,50,30),COLORRED;");
  PaintRange(0, 100);
  // The band runs from the centre of bar 0 at x 5 to that of bar 9 at x 77, both included, and
  // values 50 and 30 give rows 67 to 87.
  EXPECT_EQ(PixelsOf(kRed), RectPixels(5, 67, 78, 88));
  EXPECT_EQ(Ink(), PixelsOf(kRed));
}

TEST_F(DrawingPaint, FillRegionWiderThanAnyFixedTableReachesTheSurfaceEdge) {
  // Bar 0 is now centred at 75 and bar 1 at 225, far beyond the 120-pixel surface, so one segment
  // has to be cut. The fill passes the pane's right edge at 100 and ends with the surface.
  view.barWidth = 150;
  view.gap = 0;
  Build("FILLRGN(1,50,30),COLORRED;");
  PaintRange(0, 100);
  EXPECT_EQ(PixelsOf(kRed), RectPixels(75, 67, kWidth, 88));
}

TEST_F(DrawingPaint, KLineBodiesAndShadowsFollowTheKLineMode) {
  Build("DRAWKLINE(H,O,L,C);");
  PaintRange(0, 100);
  // Bar 0 rises from 45 to 50 (high 51, low 44); bar 1 falls from 65 to 60.
  Pixels rising = RectPixels(2, 67, 8, 73);
  // The shadows reach one pixel beyond the body in the centre column: high 51 at row 66 and low 44
  // at row 73.
  rising.insert({5, 66});
  rising.insert({5, 73});
  EXPECT_EQ(PixelsOf(kxtest::kRising, Slot(0)), rising);
  Pixels falling = RectPixels(10, 52, 16, 58);
  falling.insert({13, 51});
  falling.insert({13, 58});
  EXPECT_EQ(PixelsOf(kxtest::kFalling, Slot(1)), falling);

  Clear();
  // A non-zero mode hollows rising bodies, while the falling bar must come out as before. The
  // fixture's SetUp puts the mode back to 0, so it does not reach the next test.
  SetKLineMode(1);
  PaintRange(0, 100);
  // The frame's inside stays empty, which also shows that the shadow does not run through a hollow
  // body.
  Pixels hollow = FramePixels(2, 67, 8, 73);
  hollow.insert({5, 66});
  hollow.insert({5, 73});
  EXPECT_EQ(PixelsOf(kxtest::kRising, Slot(0)), hollow);
  EXPECT_EQ(PixelsOf(kxtest::kFalling, Slot(1)), falling);
}

TEST_F(DrawingPaint, KLineInAZeroWidthSlotIsOneColumn) {
  // Bars now stand just the 2-pixel gap apart, so the region checked below spans columns 19 to 21
  // to keep out bar 8 at column 18.
  view.barWidth = 0;
  Build("DRAWKLINE(H,O,L,C);");
  PaintRange(0, 100);
  // Bar 9 opens and closes at 52 (high 53, low 51) at x = 2 + 2 * 9.
  EXPECT_EQ(Ink(RECT{19, 0, 22, 140}), (Pixels{{20, 64}, {20, 65}, {20, 66}}));
}

// PARTLINE starts at the second visible bar; bar 3 rises, centre (29, 67).
Pixels Shifted(const Pixels& pixels, int dx) {
  Pixels moved;
  for (const auto& p : pixels) moved.insert({p.first + dx, p.second});
  return moved;
}

TEST_F(DrawingPaint, PartLineSegmentsAndDotShapes) {
  const struct {
    const char* formula;
    Pixels expected;  // around (5, 67), moved to bar 3
  } cases[] = {
      {"PARTLINE(C>O,50),CIRCLEDOT,COLORRED;",
       {{4, 65}, {5, 65}, {6, 65}, {4, 69}, {5, 69}, {6, 69}, {3, 66}, {3, 67}, {3, 68}, {7, 66}, {7, 67}, {7, 68}}},
      {"PARTLINE(C>O,50),CROSSDOT,COLORRED;",
       {{3, 65}, {4, 66}, {5, 67}, {6, 68}, {7, 69}, {3, 69}, {4, 68}, {6, 66}, {7, 65}}},
      {"PARTLINE(C>O,50),POINTDOT,LINETHICK3,COLORRED;", RectPixels(4, 66, 7, 69)},
      {"PARTLINE(C>O,50),POINTDOT,LINETHICK0,COLORRED;", {}},
  };
  for (const auto& c : cases) {
    // The same index and surface serve each case, so both the old formula and its pixels must go
    // before the next one is built.
    index.Clear();
    Clear();
    Build(c.formula);
    PaintRange(0, 100);
    // Bar 3 lies three slots of 8 pixels to the right of bar 0, hence the shift of 24.
    EXPECT_EQ(PixelsOf(kRed, Slot(3)), Shifted(c.expected, 24))
        << c.formula << ": " << kxtest::Describe(PixelsOf(kRed, Slot(3)));
    // Bar 0 rises as well, but as the first visible bar it gets no dot.
    EXPECT_TRUE(PixelsOf(kRed, Slot(0)).empty()) << c.formula;
  }
  index.Clear();
  Clear();
  Build("PARTLINE(1,50),COLORRED;");
  PaintRange(0, 100);
  // Nine segments of 8 pixels join the ten centres without a hole, giving columns 5 to 76.
  EXPECT_EQ(PixelsOf(kRed), RectPixels(5, 67, 77, 68)) << "from the first centre, the last end left out";
}

TEST_F(DrawingPaint, TextIsCentredOnItsAnchorWithADot) {
  Build("DRAWTEXT(C>O,H,'UP');");
  PaintRange(0, 100);
  HDC dc = surface.GetDC();
  // The text is measured in the font the painting uses; otherwise the expected box would not fit
  // the ink.
  ScopedSelect font(dc, CreatePaneFont());
  SIZE size{};
  GetTextExtentPoint32A(dc, "UP", 2, &size);
  // Bar 0: high 51 at (5, 66); the default colour inverts the background.
  const int x = 5;
  const int y = 66;
  // Half the size is rounded down before the full size is added, so an odd extent keeps its whole
  // width: 13 pixels around x 5 run from -1 to 11.
  const RECT text{x - size.cx / 2, y - size.cy / 2, x - size.cx / 2 + size.cx, y - size.cy / 2 + size.cy};
  const Pixels dot = RectPixels(x - 1, y - 1, x + 2, y + 2);
  const Pixels ink = PixelsOf(kxtest::kWhite, Slot(0));
  for (const auto& p : dot) EXPECT_TRUE(ink.count(p)) << p.first << "," << p.second;
  // More white than the nine pixels of the dot means that letters were drawn too.
  EXPECT_GT(ink.size(), dot.size());
  for (const auto& p : ink) {
    const bool inText = p.first >= text.left && p.first < text.right && p.second >= text.top && p.second < text.bottom;
    EXPECT_TRUE(inText || dot.count(p)) << p.first << "," << p.second;
  }
  EXPECT_TRUE(Ink(RECT{13, 0, 21, 140}).empty()) << "bars 1 and 2 fall";
}

TEST_F(DrawingPaint, TextIsClippedToThePane) {
  // The pane now ends well inside the surface, so text running past column 39 would show up as ink
  // beside it.
  view.pane.right = 40;
  view.visibleCount = 4;
  Build("DRAWTEXT(1,C,'WIDE TEXT BEYOND THE PANE'),ALIGN0;");
  PaintRange(0, 100);
  // Ink inside the pane guards against a pass in which clipping removed the whole text.
  EXPECT_FALSE(Ink(RECT{0, 0, 40, 117}).empty());
  EXPECT_TRUE(Ink(RECT{40, 0, kWidth, kHeight}).empty());
}

TEST_F(DrawingPaint, NumberDecimalsAreTruncatedAndBounded) {
  // The decimals argument is cut toward zero (2.9 gives 2), raised to 0 when negative, and held to
  // an upper limit when huge. The last bar closes at 52.
  const struct {
    const char* formula;
    const char* text;  // after painting the last bar
  } cases[] = {
      {"DRAWNUMBER(1,50,C,2.9);", "52.00"},
      {"DRAWNUMBER(1,50,C,0-3);", "52"},
      {"DRAWNUMBER(1,50,C,1000000000);", "52.000000000000000"},
  };
  for (const auto& c : cases) {
    index.Clear();
    Build(c.formula);
    PaintRange(0, 100);
    EXPECT_STREQ(index.GetDraw(0)->text, c.text) << c.formula;
  }
  index.Clear();
  // This number has 301 digits before the decimal point. A length below the buffer size shows that
  // the terminator still fits, however much of the number is kept.
  Build("DRAWNUMBER(1,50,POW(10,300),40);");
  PaintRange(0, 100);
  EXPECT_LT(std::strlen(index.GetDraw(0)->text), static_cast<size_t>(kDrawTextSize));
}

TEST_F(DrawingPaint, GradientBackgroundIsDecidedAtTheLastVisibleBar) {
  // COLORREF keeps red in its low byte, so 255 is pure red and 16711680 (0xFF0000) pure blue.
  Build("DRAWGBK(C>30,255,16711680,0);");
  index.PaintDrawings(surface.GetDC(), view, false);
  EXPECT_EQ(Pixel(1, 17), RGB(255, 0, 0));
  // The first and last plot rows have the same colour in column 1, because the blend runs from
  // left to right.
  EXPECT_EQ(Pixel(1, 116), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(98, 60), RGB(5, 0, 249));
  EXPECT_EQ(Pixel(99, 60), kxtest::kBackground) << "the last column is left out";
  EXPECT_EQ(Pixel(50, 16), kxtest::kBackground) << "title band";

  // Nine visible bars end at bar 8 with close 35. With ten, bars 4 and 8 still meet C<40, but bar
  // 9 decides and nothing is painted.
  view.visibleCount = 9;
  index.Clear();
  Clear();
  Build("DRAWGBK(C<40,255,16711680,0);");
  index.PaintDrawings(surface.GetDC(), view, false);
  EXPECT_FALSE(Ink().empty()) << "close 35 at the last visible bar";
  Clear();
  view.visibleCount = 10;
  index.PaintDrawings(surface.GetDC(), view, false);
  EXPECT_TRUE(Ink().empty()) << "close 52 at the last visible bar";

  index.Clear();
  // The condition holds here, so it is the last argument of 2 that keeps the background from being
  // painted.
  Build("DRAWGBK(1,255,16711680,2);");
  index.PaintDrawings(surface.GetDC(), view, false);
  EXPECT_TRUE(Ink().empty());
}

// NaN compares unequal to zero, so a plain non-zero test would take the condition as true.
TEST_F(DrawingPaint, BackgroundConditionThatIsNaNDoesNotHold) {
  // O - C at the last visible bar: -5 with nine bars visible (LN is NaN
  // there), 5 with eight.
  Build("DRAWGBK(LN(O-C),255,16711680,0);");
  view.visibleCount = 9;
  index.PaintDrawings(surface.GetDC(), view, false);
  EXPECT_TRUE(Ink().empty());
  // No clearing is needed in between, since the first pass left the surface empty. LN(5) is about
  // 1.6, which holds.
  view.visibleCount = 8;
  index.PaintDrawings(surface.GetDC(), view, false);
  EXPECT_FALSE(Ink().empty());
}

// A 24-bit .bmp of w x h whose pixel (x, y) is colour(x, y).
template <typename Colour>
void WriteBitmap(const char* path, int w, int h, Colour colour, int cutBytes = 0) {
  // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
  const int stride = (w * 3 + 3) / 4 * 4;
  std::string data(static_cast<size_t>(stride * h), '\0');
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const COLORREF c = colour(x, y);
      // A positive height in the header means rows from the bottom up, so in a picture 2 high y 0
      // goes into the second stored row.
      char* p = &data[static_cast<size_t>((h - 1 - y) * stride + x * 3)];
      p[0] = static_cast<char>(GetBValue(c));
      p[1] = static_cast<char>(GetGValue(c));
      p[2] = static_cast<char>(GetRValue(c));
    }
  }
  BITMAPFILEHEADER head{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  head.bfSize = head.bfOffBits + static_cast<DWORD>(data.size());
  BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const int file = FileOpen(path, "wb");
  ASSERT_GE(file, 0) << path;
  EXPECT_TRUE(FileWrite(file, &head, sizeof head, 1));
  EXPECT_TRUE(FileWrite(file, &info, sizeof info, 1));
  // Only the pixel data is shortened by cutBytes; the headers still announce the full size, as in
  // a file that was cut off.
  EXPECT_TRUE(FileWrite(file, data.data(), static_cast<int>(data.size()) - cutBytes, 1));
  FileClose(file);
}

class PicturePaint : public DrawingPaint {
 protected:
  // Lays out cfg with its picture folders beside bin and then makes bin the current directory, so
  // that the pictures are found under ..\cfg. The order matters because the names are relative.
  void SetUp() override {
    // A fatal failure in the base SetUp leaves just that function; the macro stops this one as
    // well.
    ASSERT_NO_FATAL_FAILURE(DrawingPaint::SetUp());
    ASSERT_TRUE(CreateDirectoryA("cfg", nullptr));
    ASSERT_TRUE(CreateDirectoryA("cfg\\Bmp", nullptr));
    ASSERT_TRUE(CreateDirectoryA("cfg\\Icon", nullptr));
    ASSERT_TRUE(CreateDirectoryA("bin", nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA("bin"));
  }
  platform::ScopedTempDir folder;
};

TEST_F(PicturePaint, BitmapsLoadByNameWithOrWithoutTheExtension) {
  WriteBitmap("..\\cfg\\Bmp\\logo.bmp", 4, 2, [](int, int) { return kLime; });
  for (const char* formula : {"DRAWBMP(C>O,50,'LOGO.BMP');", "DRAWBMP(C>O,50,'logo');"}) {
    index.Clear();
    Clear();
    Build(formula);
    PaintRange(0, 100);
    // A picture of 4 x 2 is centred on (5, 67), covering columns 3 to 6 and rows 66 and 67. The
    // differing letter case of name and file must not matter.
    EXPECT_EQ(PixelsOf(kLime, Slot(0)), RectPixels(3, 66, 7, 68)) << formula;
  }
}

// Icon number 0 is raised to 1 and 20 lowered to 14, so each formula finds one of the two files.
// The magenta middle pixel of the first leaves the background visible at x 5.
TEST_F(PicturePaint, IconsClampTheirNumberAndLeaveMagentaTransparent) {
  WriteBitmap("..\\cfg\\Icon\\Icon1.bmp", 3, 1, [](int x, int) { return x == 1 ? RGB(255, 0, 255) : kLime; });
  WriteBitmap("..\\cfg\\Icon\\Icon14.bmp", 3, 1, [](int, int) { return kRed; });
  Build("DRAWICON(C>O,50,0);DRAWICON(C>O,20,20);");
  PaintRange(0, 100);
  EXPECT_EQ(PixelsOf(kLime, Slot(0)), (Pixels{{4, 67}, {6, 67}}));
  EXPECT_EQ(PixelsOf(kRed, Slot(0)), RectPixels(4, 97, 7, 98));
}

TEST_F(PicturePaint, UnsafeNamesAndBrokenFilesDrawNothing) {
  // This picture is valid and exists, so an empty pane shows that the name was refused and not
  // that the file was missing.
  WriteBitmap("..\\cfg\\outside.bmp", 4, 2, [](int, int) { return kLime; });
  // A row of 40 pixels takes 120 bytes, so 600 missing bytes are five whole rows.
  WriteBitmap("..\\cfg\\Bmp\\cut.bmp", 40, 40, [](int, int) { return kLime; }, 600);
  const int file = FileOpen("..\\cfg\\Bmp\\junk.bmp", "wb");
  // The file has the signature of a bitmap but is too short for its headers.
  EXPECT_EQ(FileWrite(file, "BM not a picture", 16, 1), 16);
  FileClose(file);
  for (const char* formula : {"DRAWBMP(1,50,'..\\OUTSIDE');", "DRAWBMP(1,50,'../OUTSIDE.BMP');",
                              "DRAWBMP(1,50,'C:OUTSIDE');", "DRAWBMP(1,50,'CUT');", "DRAWBMP(1,50,'JUNK');",
                              "DRAWBMP(1,50,'MISSING');", "DRAWBKBMP(1,'..\\OUTSIDE');"}) {
    index.Clear();
    Build(formula);
    PaintRange(0, 100);
    // Both passes run, so that the background picture gets its turn as well as those anchored to
    // bars.
    index.PaintDrawings(surface.GetDC(), view, false);
    EXPECT_TRUE(Ink().empty()) << formula;
    // Nothing may stay loaded either, which an empty surface alone would not prove.
    EXPECT_EQ(index.GetDraw(0)->picture, nullptr) << formula;
  }
  EXPECT_TRUE(IsPlainPictureName("LOGO.BMP"));
  // Two dots in a row are refused even without a path separator.
  EXPECT_FALSE(IsPlainPictureName("A..B"));
  EXPECT_FALSE(IsPlainPictureName(""));
  EXPECT_FALSE(IsPlainPictureName("A\\B"));
  EXPECT_TRUE(IsPlainPictureName("\x95\x5cLOGO.BMP")) << "a character whose second byte is that of \\";
}

TEST_F(PicturePaint, BackgroundPictureSitsBelowTheTitleLessItsLastColumn) {
  WriteBitmap("..\\cfg\\Bmp\\back.bmp", 5, 3, [](int, int) { return kLime; });
  Build("DRAWBKBMP(C>0,'BACK');");
  index.PaintDrawings(surface.GetDC(), view, false);
  // The picture starts at column 1, just below the 17-row title band; four of its five columns and
  // all three rows appear.
  EXPECT_EQ(PixelsOf(kLime), RectPixels(1, 17, 5, 20));
}

}  // namespace
