// The frame's tool-bar look: the blended background from the two skin
// bitmaps, the skinned buttons, and where the hint tooltip goes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/testing/input/driver.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/vcl/vcl.h"
#include "shell/frame/bars/hint_placement.h"
#include "shell/menus/tool_bar_skin.h"

namespace {

namespace drive = platform::testing;

constexpr int kPumpMs = 5000;

// Columns of the skin bitmaps; the left's last and the right's first column
// are the ends of the blend.
void WriteSkin(const char* file, std::initializer_list<std::initializer_list<TColor>> rows) {
  TBitmap bitmap;
  bitmap.SetSize(static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size()));
  int y = 0;
  for (const auto& row : rows) {
    int x = 0;
    for (TColor color : row) bitmap.Canvas()->SetPixels(x++, y, color);
    ++y;
  }
  ASSERT_TRUE(bitmap.SaveToFile(file));
}

COLORREF PixelOf(ToolBarBackground& background, int x, int y) {
  return GetPixel(background.Bitmap()->Canvas()->Handle(), x, y);
}

class ToolBarBackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Left: 3 columns, L = (10, 200, 100) on row 0 and (250, 0, 30) on row 1.
    WriteSkin("left.bmp", {{RGB(1, 2, 3), RGB(4, 5, 6), RGB(10, 200, 100)},
                           {RGB(1, 2, 3), RGB(4, 5, 6), RGB(250, 0, 30)}});
    // Right: 2 columns, R = (20, 100, 101) on row 0 and (0, 255, 30) on row 1.
    WriteSkin("right.bmp", {{RGB(20, 100, 101), RGB(7, 8, 9)}, {RGB(0, 255, 30), RGB(7, 8, 9)}});
  }
  platform::ScopedTempDir dir;
};

TEST_F(ToolBarBackgroundTest, ColumnsBetweenTheBitmapsBlendFromLeftToRightTruncatingTheChange) {
  ToolBarBackground background(".\\left.bmp", ".\\right.bmp");
  // Width 12: x0 = 2, x1 = 10, seven blended columns (steps 0..6 of 7).
  ASSERT_TRUE(background.Prepare(12, 3));
  const COLORREF plain = static_cast<COLORREF>(ToolBarBackground::kPlainColor);
  const struct {
    int x, y;
    COLORREF expected;
  } cases[] = {
      {0, 0, RGB(1, 2, 3)},        // the left bitmap at its natural size
      {2, 0, RGB(10, 200, 100)},   // its last column
      {3, 0, RGB(10, 200, 100)},   // first blended column: t = 0
      {4, 0, RGB(11, 186, 100)},   // +10/7 -> 1, -100/7 -> -14, +1/7 -> 0
      {9, 0, RGB(18, 115, 100)},   // last blended column: -600/7 = -85.7 -> -85, not -86
      {10, 0, RGB(20, 100, 101)},  // the right bitmap's first column
      {11, 0, RGB(7, 8, 9)},
      {5, 1, RGB(179, 72, 30)},    // falling red, rising green: -500/7 -> -71, +510/7 -> 72
      {5, 2, RGB(179, 72, 30)},    // below the bitmaps: their last row's colours
      {0, 2, plain},
  };
  for (const auto& c : cases) EXPECT_EQ(PixelOf(background, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(ToolBarBackgroundTest, TheBitmapsAreReadOnceAndTheBackgroundMadeOnlyForANewSize) {
  ToolBarBackground background(".\\left.bmp", ".\\right.bmp");
  EXPECT_TRUE(background.Prepare(12, 2));
  background.Bitmap()->Canvas()->SetPixels(5, 0, clBlack);
  EXPECT_FALSE(background.Prepare(12, 2));
  EXPECT_EQ(PixelOf(background, 5, 0), RGB(0, 0, 0));  // the cached bitmap, untouched
  std::remove("left.bmp");
  std::remove("right.bmp");
  EXPECT_TRUE(background.Prepare(13, 2));
  EXPECT_EQ(PixelOf(background, 11, 0), RGB(20, 100, 101));  // still the right bitmap, at the new edge
  EXPECT_EQ(PixelOf(background, 3, 1), RGB(250, 0, 30));
}

TEST_F(ToolBarBackgroundTest, ANarrowBarOrMissingBitmapsStillGiveAWholeBackground) {
  const COLORREF plain = static_cast<COLORREF>(ToolBarBackground::kPlainColor);
  ToolBarBackground narrow(".\\left.bmp", ".\\right.bmp");
  ASSERT_TRUE(narrow.Prepare(4, 2));  // the right bitmap over the left one's end
  EXPECT_EQ(PixelOf(narrow, 1, 0), RGB(4, 5, 6));
  EXPECT_EQ(PixelOf(narrow, 2, 0), RGB(20, 100, 101));
  EXPECT_EQ(PixelOf(narrow, 3, 1), RGB(7, 8, 9));
  ToolBarBackground none(".\\missing.bmp", ".\\right.bmp");
  ASSERT_TRUE(none.Prepare(10, 2));
  EXPECT_EQ(PixelOf(none, 0, 0), plain);
  EXPECT_EQ(PixelOf(none, 7, 0), plain);
  EXPECT_EQ(PixelOf(none, 8, 0), RGB(20, 100, 101));
  EXPECT_TRUE(none.Prepare(0, 0));
  EXPECT_TRUE(none.Bitmap()->Empty());
}

// A bar of three buttons drawn the frame's way on a white background; the
// pictures are 8 x 8 with a red 4 x 4 square in the middle.
constexpr COLORREF kFill = RGB(215, 253, 198);
constexpr COLORREF kBorder = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

class SkinnedBarForm : public TForm {
 public:
  explicit SkinnedBarForm(TComponent* owner) : TForm(owner) {
    SetClientWidth(200);
    SetClientHeight(80);
    Images = new TImageList(this);
    Images->SetSize(8, 8);
    TBitmap picture;
    picture.SetSize(8, 8);
    picture.Canvas()->Brush()->SetColor(clFuchsia);
    picture.Canvas()->FillRect(Rect(0, 0, 8, 8));
    picture.Canvas()->Brush()->SetColor(clRed);
    picture.Canvas()->FillRect(Rect(2, 2, 6, 6));
    Images->AddMasked(&picture, clFuchsia);
    Bar = new TToolBar(this);
    Bar->SetParent(this);
    Bar->SetBounds(0, 0, 200, 27);
    Bar->SetImages(Images);
    for (TToolButton*& b : Buttons) {
      b = new TToolButton(this);
      b->SetParent(Bar);
      b->SetStyle(tbsCheck);
      b->SetImageIndex(0);
    }
    Bar->OnAdvancedCustomDraw = [this](TToolBar*, const TRect& r, TCustomDrawStage stage, bool&) {
      if (stage != cdPrePaint) return;
      Bar->Canvas()->Brush()->SetColor(clWhite);
      Bar->Canvas()->FillRect(r);
    };
    Bar->OnAdvancedCustomDrawButton = [this](TToolBar*, TToolButton* b, TCustomDrawState state,
                                             TCustomDrawStage stage, TTBCustomDrawFlags&, bool& defaultDraw) {
      if (stage != cdPrePaint) return;
      defaultDraw = false;
      DrawSkinnedButton(Bar, b, state, static_cast<TColor>(kFill), static_cast<TColor>(kBorder));
    };
  }
  TImageList* Images;
  TToolBar* Bar;
  TToolButton* Buttons[3];
};

class SkinnedButtonTest : public ::testing::Test {
 protected:
  SkinnedButtonTest() : form(nullptr) {
    form.Show();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  drive::WindowImage Shot() {
    form.Bar->Repaint();
    return drive::GrabWindow(form.Bar->Handle());
  }
  SkinnedBarForm form;
};

TEST_F(SkinnedButtonTest, CheckedHotAndPressedButtonsSitOnARoundedHotRectangle) {
  // Button 0 checked, button 1 under the mouse, button 2 plain.
  form.Buttons[0]->SetDown(true);
  drive::MouseMove(form.Bar->Handle(), 23 + 11, 11);
  ASSERT_TRUE(drive::PumpUntil([&] { return form.Bar->HotButton() == form.Buttons[1]; }, kPumpMs));
  drive::WindowImage shot = Shot();
  for (int left : {0, 23}) {
    EXPECT_EQ(shot.Pixel(left + 3, 3), kFill) << left;
    EXPECT_EQ(shot.Pixel(left + 11, 0), kBorder) << left;   // top edge
    EXPECT_EQ(shot.Pixel(left, 11), kBorder) << left;       // left edge
    EXPECT_EQ(shot.Pixel(left + 22, 11), kBorder) << left;  // right edge, inside the 23 pixels
    EXPECT_EQ(shot.Pixel(left, 0), kWhite) << left;         // the corner is rounded off
    // The picture centred: (0 + 23 - 8) >> 1 = 7 and (0 + 22 - 8) >> 1 = 7, red from +2.
    EXPECT_EQ(shot.Pixel(left + 9, 9), kRed) << left;
    EXPECT_EQ(shot.Pixel(left + 12, 12), kRed) << left;
  }
  EXPECT_EQ(shot.Pixel(46 + 3, 3), kWhite);  // a plain button has no rectangle
  EXPECT_EQ(shot.Pixel(46 + 9, 9), kRed);

  // Pressed: the picture one pixel right and down.
  drive::MouseDown(form.Bar->Handle(), 46 + 11, 11);
  ASSERT_TRUE(drive::PumpUntil([&] { return form.Buttons[2]->Pressed(); }, kPumpMs));
  shot = Shot();
  EXPECT_EQ(shot.Pixel(46 + 3, 3), kFill);
  EXPECT_NE(shot.Pixel(46 + 9, 9), kRed);
  EXPECT_EQ(shot.Pixel(46 + 10, 10), kRed);
  EXPECT_EQ(shot.Pixel(46 + 13, 13), kRed);
  drive::MouseUp(form.Bar->Handle(), 46 + 11, 11);
  drive::PumpUntil([&] { return !form.Buttons[2]->Pressed(); }, kPumpMs);
}

TEST_F(SkinnedButtonTest, AButtonReachingPastTheBarsWidthIsNotDrawn) {
  for (TToolButton* b : form.Buttons) b->SetDown(true);
  form.Bar->SetBounds(0, 0, 23 * 2 + 10, 27);  // the third button ends at 69
  drive::WindowImage shot = Shot();
  EXPECT_EQ(shot.Pixel(23 + 3, 3), kFill);
  EXPECT_EQ(shot.Pixel(23 + 9, 9), kRed);
  EXPECT_EQ(shot.Pixel(46 + 3, 3), kWhite);
  EXPECT_EQ(shot.Pixel(46 + 9, 9), kWhite);
  EXPECT_FALSE(DrawSkinnedButton(form.Bar, form.Buttons[2], cdsChecked, clLime, clBlack));
  EXPECT_TRUE(DrawSkinnedButton(form.Bar, form.Buttons[1], cdsChecked, clLime, clBlack));
}

TEST(HintPlacementTest, TheTipGoesBelowTheCursorOrAboveItAtTheBottomAndLeftAtTheRight) {
  const RECT frame{100, 50, 900, 650};
  const struct {
    POINT cursor;
    SIZE size;
    RECT frame;
    POINT expected;
  } cases[] = {
      {{200, 200}, {60, 17}, frame, {200, 221}},
      {{200, 612}, {60, 17}, frame, {200, 633}},  // ends exactly at the bottom
      {{200, 613}, {60, 17}, frame, {200, 595}},  // one lower: above, 634 - 17 - 22
      {{840, 200}, {60, 17}, frame, {840, 221}},  // ends exactly at the right
      {{880, 200}, {60, 17}, frame, {840, 221}},
      {{880, 640}, {60, 17}, frame, {840, 622}},
      {{10, 10}, {80, 40}, RECT{0, 0, 50, 30}, {0, 0}},  // never above or left of 0
  };
  for (const auto& c : cases) {
    const POINT at = PlaceHintTip(c.cursor, c.size, c.frame);
    EXPECT_EQ(at.x, c.expected.x) << c.cursor.x << "," << c.cursor.y;
    EXPECT_EQ(at.y, c.expected.y) << c.cursor.x << "," << c.cursor.y;
  }
}

TEST(HintPlacementTest, TheHintTextStopsAt64BytesWithoutHalfACharacter) {
  const std::string ascii70(70, 'a');
  const std::string split = std::string(63, 'a') + "线";
  const struct {
    const char* hint;
    std::string expected;
  } cases[] = {
      {"K线图", "K线图"},
      {ascii70.c_str(), std::string(64, 'a')},
      {split.c_str(), std::string(63, 'a')},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    char out[kMaxHintBytes + 1];
    std::memset(out, 'x', sizeof out);
    CopyHintText(c.hint, out);
    EXPECT_EQ(std::string(out), c.expected);
  }
}

}  // namespace
