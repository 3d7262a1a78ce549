// Tool bars with image lists, and speed buttons: clicks, check groups, the
// custom-draw events and the pictures drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

// Draws from an image list directly, then uses the same pictures on a tool bar, and last clicks
// through a row of speed buttons. The check buttons and speed buttons are followed through their
// groups: which one is down after a click, and whether the last one may be raised. Where drawing
// matters, a test brings the control into a known state, paints it and reads pixels whose places
// follow from the sizes set in the forms.
constexpr int kPumpMs = 2000;
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A 2-picture strip of 8 x 8: red and blue squares of 4 x 4 on magenta.
void FillStrip(TImageList* list) {
  // The list's size must be set to 8 x 8 before this runs, since it decides how the strip is cut:
  // 16 pixels give two pictures. FillRect leaves out the right and bottom edges, so each square
  // covers pixels 2 to 5 of its picture.
  TBitmap strip;
  strip.SetSize(16, 8);
  strip.Canvas()->Brush()->SetColor(clFuchsia);
  strip.Canvas()->FillRect(Rect(0, 0, 16, 8));
  strip.Canvas()->Brush()->SetColor(clRed);
  strip.Canvas()->FillRect(Rect(2, 2, 6, 6));
  strip.Canvas()->Brush()->SetColor(clBlue);
  strip.Canvas()->FillRect(Rect(10, 2, 14, 6));
  list->AddMasked(&strip, clFuchsia);
}

TEST(VclImageList, PicturesAreCutFromAStripAndDrawnThroughTheirMask) {
  TImageList list(nullptr);
  list.SetSize(8, 8);
  FillStrip(&list);
  ASSERT_EQ(list.Count(), 2);
  TBitmap target;
  target.SetSize(20, 10);
  // Lime occurs in neither picture, so it shows wherever a picture lets the target through.
  target.Canvas()->Brush()->SetColor(clLime);
  target.Canvas()->FillRect(Rect(0, 0, 20, 10));
  list.Draw(target.Canvas(), 0, 0, 0);
  list.Draw(target.Canvas(), 10, 0, 1);
  EXPECT_EQ(GetPixel(target.Canvas()->Handle(), 3, 3), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(target.Canvas()->Handle(), 0, 0), RGB(0, 255, 0));  // transparent
  // The second picture is drawn at x = 10, so 13 is its pixel 3, inside the blue square.
  EXPECT_EQ(GetPixel(target.Canvas()->Handle(), 13, 3), RGB(0, 0, 255));
  // The Win32 call on the list's handle, with a background colour for the transparent pixels.
  ImageList_DrawEx(list.Handle(), 0, target.Canvas()->Handle(), 0, 0, 0, 0, RGB(0, 0, 0), CLR_NONE, ILD_NORMAL);
  EXPECT_EQ(GetPixel(target.Canvas()->Handle(), 0, 0), RGB(0, 0, 0));
  // Valid indexes are 0 and 1; one past the end fails and reports it.
  EXPECT_FALSE(ImageList_Draw(list.Handle(), 2, target.Canvas()->Handle(), 0, 0, ILD_NORMAL));
  list.Delete(0);
  EXPECT_EQ(list.Count(), 1);
}

class BarForm : public TForm {
 public:
  explicit BarForm(TComponent* owner) : TForm(owner) {
    SetClientWidth(200);
    SetClientHeight(120);
    Images = new TImageList(this);
    Images->SetSize(8, 8);
    FillStrip(Images);
    Bar = new TToolBar(this);
    Bar->SetParent(this);
    Bar->SetAlign(alTop);
    Bar->SetImages(Images);
    Back = Add(tbsButton, 0);
    Gap = Add(tbsSeparator, -1);
    Day = Add(tbsCheck, 1);
    Week = Add(tbsCheck, 1);
    // Day and Week share a group, so pressing one raises the other. Lines is a check button
    // outside it and toggles alone.
    Day->Grouped = Week->Grouped = true;
    Day->SetDown(true);
    Lines = Add(tbsCheck, 0);
  }
  // The form owns the button and the bar is its parent, so nothing here deletes it. Buttons line
  // up in the order of these calls.
  TToolButton* Add(TToolButtonStyle style, int image) {
    auto* b = new TToolButton(this);
    b->SetParent(Bar);
    b->SetStyle(style);
    b->SetImageIndex(image);
    return b;
  }
  TImageList* Images;
  TToolBar* Bar;
  TToolButton *Back, *Gap, *Day, *Week, *Lines;
};

class VclToolBar : public ::testing::Test {
 protected:
  VclToolBar() : form(nullptr) {
    form.Show();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  void ClickButton(TToolButton* b) {
    // The click goes to the bar's window, and the button's position is counted from the bar's
    // corner.
    drive::Click(form.Bar->Handle(), b->Left() + b->Width() / 2, b->Top() + b->Height() / 2);
  }
  BarForm form;
};

TEST_F(VclToolBar, ButtonsLineUpAndHiddenOnesTakeNoRoom) {
  EXPECT_EQ(form.Back->BoundsRect().Left, 0);
  EXPECT_EQ(form.Gap->Width(), 8);
  // Back takes 23 pixels and the separator 8, so Day starts at 31. Once Day is hidden, Week moves
  // to that same place.
  EXPECT_EQ(form.Day->Left(), 23 + 8);
  form.Day->SetVisible(false);
  EXPECT_EQ(form.Week->Left(), 23 + 8);
}

TEST_F(VclToolBar, ClicksToggleCheckButtonsAndGroupsKeepOneDown) {
  struct Case {
    TToolButton* clicked;
    bool dayDown, weekDown, linesDown;
  };
  // The cases run in order on one form: Week takes over from Day and stays down when clicked
  // again, Lines goes down and up, and Back changes none of them.
  const Case cases[] = {
      {form.Week, false, true, false}, {form.Week, false, true, false},  // a group without AllowAllUp keeps its button
                                                                         // down
      {form.Lines, false, true, true}, {form.Lines, false, true, false}, {form.Back, false, true, false},
  };
  int clicks = 0;
  for (TToolButton* b : {form.Back, form.Day, form.Week, form.Lines}) b->OnClick = [&](TObject*) { ++clicks; };
  int expected = 0;
  for (const Case& c : cases) {
    ClickButton(c.clicked);
    ++expected;
    // OnClick is raised even when the button's state stays the same, as on the second click on
    // Week.
    EXPECT_TRUE(drive::PumpUntil([&] { return clicks == expected; }, kPumpMs));
    EXPECT_EQ(form.Day->Down(), c.dayDown);
    EXPECT_EQ(form.Week->Down(), c.weekDown);
    EXPECT_EQ(form.Lines->Down(), c.linesDown);
  }
}

TEST_F(VclToolBar, CustomDrawSeesEachButtonsStateAndMayDrawItAlone) {
  struct Seen {
    TToolButton* button;
    TCustomDrawState state;
    TCustomDrawStage stage;
  };
  std::vector<Seen> seen;
  std::vector<TCustomDrawStage> background;
  form.Bar->OnAdvancedCustomDraw = [&](TToolBar* bar, const TRect&, TCustomDrawStage stage, bool&) {
    background.push_back(stage);
    // Filled before the buttons are drawn, so navy shows wherever a button leaves its background
    // alone.
    if (stage == cdPrePaint) {
      bar->Canvas()->Brush()->SetColor(clNavy);
      bar->Canvas()->FillRect(bar->ClientRect());
    }
  };
  form.Bar->OnAdvancedCustomDrawButton = [&](TToolBar* bar, TToolButton* b, TCustomDrawState state,
                                             TCustomDrawStage stage, TTBCustomDrawFlags&, bool& defaultDraw) {
    seen.push_back({b, state, stage});
    if (b == form.Lines && stage == cdPrePaint) {
      // Turns off the bar's own drawing for this one button; the others are still drawn as usual.
      defaultDraw = false;
      bar->Canvas()->Brush()->SetColor(clYellow);
      bar->Canvas()->FillRect(b->BoundsRect());
    }
  };
  // Hover over Back, then press Lines and hold.
  drive::MouseMove(form.Bar->Handle(), form.Back->Left() + 5, 5);
  EXPECT_TRUE(drive::PumpUntil([&] { return form.Bar->HotButton() == form.Back; }, kPumpMs));
  drive::MouseDown(form.Bar->Handle(), form.Lines->Left() + 5, 5);
  EXPECT_TRUE(drive::PumpUntil([&] { return form.Lines->Pressed(); }, kPumpMs));
  // Forgets the paints caused by hovering and pressing, so that the lists hold just the one full
  // repaint below.
  seen.clear();
  background.clear();
  form.Bar->Repaint();
  auto stateOf = [&](TToolButton* b) {
    for (const Seen& s : seen)
      if (s.button == b && s.stage == cdPrePaint) return s.state;
    // 0xFFFF marks a button that was not heard of before painting.
    return TCustomDrawState{0xFFFF};
  };
  EXPECT_EQ(background, (std::vector<TCustomDrawStage>{cdPrePaint, cdPostPaint}));
  EXPECT_EQ(stateOf(form.Day), TCustomDrawState{cdsChecked});
  EXPECT_EQ(stateOf(form.Week), TCustomDrawState{0});
  // Only the pressed flag is compared, because the mouse is over the button and other flags may be
  // set with it.
  EXPECT_EQ(stateOf(form.Lines) & cdsSelected, TCustomDrawState{cdsSelected});
  drive::WindowImage shot = drive::GrabWindow(form.Bar->Handle());
  EXPECT_EQ(shot.Pixel(form.Lines->Left() + 2, 12), RGB(255, 255, 0));  // drawn by the handler alone
  // A button that is up fills nothing behind its picture, so the handler's navy is still there.
  EXPECT_EQ(shot.Pixel(form.Week->Left() + 2, 12), RGB(0, 0, 128));     // the handler's background
  // Week's picture (blue square) sits centred: (23 - 8) / 2 + 2 .. + 6.
  EXPECT_EQ(shot.Pixel(form.Week->Left() + 7 + 3, (22 - 8) / 2 + 3), RGB(0, 0, 255));
  drive::MouseUp(form.Bar->Handle(), form.Lines->Left() + 5, 5);
  // Taking over the drawing does not change the behaviour: the release still toggles the check
  // button.
  EXPECT_TRUE(drive::PumpUntil([&] { return form.Lines->Down(); }, kPumpMs));
}

TEST_F(VclToolBar, TheHintOfAButtonGoesWhenTheMouseLeavesTheBar) {
  form.Back->Hint = "后退 ESC";
  std::vector<std::string> hints;
  Application->OnHint = [&](TObject*) { hints.push_back(Application->Hint().c_str()); };
  drive::MouseMove(form.Bar->Handle(), form.Back->Left() + 5, 5);
  EXPECT_TRUE(drive::PumpUntil([&] { return hints.size() == 1; }, kPumpMs));
  // Where the mouse goes now no control of ours sees it: only the bar hears that it left.
  PostMessageA(form.Bar->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(drive::PumpUntil([&] { return hints.size() == 2; }, kPumpMs));
  // Application outlives this test, while the handler refers to the local hints, so it must be
  // removed before they go.
  Application->OnHint = nullptr;
  EXPECT_EQ(hints, (std::vector<std::string>{"后退 ESC", ""}));
}

class PaletteForm : public TForm {
 public:
  explicit PaletteForm(TComponent* owner) : TForm(owner) {
    SetClientWidth(120);
    SetClientHeight(60);
    for (int i = 0; i < 3; ++i) {
      Tools[i] = new TSpeedButton(this);
      Tools[i]->SetParent(this);
      // Buttons are 25 wide and placed 26 apart, which leaves a gap of one pixel.
      Tools[i]->SetBounds(i * 26, 0, 25, 25);
      Tools[i]->SetFlat(true);
      Tools[i]->SetGroupIndex(1);
      Tools[i]->AllowAllUp = true;
      Tools[i]->Tag = i + 1;
    }
    Plain = new TSpeedButton(this);
    Plain->SetParent(this);
    Plain->SetBounds(0, 30, 25, 25);
    TBitmap glyph;
    glyph.SetSize(9, 9);
    glyph.Canvas()->Brush()->SetColor(clFuchsia);
    glyph.Canvas()->FillRect(Rect(0, 0, 9, 9));
    glyph.Canvas()->Brush()->SetColor(clRed);
    // Red covers pixels 3 to 5 of the 9 x 9 glyph, and the fuchsia around it is to be left out
    // when drawn.
    glyph.Canvas()->FillRect(Rect(3, 3, 6, 6));
    Plain->SetGlyph(&glyph);
  }
  TSpeedButton* Tools[3];
  TSpeedButton* Plain;
};

TEST(VclSpeedButton, AGroupKeepsAtMostOneDownAndAllowAllUpRaisesIt) {
  PaletteForm form(nullptr);
  form.Show();
  EXPECT_TRUE(drive::PumpUntilIdle());
  std::vector<int> clicked;
  for (TSpeedButton* b : form.Tools)
    b->OnClick = [&](TObject* s) { clicked.push_back(static_cast<TComponent*>(s)->Tag); };
  struct Case {
    int tool;
    int x;  // apart from the last click's point, so no two clicks make a double click
    bool down[3];
  };
  // Tool 2 raises tool 0, and clicking tool 2 again raises it too, as AllowAllUp is set, leaving
  // none down.
  const Case cases[] = {{0, 4, {true, false, false}}, {2, 4, {false, false, true}}, {2, 20, {false, false, false}}};
  for (const Case& c : cases) {
    drive::Click(form.Handle(), form.Tools[c.tool]->Left() + c.x, 12);
    // Read after the click is sent but before it is handled, which happens during the pumping
    // below; pumping earlier would make this one too many.
    size_t want = clicked.size() + 1;
    EXPECT_TRUE(drive::PumpUntil([&] { return clicked.size() == want; }, kPumpMs));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(form.Tools[i]->Down(), c.down[i]) << "tool " << c.tool << " button " << i;
  }
  // Tags start at 1, so tools 0, 2 and 2 are heard as 1, 3 and 3. The click that raises a button
  // counts as well.
  EXPECT_EQ(clicked, (std::vector<int>{1, 3, 3}));
  // Without AllowAllUp the down button stays down, in code as well.
  form.Tools[1]->SetDown(true);
  form.Tools[1]->AllowAllUp = false;
  form.Tools[1]->SetDown(false);
  // The request is ignored, since it would leave the group with no button down.
  EXPECT_TRUE(form.Tools[1]->Down());
  form.Plain->SetDown(true);  // GroupIndex 0 never stays down
  EXPECT_FALSE(form.Plain->Down());
}

TEST(VclSpeedButton, FlatButtonsShowAnEdgeOnlyWhileDownAndTheGlyphShiftsWhenPressed) {
  PaletteForm form(nullptr);
  // White differs from the button face, so a flat button that draws nothing shows as the form's
  // own colour.
  form.SetColor(clWhite);
  form.Show();
  EXPECT_TRUE(drive::PumpUntilIdle());
  // The speed buttons are drawn on the form's window, so both the mouse input and the pictures go
  // through the form's handle.
  HWND hwnd = form.Handle();
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(drive::GrabWindow(hwnd).Pixel(0, 0), RGB(255, 255, 255));
  form.Tools[0]->SetDown(true);
  form.Update();
  EXPECT_EQ(drive::GrabWindow(hwnd).Pixel(0, 0), shadow);
  // The glyph's red centre at (8 + 3, 30 + 8 + 3); pressed, one pixel lower and right.
  EXPECT_EQ(drive::GrabWindow(hwnd).Pixel(8 + 3, 30 + 8 + 3), RGB(255, 0, 0));
  // A 9-pixel glyph in a 25-pixel button starts at (25 - 9) / 2 = 8, and its pixel 2 lies just
  // outside the red square.
  EXPECT_EQ(drive::GrabWindow(hwnd).Pixel(8 + 2, 30 + 8 + 2), GetSysColor(COLOR_BTNFACE));  // magenta left out
  drive::MouseDown(hwnd, 12, 42);
  EXPECT_TRUE(drive::PumpUntil([&] { return form.Plain->Pressed(); }, kPumpMs));
  form.Update();
  // Pixel 6 is outside the red square, 3 to 5, while the button is up. Shifted by one the square
  // covers 4 to 6, so red here proves the shift.
  EXPECT_EQ(drive::GrabWindow(hwnd).Pixel(8 + 6, 30 + 8 + 6), RGB(255, 0, 0));
  drive::MouseUp(hwnd, 12, 42);
  drive::PumpUntil([&] { return !form.Plain->Pressed(); }, kPumpMs);
}

}  // namespace
