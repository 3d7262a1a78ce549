// The bordered controls: flat frames, the list box's scroll events, the
// combo box's drop button and the price edit's insertions.
#include "controls/faces/combo_button_face.h"
#include "controls/xp/tests/styled_form.h"
#include "controls/xp/xp_combo_box.h"
#include "controls/xp/xp_date_time_picker.h"
#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_price_edit.h"
#include "controls/xp/xp_string_grid.h"
#include "platform/testing/input/widget_input.h"
#include "platform/win/text/broken_text.h"

#include <cstring>

namespace {

using namespace styled_test;

// Written out rather than taken from the palette that PaintFlatFrame uses, so a changed palette
// colour fails here.
constexpr COLORREF kFrame = RGB(127, 157, 185);

// Looks at the outermost row and column on all four sides of the whole window, borders included. A
// picture of the wrong size counts as unframed, so a caller that polls simply tries again.
bool Framed(TWinControl* control) {
  drive::WindowImage frame = drive::GrabWindowFrame(control->Handle());
  if (frame.width != control->Width() || frame.height != control->Height()) return false;
  for (int x = 0; x < frame.width; ++x)
    if (frame.Pixel(x, 0) != kFrame || frame.Pixel(x, frame.height - 1) != kFrame) return false;
  for (int y = 0; y < frame.height; ++y)
    if (frame.Pixel(0, y) != kFrame || frame.Pixel(frame.width - 1, y) != kFrame) return false;
  return true;
}

using XPBorderedTest = StyledForm;

TEST_F(XPBorderedTest, BorderedControlsWearAOnePixelFlatFrame) {
  std::vector<TWinControl*> controls = {Place<TXPEdit>(10, 10, 120, 21), Place<TXPMemo>(10, 40, 120, 60),
                                        Place<TXPListBox>(140, 10, 120, 90), Place<TXPComboBox>(10, 110, 105, 22),
                                        Place<TXPPriceEdit>(140, 110, 80, 21),
                                        Place<TXPRichEdit>(10, 140, 120, 60),
                                        Place<TXPTreeView>(140, 140, 120, 60),
                                        Place<TXPCheckListBox>(270, 140, 120, 60),
                                        Place<TXPStringGrid>(10, 210, 200, 70),
                                        Place<TXPDateTimePicker>(220, 210, 80, 21)};
  Show();
  for (TWinControl* c : controls)
    EXPECT_TRUE(drive::PumpUntil([&] { return Framed(c); }, kPumpMs)) << c->Left() << "," << c->Top();
  // The static edge takes one pixel on each side: 120 - 2 = 118. A sunken edge left in place would
  // make the client area narrower.
  EXPECT_EQ(controls[0]->ClientWidth(), 118);
}

TEST_F(XPBorderedTest, TheListBoxReportsItsScrolling) {
  auto* list = Place<TXPListBox>(10, 10, 100, 60);
  for (int i = 0; i < 40; ++i) list->Items()->Add(AnsiString("item ") + AnsiString(i));
  std::vector<unsigned> codes;
  list->OnVScroll = [&](TObject* sender, unsigned code, unsigned) {
    EXPECT_EQ(sender, list);
    codes.push_back(code);
  };
  Show();
  // Forty items overflow a list 60 pixels high, which brings up the scroll bar. Whether this point
  // hits the arrow or the track depends on the system's scroll bar size, so both codes are
  // accepted below.
  drive::Click(list->Handle(), 92, 52);  // low on the vertical scroll bar
  ASSERT_TRUE(drive::PumpUntil([&] { return !codes.empty(); }, kPumpMs));
  EXPECT_TRUE(codes[0] == SB_LINEDOWN || codes[0] == SB_PAGEDOWN);
}

TEST(ComboButtonFace, A105By22ComboGetsItsFlatButtonOverTheSystemOne) {
  FaceCanvas f(105, 22);
  // The rectangle's right and bottom are exclusive. The face fills x = 86 to 101 and y = 0 to 19,
  // going above the rectangle's top of 2 to cover the system button, while column 102 and row 20
  // keep the background. Column 85 is the dividing line in the frame colour.
  DrawComboButton(f.dc(), RECT{85, 2, 102, 20}, 22, RGB(255, 255, 255), ComboButtonState::kNormal);
  EXPECT_EQ(f.At(86, 0), RGB(183, 207, 251));
  EXPECT_EQ(f.At(101, 19), RGB(183, 207, 251));
  EXPECT_EQ(f.At(102, 10), RGB(255, 255, 255));
  EXPECT_EQ(f.At(86, 20), RGB(255, 255, 255));
  for (int y = 0; y <= 19; ++y) EXPECT_EQ(f.At(85, y), kFrame) << y;
  // Offsets from (93, 10) to points on the chevron: its arms start high at (90, 8) and (96, 8) and
  // meet at the tip, (93, 13). The gap between the arms, at (93, 9), keeps the button's colour.
  for (auto [dx, dy] : {std::pair{0, 1}, {-3, -2}, {3, -2}, {-4, -1}, {4, -1}, {0, 3}, {-1, 0}, {1, 0}})
    EXPECT_EQ(f.At(93 + dx, 10 + dy), RGB(77, 97, 133)) << dx << "," << dy;
  EXPECT_EQ(f.At(93, 9), RGB(183, 207, 251));  // the chevron's notch
  FaceCanvas hot(105, 22);
  DrawComboButton(hot.dc(), RECT{85, 2, 102, 20}, 22, RGB(255, 255, 255), ComboButtonState::kHot);
  EXPECT_EQ(hot.At(86, 0), RGB(221, 239, 253));
}

TEST_F(XPBorderedTest, TheComboButtonFollowsThePointer) {
  auto* combo = Place<TXPComboBox>(10, 10, 105, 22);
  combo->SetStyle(csDropDownList);
  combo->Items()->Add("一");
  Show();
  HWND hwnd = combo->Handle();
  TRect button = combo->DropButtonRect();
  // The pixel sampled below is two in from the left, so a narrower button would put it on an edge
  // or outside.
  ASSERT_GT(button.Width(), 4);
  auto faceIs = [&](COLORREF c) {
    // A spot near the lower left corner, clear of the chevron and the dividing line, so that it
    // shows the plain face colour. In the rectangle of the test above it would be (87, 18).
    return drive::PumpUntil([&] { return drive::GrabWindow(hwnd).Pixel(button.Left + 2, button.Bottom - 2) == c; },
                            kPumpMs);
  };
  EXPECT_TRUE(faceIs(RGB(183, 207, 251)));
  // This point is at the other end of the combo box from the button: the pointer anywhere over the
  // control makes the button hot.
  drive::MouseMove(hwnd, 10, 10);
  EXPECT_TRUE(faceIs(RGB(221, 239, 253)));
  EXPECT_EQ(combo->ButtonState(), ComboButtonState::kHot);
  // A move the combo box does not take ends there: it never comes back as
  // another move, so the program comes to rest under a pointer that stays.
  EXPECT_TRUE(drive::PumpUntilIdle());
  drive::MouseMove(form.Handle(), 300, 200);
  EXPECT_TRUE(faceIs(RGB(183, 207, 251)));
  EXPECT_EQ(combo->ButtonState(), ComboButtonState::kNormal);
  EXPECT_TRUE(drive::PumpUntilIdle());
}

// A stray lead byte (Alt+numpad, a stuck input method) is a character of its
// own, which a price refuses; the digit after it is typed.
TEST_F(XPBorderedTest, AStrayLeadByteTakesNoDigitWithIt) {
  auto* edit = Place<TXPPriceEdit>(10, 10, 100, 21);
  Show();
  platform::BrokenTextAllowed stray;  // the edit weighs the text the stray byte would make
  // SendMessageA hands each byte straight to the edit and returns once it is handled, so the text
  // can be read without pumping. The digits on both sides of 0xB0 arrive and the byte itself does
  // not.
  for (BYTE b : {BYTE{'1'}, BYTE{0xB0}, BYTE{'5'}, BYTE{'6'}}) SendMessageA(edit->Handle(), WM_CHAR, b, 0);
  EXPECT_EQ(edit->Text(), "156");
}

TEST_F(XPBorderedTest, APriceEditTakesOnlyWhatKeepsItAPrice) {
  auto* edit = Place<TXPPriceEdit>(10, 10, 100, 21);
  Show();
  edit->SetFocus();
  ASSERT_TRUE(drive::PumpUntil([&] { return edit->Focused(); }, kPumpMs));
  HWND hwnd = edit->Handle();
  // The keys go in one at a time, each judged against the text so far: "12.5" refuses the second
  // point, takes the 3, then refuses the minus and the letter.
  for (const char* keys : {"1", "2", ".", "5", ".", "3", "-", "a"}) {
    drive::TypeText(hwnd, keys);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  EXPECT_EQ(edit->Text(), "12.53");
  drive::TypeIntoFocusWidget("价");  // an input method's commit
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(edit->Text(), "12.53");

  SetClipboard("abc");
  // The caret goes to the end so that the accepted paste below appends: "12.53" and "7" give
  // "12.537".
  drive::KeyPress(hwnd, VK_END);
  drive::KeyPress(hwnd, 'V', drive::kControl);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(edit->Text(), "12.53");
  SetClipboard("7");
  drive::KeyPress(hwnd, 'V', drive::kControl);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(edit->Text(), "12.537");
  // The dropped text is taken or refused as a whole. "1.5" would add a second point, so not even
  // its digits get in.
  drive::DropText(hwnd, 90, 10, "1.5");
  EXPECT_EQ(edit->Text(), "12.537");
  drive::DropText(hwnd, 90, 10, "9");
  // Where the drop lands depends on the font's widths, so the test asks just whether the 9 is
  // there; Pos gives 0 when it is not.
  EXPECT_NE(edit->Text().Pos("9"), 0);

  // A typed point may replace a selected one.
  edit->SetText("12.5");
  // Selects the point itself, the character after "12". Judged without the selection the text is
  // "125", which has room for a point.
  edit->SetSelStart(2);
  edit->SetSelLength(1);
  drive::TypeText(hwnd, ".");
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(edit->Text(), "12.5");
  // The text reads "12.5" whether the key was taken or refused; the vanished selection is what
  // shows that the point was replaced.
  EXPECT_EQ(edit->SelLength(), 0);

  // The clipboard keys still work.
  drive::KeyPress(hwnd, 'A', drive::kControl);
  // The cut also leaves "12.5" on the clipboard, which the paste below needs in place of the
  // earlier "7".
  drive::KeyPress(hwnd, 'X', drive::kControl);
  ASSERT_TRUE(drive::PumpUntil([&] { return edit->Text() == ""; }, kPumpMs));
  drive::KeyPress(hwnd, 'V', drive::kControl);
  ASSERT_TRUE(drive::PumpUntil([&] { return edit->Text() == "12.5"; }, kPumpMs));
  // Deleting the 5 leaves a trailing point, which still counts as a price.
  drive::KeyPress(hwnd, VK_BACK);
  ASSERT_TRUE(drive::PumpUntil([&] { return edit->Text() == "12."; }, kPumpMs));
}

TEST(PriceText, DigitsWithAtMostOnePoint) {
  // Empty text and a bare leading or trailing point have to pass, since a user typing or clearing
  // a price goes through them. The last bad case is a full-width digit, which is not an ASCII one.
  for (const char* good : {"", "0", "12.53", ".5", "7."}) EXPECT_TRUE(IsPriceText(good)) << good;
  for (const char* bad : {"-1", "1.2.3", "abc", "1 2", "１"}) EXPECT_FALSE(IsPriceText(bad)) << bad;
}

}  // namespace
