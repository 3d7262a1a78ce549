// Splitters dragged by the mouse, paint boxes, static texts, radio groups and
// black-and-white bitmaps.
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/input/drag.h"
#include "platform/testing/input/driver.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

// Upper limit in milliseconds for each wait that uses it; a condition that never comes true fails
// the test instead of hanging it.
constexpr int kPumpMs = 2000;

// Lays out the form for the splitter test. Board takes the right 100 of 400 pixels and Splitter1
// the bar to its left. Bottom and Splitter2 then do the same from the lower edge, and Page gets
// what is left. The order of creation matters, because each splitter has to lie directly against
// the panel it resizes.
class SplitForm : public TForm {
 public:
  explicit SplitForm(TComponent* owner) : TForm(owner) {
    SetClientWidth(400);
    SetClientHeight(200);
    Board = new TPanel(this);
    Board->SetParent(this);
    Board->SetWidth(100);
    Board->SetAlign(alRight);
    Splitter1 = new TSplitter(this);
    Splitter1->SetParent(this);
    Splitter1->SetAlign(alRight);
    Bottom = new TPanel(this);
    Bottom->SetParent(this);
    Bottom->SetHeight(50);
    Bottom->SetAlign(alBottom);
    Splitter2 = new TSplitter(this);
    Splitter2->SetParent(this);
    Splitter2->SetAlign(alBottom);
    Splitter2->SetHeight(3);  // made as a vertical bar, as in the class library
    Page = new TPanel(this);
    Page->SetParent(this);
    Page->SetAlign(alClient);
  }
  TPanel *Board, *Bottom, *Page;
  TSplitter *Splitter1, *Splitter2;
};

// The cases run in turn on one form, so each starts from the size the one before it left: 100
// grows by 40 to 140, 140 - 200 stops at 30, and 30 + 1000 stops at 367.
TEST(VclSplitter, DraggingResizesTheNeighbourWithinMinSize) {
  SplitForm form(nullptr);
  form.Show();
  EXPECT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(form.Splitter1->Neighbour(), form.Board);
  ASSERT_EQ(form.Splitter2->Neighbour(), form.Bottom);
  EXPECT_EQ(form.Splitter1->Cursor(), crHSplit);
  EXPECT_EQ(form.Splitter2->Cursor(), crVSplit);
  struct Case {
    TSplitter* splitter;
    TPanel* neighbour;
    // Each entry is a distance from the point of the press, not from the previous entry. Starting
    // at 367, the case {-1000, 1000, -200} therefore ends at 367 - 200 = 167. Adding up steps
    // already cut off at the limits would give another size.
    std::vector<int> by;  // where the mouse goes in turn, towards the left or the top
    int size;
  };
  // Driven at a person's pace: each move of 2 pixels handled before the next.
  const Case cases[] = {
      {form.Splitter1, form.Board, {40}, 140},
      {form.Splitter1, form.Board, {-200}, 30},            // MinSize
      {form.Splitter1, form.Board, {1000}, 400 - 3 - 30},  // leaves MinSize to the page
      {form.Splitter1, form.Board, {-1000, 1000, -200}, 400 - 3 - 30 - 200},  // both limits, then back
      {form.Splitter2, form.Bottom, {20}, 70},
  };
  HWND hwnd = form.Handle();
  for (const Case& c : cases) {
    int moved = 0;
    c.splitter->OnMoved = [&](TObject*) { ++moved; };
    bool across = c.splitter->Align() == alRight;
    // One pixel inside the bar, which is 3 pixels thick, and read anew for each case because the
    // bar has moved.
    int x = c.splitter->Left() + 1, y = c.splitter->Top() + 1;
    // A positive distance goes left or up, the direction in which a neighbour on the right or at
    // the bottom grows.
    auto at = [&](int by) { return across ? POINT{x - by, y} : POINT{x, y - by}; };
    drive::MouseDown(hwnd, x, y);
    // The 1000 pixel drags run far outside the form, so the form's window must hold the capture
    // before the first move is sent.
    ASSERT_TRUE(drive::PumpUntil([&] { return GetCapture() == hwnd; }, kPumpMs));
    POINT last{x, y};
    for (int by : c.by) {
      ASSERT_TRUE(drive::MoveInSteps(hwnd, last, at(by), 2));
      last = at(by);
    }
    auto size = [&] { return across ? c.neighbour->Width() : c.neighbour->Height(); };
    // Checked with the button still down: the neighbour has to follow during the drag, not only on
    // release.
    EXPECT_TRUE(drive::PumpUntil([&] { return size() == c.size; }, kPumpMs)) << "by " << c.by.back() << " size " << size();
    drive::MouseUp(hwnd, last.x, last.y);
    // One drag gives one OnMoved. A report for each move would already have taken the count past
    // 1, and this wait would run out.
    EXPECT_TRUE(drive::PumpUntil([&] { return moved == 1; }, kPumpMs)) << "by " << c.by.back();
    // The splitter stays against its neighbour.
    EXPECT_EQ(c.splitter->Neighbour(), c.neighbour);
  }
}

TEST(VclPaintBoxAndStaticText, TheyDrawWhereTheyAre) {
  TForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(100);
  form.SetColor(clWhite);
  auto* box = new TPaintBox(&form);
  box->SetParent(&form);
  box->SetBounds(20, 10, 40, 30);
  // The canvas has its origin at the box's own corner, so this square covers (20, 10) to (30, 20)
  // on the form.
  box->OnPaint = [box](TObject*) {
    box->Canvas()->Brush()->SetColor(clBlue);
    box->Canvas()->FillRect(Rect(0, 0, 10, 10));
  };
  auto* text = new TStaticText(&form);
  text->SetParent(&form);
  text->SetLeft(100);
  text->SetTop(10);
  text->Font()->SetColor(clRed);
  text->SetColor(clWhite);
  text->SetCaption("指标测试通过");
  // Measured before the form is shown, so the width must follow the caption without waiting for a
  // first paint.
  EXPECT_GT(text->Width(), 40);  // AutoSize
  form.Show();
  // Smoothed glyph edges mix red with white, so one pixel of pure red anywhere in the label is
  // enough.
  auto redText = [text] {
    drive::WindowImage label = drive::GrabWindow(text->Handle());
    for (int x = 0; x < label.width; ++x)
      for (int y = 0; y < label.height; ++y)
        if (label.Pixel(x, y) == RGB(255, 0, 0)) return true;
    return false;
  };
  EXPECT_TRUE(drive::PumpUntil(redText, drive::kPumpTimeoutMs));
  // Has any outstanding paint done before the picture is taken.
  form.Update();
  drive::WindowImage shot = drive::GrabWindow(form.Handle());
  // (25, 15) is (5, 5) in the box, inside the blue square. (35, 25) is (15, 15), still in the box
  // but outside the square, so the form's white must show through.
  EXPECT_EQ(shot.Pixel(25, 15), RGB(0, 0, 255));
  EXPECT_EQ(shot.Pixel(35, 25), RGB(255, 255, 255));
}

TEST(VclRadioGroup, OneItemIsCheckedAndEachChoiceIsReported) {
  TForm form(nullptr);
  form.SetClientWidth(300);
  form.SetClientHeight(200);
  auto* group = new TRadioGroup(&form);
  group->SetParent(&form);
  group->SetBounds(10, 10, 150, 110);
  group->SetCaption("数据项:");
  for (const char* item : {"开盘价", "最高价", "最低价", "收盘价"}) group->Items()->Add(item);
  std::vector<int> reported;
  // Set before SetItemIndex(3), so a choice made by code is expected in the list as well as the
  // click: {3, 1}.
  group->OnClick = [&](TObject*) { reported.push_back(group->ItemIndex()); };
  group->SetItemIndex(3);
  form.Show();
  EXPECT_TRUE(drive::PumpUntilIdle());
  TRadioButton* second = group->Buttons(1);
  ASSERT_NE(second, nullptr);
  EXPECT_LT(group->Buttons(0)->Top(), second->Top());
  drive::Click(second->Handle(), 5, second->Height() / 2);
  EXPECT_TRUE(drive::PumpUntil([&] { return group->ItemIndex() == 1; }, kPumpMs));
  EXPECT_FALSE(group->Buttons(3)->Checked());
  EXPECT_EQ(reported, (std::vector<int>{3, 1}));
  // Items run down the first column and then the second: 0 and 1 on the left, 2 and 3 on the
  // right. Item 2 thus stands level with item 0.
  group->SetColumns(2);
  EXPECT_EQ(group->Buttons(2)->Top(), group->Buttons(0)->Top());
  EXPECT_GT(group->Buttons(2)->Left(), group->Buttons(0)->Left());
  // The index stays at 1 and now means the item that followed the deleted one. Three items remain,
  // hence the loop to 3 below.
  group->Items()->Delete(1);  // the checked item goes
  EXPECT_EQ(group->ItemIndex(), 1);
  group->SetItemIndex(-1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(group->Buttons(i)->Checked());
}

// Only exact white survives the change. Silver is light but still turns black, so there is no
// brightness threshold.
TEST(VclBitmap, MonochromeKeepsWhiteAndBlackensTheRest) {
  TBitmap picture;
  picture.SetSize(4, 1);
  TCanvas* c = picture.Canvas();
  c->SetPixels(0, 0, clWhite);
  c->SetPixels(1, 0, clSilver);
  c->SetPixels(2, 0, clRed);
  c->SetPixels(3, 0, clBlack);
  picture.SetMonochrome(true);
  EXPECT_TRUE(picture.Monochrome());
  EXPECT_EQ(c->Pixels(0, 0), clWhite);
  for (int x = 1; x < 4; ++x) EXPECT_EQ(c->Pixels(x, 0), clBlack) << x;
  // Colours drawn afterwards come out black where the bitmap is drawn.
  c->SetPixels(0, 0, clYellow);
  // Looks at the result through a second bitmap that was not made monochrome, since the rule
  // concerns what Draw delivers.
  TBitmap target;
  target.SetSize(4, 1);
  target.Canvas()->Draw(0, 0, &picture);
  EXPECT_EQ(target.Canvas()->Pixels(0, 0), clBlack);
}

}  // namespace
