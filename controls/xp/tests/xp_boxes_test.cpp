// TXPCheckBox and TXPRadioButton on a shown form.
#include "controls/faces/antialiased_drawing.h"
#include "controls/faces/check_box_face.h"
#include "controls/faces/radio_button_face.h"
#include "controls/xp/tests/styled_form.h"
#include "controls/xp/xp_check_box.h"
#include "controls/xp/xp_radio_button.h"

namespace {

using namespace styled_test;

// The width of the controls in these tests, except the narrow box at the end.
constexpr int kW = 97;
// The caption and its focus rectangle lie right of x = 17.
RECT CaptionArea(int height) { return RECT{17, 0, kW, height}; }

// Fills the area as the control does before drawing its image. clBtnFace names a system colour, so
// it has to be resolved to RGB before a brush can use it.
void Background(HDC dc, int height) {
  SolidBrush brush(ColorToRGB(clBtnFace));
  RECT all{0, 0, kW, height};
  FillRect(dc, &all, brush);
}

// state < 0: disabled.
std::function<void(HDC)> Box(int height, int state, bool checked) {
  // Captures by value, because the returned function is called after Box has returned, and again
  // on each poll of ExpectFace.
  return [=](HDC dc) {
    Background(dc, height);
    int top = BoxTop(height);
    if (state < 0) {
      DrawDisabledBox(dc, top);
    } else {
      DrawBoxImage(dc, top, static_cast<BoxState>(state));
    }
    if (checked) DrawCheckMark(dc, top, state >= 0);
  };
}

// The radio counterpart of Box. A disabled button gets a paler ring and no disc, yet keeps its dot
// while checked.
std::function<void(HDC)> Round(int height, int state, bool checked) {
  return [=](HDC dc) {
    Background(dc, height);
    int top = BoxTop(height);
    DrawAntialiasedCircle(dc, 7, top + 6, 6, state < 0 ? RGB(202, 200, 187) : RGB(28, 81, 128));
    if (state >= 0) DrawRadioDisc(dc, top, static_cast<BoxState>(state));
    if (checked) DrawRadioDot(dc, height, state >= 0);
  };
}

// Plain ints, so that one parameter can carry either a BoxState or the negative value that stands
// for disabled.
constexpr int kNormal = static_cast<int>(BoxState::kNormal), kHot = static_cast<int>(BoxState::kHot),
              kPressed = static_cast<int>(BoxState::kPressed), kDisabled = -1;

using XPBoxTest = StyledForm;

TEST_F(XPBoxTest, ACheckBoxShowsItsStatesAndToggles) {
  auto* box = Place<TXPCheckBox>(20, 20, kW, 17);
  box->SetCaption("保存用户名及密码");
  Show();
  HWND hwnd = box->Handle();
  ExpectFace(hwnd, kW, 17, Box(17, kNormal, false), CaptionArea(17));
  // ExpectFace leaves the caption area out, so a missing caption would go unnoticed without this
  // check.
  EXPECT_TRUE(DrawsIn(hwnd, RECT{19, 0, kW, 17}));
  drive::MouseMove(hwnd, 5, 8);
  ExpectFace(hwnd, kW, 17, Box(17, kHot, false), CaptionArea(17));
  drive::MouseDown(hwnd, 5, 8);
  ExpectFace(hwnd, kW, 17, Box(17, kPressed, false), CaptionArea(17));
  drive::MouseUp(hwnd, 5, 8);
  ASSERT_TRUE(drive::PumpUntil([&] { return box->Checked(); }, kPumpMs));
  // The pointer is still over the box after the release, so the state falls back to hot, not
  // normal.
  ExpectFace(hwnd, kW, 17, Box(17, kHot, true), CaptionArea(17));
  // Moving onto the form makes the box receive WM_MOUSELEAVE, which ends the hot state.
  drive::MouseMove(form.Handle(), 300, 200);
  ExpectFace(hwnd, kW, 17, Box(17, kNormal, true), CaptionArea(17));
  box->SetEnabled(false);
  ExpectFace(hwnd, kW, 17, Box(17, kDisabled, true), CaptionArea(17));
  // Disabling stops the user, not the program: the mark can still be cleared from code and the
  // face has to follow.
  box->SetChecked(false);
  ExpectFace(hwnd, kW, 17, Box(17, kDisabled, false), CaptionArea(17));
}

TEST_F(XPBoxTest, TheBoxAndTheCircleFollowTheControlHeight) {
  std::vector<std::pair<int, TControl*>> controls;
  int left = 10;
  // Heights on both sides of the usual 17 show that the image moves with the control, as BoxTop
  // gives its top for each height.
  for (int h : {16, 17, 20}) {
    auto* box = Place<TXPCheckBox>(left, 60, kW, h);
    box->SetChecked(true);
    auto* radio = Place<TXPRadioButton>(left, 100, kW, h);
    // Radio buttons with the same parent form one group, so just one of the three can be checked;
    // the other two cover the empty circle.
    radio->SetChecked(h == 17);
    controls.emplace_back(h, box);
    controls.emplace_back(h, radio);
    left += 100;
  }
  Show();
  for (auto [h, control] : controls) {
    SCOPED_TRACE(h);
    auto* window = static_cast<TWinControl*>(control);
    if (auto* radio = dynamic_cast<TXPRadioButton*>(control)) {
      ExpectFace(window->Handle(), kW, h, Round(h, kNormal, radio->Checked()), CaptionArea(h));
    } else {
      ExpectFace(window->Handle(), kW, h, Box(h, kNormal, true), CaptionArea(h));
    }
  }
}

TEST_F(XPBoxTest, FocusShowsAroundTheCaptionAndEnterAndExitFireOncePerChange) {
  auto* box = Place<TXPCheckBox>(20, 20, kW, 17);
  box->SetCaption("更新系统数据");
  auto* radio = Place<TXPRadioButton>(20, 50, kW, 17);
  radio->SetCaption("HTTP");
  std::vector<std::string> events;
  box->OnEnter = [&](TObject*) { events.push_back("enter"); };
  box->OnExit = [&](TObject*) { events.push_back("exit"); };
  Show();
  // Waits until the unfocused face is up before taking the picture that later steps compare with.
  ExpectFace(box->Handle(), kW, 17, Box(17, kNormal, false), CaptionArea(17));
  drive::WindowImage before = drive::GrabWindow(box->Handle());
  box->SetFocus();
  ASSERT_TRUE(drive::PumpUntil([&] { return box->Focused(); }, kPumpMs));
  // The focus rectangle starts at x = 17, left of the text.
  ASSERT_TRUE(drive::PumpUntil([&] {
    // Compares column 17 alone: it belongs to the focus rectangle and lies left of the text, which
    // starts at 19.
    drive::WindowImage now = drive::GrabWindow(box->Handle());
    for (int y = 0; y < 17; ++y)
      if (now.Pixel(17, y) != before.Pixel(17, y)) return true;
    return false;
  }, kPumpMs));
  box->Repaint();
  radio->SetFocus();
  ASSERT_TRUE(drive::PumpUntil([&] { return radio->Focused(); }, kPumpMs));
  // The extra repaints, here and while the box had the focus, must not fire OnEnter or OnExit
  // again; the event list below would show it.
  box->Repaint();
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
  // Replays the earlier picture as the expected face, with nothing skipped, so the caption too
  // must look as it did before the focus came.
  ExpectFace(box->Handle(), kW, 17, [&](HDC dc) {
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < kW; ++x) SetPixel(dc, x, y, before.Pixel(x, y));
  });
}

TEST_F(XPBoxTest, RadioButtonsShowTheirDotAndLoseItToTheirNeighbour) {
  // The form is the parent of both, which puts them in one group: checking the second unchecks the
  // first.
  auto* one = Place<TXPRadioButton>(20, 20, kW, 17);
  auto* two = Place<TXPRadioButton>(20, 50, kW, 17);
  one->SetChecked(true);
  Show();
  ExpectFace(one->Handle(), kW, 17, Round(17, kNormal, true), CaptionArea(17));
  HWND hwnd = two->Handle();
  drive::MouseMove(hwnd, 5, 8);
  ExpectFace(hwnd, kW, 17, Round(17, kHot, false), CaptionArea(17));
  drive::MouseDown(hwnd, 5, 8);
  ExpectFace(hwnd, kW, 17, Round(17, kPressed, false), CaptionArea(17));
  drive::MouseUp(hwnd, 5, 8);
  ASSERT_TRUE(drive::PumpUntil([&] { return two->Checked(); }, kPumpMs));
  ExpectFace(hwnd, kW, 17, Round(17, kHot, true), CaptionArea(17));
  // The first button was never clicked or touched by the pointer, so it has to repaint on losing
  // its check alone.
  ExpectFace(one->Handle(), kW, 17, Round(17, kNormal, false), CaptionArea(17));
  two->SetEnabled(false);
  ExpectFace(hwnd, kW, 17, Round(17, kDisabled, true), CaptionArea(17));
}

TEST_F(XPBoxTest, ANarrowBoxDrawsNoCaption) {
  // The box ends at x = 17, just where the caption area would begin. No skip is passed below, so a
  // caption or focus rectangle straying onto the image would fail, though the box has both a
  // caption and the focus.
  auto* box = Place<TXPCheckBox>(20, 20, 17, 17);
  box->SetCaption("保存");
  box->SetChecked(true);
  Show();
  box->SetFocus();
  ASSERT_TRUE(drive::PumpUntil([&] { return box->Focused(); }, kPumpMs));
  // Box fills a background kW wide, which the 17-pixel canvas clips.
  auto face = Box(17, kNormal, true);
  ExpectFace(box->Handle(), 17, 17, [&](HDC dc) { face(dc); });
}

}  // namespace
