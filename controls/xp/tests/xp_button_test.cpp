// TXPButton and TXPPushRadioButton on a shown form, driven by the pointer,
// the keyboard and code.
#include "controls/xp/xp_button.h"

#include "controls/xp/tests/styled_form.h"

namespace {

using namespace styled_test;

// The tests place every full-size button at this size, and Face draws the expected image at the
// same size.
constexpr int kW = 75, kH = 25;
// With W = 75 and H = 25 this is (4, 4, 71, 21), the rectangle the caption is drawn in. It is
// handed to ExpectFace as the part not compared, so text rendering cannot fail a face check;
// DrawsIn checks separately that something is drawn there.
constexpr RECT kCaption{4, 4, kW - 4, kH - 4};

// Builds the expected picture as a function to be run later, so both arguments are captured by
// value. It passes no caption callback, and it draws the focus rectangle after the face, as
// TXPButton::OnPaint does, because DrawFocusRect inverts what is already there.
std::function<void(HDC)> Face(ButtonFace face, bool focus) {
  return [face, focus](HDC dc) {
    SolidBrush background(ColorToRGB(clBtnFace));
    DrawButtonFace(dc, kW, kH, background, face, nullptr);
    if (!focus) return;
    RECT r{3, 3, kW - 3, kH - 3};
    DrawFocusRect(dc, &r);
  };
}

class XPButtonTest : public StyledForm {
 protected:
  XPButtonTest() {
    button = Place<TXPButton>(20, 20, kW, kH);
    button->SetCaption("确定");
    button->OnClick = [this](TObject*) { ++clicks; };
  }
  TXPButton* button;
  int clicks = 0;
};

TEST_F(XPButtonTest, FacesFollowThePointerAndTheLeftButton) {
  Show();
  HWND hwnd = button->Handle();
  ExpectFace(hwnd, kW, kH, Face(ButtonFace::kNormal, false), kCaption);
  EXPECT_TRUE(DrawsIn(hwnd, kCaption));
  drive::MouseMove(hwnd, 10, 10);
  ExpectFace(hwnd, kW, kH, Face(ButtonFace::kHot, false), kCaption);
  drive::MouseDown(hwnd, 10, 10);  // the click also takes the focus
  ExpectFace(hwnd, kW, kH, Face(ButtonFace::kPressed, true), kCaption);
  // Leaving with the button held gives the hot face, not the normal one: the press is only
  // suspended, and coming back to x = 74, the last column inside, shows it pressed again.
  drive::MouseMove(hwnd, kW, 10);  // x == width is outside
  ExpectFace(hwnd, kW, kH, Face(ButtonFace::kHot, true), kCaption);
  drive::MouseMove(hwnd, kW - 1, 10);
  ExpectFace(hwnd, kW, kH, Face(ButtonFace::kPressed, true), kCaption);
  drive::MouseUp(hwnd, kW - 1, 10);
  ExpectFace(hwnd, kW, kH, Face(ButtonFace::kHot, true), kCaption);
  // Going out and back during one press still counts as a single click.
  EXPECT_EQ(clicks, 1);
  drive::MouseMove(form.Handle(), 300, 200);
  ExpectFace(hwnd, kW, kH, Face(ButtonFace::kNormal, true), kCaption);
}

TEST_F(XPButtonTest, DisabledOutranksPressedAndHotWhichOutrankDefault) {
  button->SetDefault(true);
  Show();
  HWND hwnd = button->Handle();
  ExpectFace(hwnd, kW, kH, Face(ButtonFace::kDefault, false), kCaption);
  drive::MouseMove(hwnd, 10, 10);
  ExpectFace(hwnd, kW, kH, Face(ButtonFace::kHot, false), kCaption);
  // The pointer is still over the button and Default is still set, so the disabled face has to win
  // over both.
  button->SetEnabled(false);
  ExpectFace(hwnd, kW, kH, Face(ButtonFace::kDisabled, false), kCaption);
  EXPECT_TRUE(DrawsIn(hwnd, kCaption));
}

TEST_F(XPButtonTest, ADoubleClickIsTwoPresses) {
  Show();
  HWND hwnd = button->Handle();
  drive::MouseMove(hwnd, 10, 10);
  drive::Click(hwnd, 10, 10);
  // The second click follows at once at the same point, so Windows may deliver it as a
  // double-click message; TXPButton overrides DoubleClickPresses to have that count as a press
  // too.
  drive::Click(hwnd, 10, 10);
  ASSERT_TRUE(drive::PumpUntil([&] { return clicks == 2; }, kPumpMs));
}

TEST_F(XPButtonTest, EnterAndExitFireOncePerFocusChangeNotFromPainting) {
  std::vector<std::string> events;
  button->OnEnter = [&](TObject*) { events.push_back("enter"); };
  button->OnExit = [&](TObject*) { events.push_back("exit"); };
  Show();
  HWND hwnd = button->Handle();
  drive::KeyPress(first->Handle(), VK_TAB);
  ASSERT_TRUE(drive::PumpUntil([&] { return button->Focused(); }, kPumpMs));
  ExpectFace(hwnd, kW, kH, Face(ButtonFace::kNormal, true), kCaption);
  // Repainting while focused must not add events. Pumping until idle lets anything a paint posted
  // arrive before the list is compared.
  for (int i = 0; i < 3; ++i) {
    button->Repaint();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  drive::KeyPress(hwnd, VK_TAB);
  ASSERT_TRUE(drive::PumpUntil([&] { return first->Focused(); }, kPumpMs));
  ExpectFace(hwnd, kW, kH, Face(ButtonFace::kNormal, false), kCaption);
  button->Repaint();
  EXPECT_TRUE(drive::PumpUntilIdle());
  // The whole list is compared, so a repeated or misplaced event fails as well as a missing one.
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(XPButtonTest, OnDrawCaptionTakesOverTheCaptionWhenThereIsRoom) {
  std::vector<RECT> asked;
  button->OnDrawCaption = [&](TObject* sender, HDC, RECT* r) {
    EXPECT_EQ(sender, button);
    // The rectangle is copied because the pointer leads to a local of DrawPushCaption that is gone
    // after the call.
    asked.push_back(*r);
  };
  // A width of 8 leaves no room: the caption would run from x = 4 to 8 - 4 = 4, so the handler
  // must not be called. The height of 8 below does the same vertically.
  auto* narrow = Place<TXPButton>(120, 20, 8, kH);
  narrow->OnDrawCaption = button->OnDrawCaption;
  auto* low = Place<TXPButton>(140, 20, kW, 8);
  low->OnDrawCaption = button->OnDrawCaption;
  Show();
  ASSERT_TRUE(drive::PumpUntil([&] { return !asked.empty(); }, kPumpMs));
  EXPECT_TRUE(drive::PumpUntilIdle());
  // A call for the narrow or the low button would show up here, with right = 4 instead of 71 or
  // bottom = 4 instead of 21.
  for (const RECT& r : asked) {
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.right, kW - 4);
    EXPECT_EQ(r.bottom, kH - 4);
  }
  // No rectangle is skipped this time. The handler draws nothing, so the caption's place must be
  // bare too, which shows that the control's own text was left out.
  ExpectFace(button->Handle(), kW, kH, Face(ButtonFace::kNormal, false));  // nothing else drawn
}

TEST_F(XPButtonTest, APushRadioButtonShowsItsCheckedStateAsPressed) {
  auto* one = Place<TXPPushRadioButton>(20, 60, kW, kH);
  auto* two = Place<TXPPushRadioButton>(100, 60, kW, kH);
  one->SetChecked(true);
  Show();
  ExpectFace(one->Handle(), kW, kH, Face(ButtonFace::kPressed, false), kCaption);
  ExpectFace(two->Handle(), kW, kH, Face(ButtonFace::kNormal, false), kCaption);
  drive::MouseMove(two->Handle(), 10, 10);
  drive::Click(two->Handle(), 10, 10);
  // Checking one button unchecks the other through the base class, so both faces have to change
  // after a single click.
  ASSERT_TRUE(drive::PumpUntil([&] { return two->Checked() && !one->Checked(); }, kPumpMs));
  ExpectFace(one->Handle(), kW, kH, Face(ButtonFace::kNormal, false), kCaption);
  ExpectFace(two->Handle(), kW, kH, Face(ButtonFace::kPressed, false), kCaption);  // no focus look
  // This button is still checked and under the pointer; disabled outranks both.
  two->SetEnabled(false);
  ExpectFace(two->Handle(), kW, kH, Face(ButtonFace::kDisabled, false), kCaption);
}

}  // namespace
