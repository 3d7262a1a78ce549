// TXPUpDown: its face in every state, and the states the pointer and the
// left button reach on a shown form.
#include "controls/faces/up_down_face.h"
#include "controls/xp/xp_up_down.h"

#include <algorithm>

#include "controls/xp/tests/styled_form.h"
#include "platform/testing/input/at_rest.h"

namespace {

using namespace styled_test;

constexpr COLORREF kFace = RGB(183, 207, 251), kFrame = RGB(127, 157, 185), kArrow = RGB(77, 97, 133);
constexpr COLORREF kHotFill = RGB(221, 239, 253), kHotOutline = RGB(152, 177, 228);
constexpr COLORREF kPressedFill = RGB(138, 165, 244), kPressedOutline = RGB(133, 146, 217);
constexpr int kW = 17;

// Everything is captured by value, since the painter runs after this call has returned.
std::function<void(HDC)> Face(int width, int height, bool vertical, UpDownState state) {
  return [=](HDC dc) { DrawUpDownFace(dc, width, height, vertical, state); };
}

// Column 1 (clear of the arrows) from the top frame row to the bottom one.
struct HalfCase {
  int height;
  UpDownState state;
  // For the normal state 0 and -1 stand for no lit rectangle: row 0 is taken by the frame test
  // first and no row reaches -1, so every inner row is expected in the plain colour.
  int top, bottom;  // the lit rectangle's outline rows
  COLORREF fill, outline;
};

// At height 24 the inner rows 1 to 22 split evenly into 1 to 11 and 12 to 22. At height 25 there
// are 23 of them, so the halves share the middle row: 1 to 12 and 12 to 23.
TEST(UpDownFace, LitHalvesOfEvenAndOddHeights) {
  const HalfCase cases[] = {
      {24, UpDownState::kFirstHot, 1, 11, kHotFill, kHotOutline},
      {24, UpDownState::kSecondHot, 12, 22, kHotFill, kHotOutline},
      {24, UpDownState::kFirstPressed, 1, 11, kPressedFill, kPressedOutline},
      {24, UpDownState::kSecondPressed, 12, 22, kPressedFill, kPressedOutline},
      {25, UpDownState::kFirstHot, 1, 12, kHotFill, kHotOutline},
      {25, UpDownState::kSecondHot, 12, 23, kHotFill, kHotOutline},
      {25, UpDownState::kNormal, 0, -1, kFace, kFace},
  };
  for (const HalfCase& c : cases) {
    FaceCanvas f(kW, c.height);
    DrawUpDownFace(f.dc(), kW, c.height, true, c.state);
    for (int y = 0; y < c.height; ++y) {
      // The order of the tests matters: the frame rows come first, then the outline rows, then the
      // fill between them.
      COLORREF expected = y == 0 || y == c.height - 1  ? kFrame
                          : y == c.top || y == c.bottom ? c.outline
                          : y > c.top && y < c.bottom   ? c.fill
                                                        : kFace;
      EXPECT_EQ(f.At(1, y), expected) << c.height << " state " << static_cast<int>(c.state) << " row " << y;
    }
    // On the left side the lit outline replaces the frame, checked halfway down the half: (1 + 11)
    // / 2 = 6. The right column, checked next, keeps the frame colour in every state.
    if (c.top < c.bottom) EXPECT_EQ(f.At(0, (c.top + c.bottom) / 2), c.outline);
    for (int y = 0; y < c.height; ++y) EXPECT_EQ(f.At(kW - 1, y), kFrame) << y;
  }
}

TEST(UpDownFace, ArrowsPointAwayFromTheMiddle) {
  FaceCanvas f(kW, 24);
  DrawUpDownFace(f.dc(), kW, 24, true, UpDownState::kNormal);
  // x = 8, y = 24 / 4 = 6; the down arrow from z = 18.
  struct Row {
    int y;
    std::vector<int> xs;
  };
  // The down arrow mirrors the up arrow, row y matching row 23 - y: tip 5 with 18, base 8 with 15.
  // The base rows miss the centre column 8, which gives each arrow its notch.
  const Row rows[] = {{5, {8}},           {6, {7, 8, 9}},           {7, {6, 7, 8, 9, 10}},
                      {8, {5, 6, 7, 9, 10, 11}}, {15, {5, 6, 7, 9, 10, 11}}, {16, {6, 7, 8, 9, 10}},
                      {17, {7, 8, 9}},    {18, {8}}};
  for (const Row& row : rows)
    for (int x = 1; x < kW - 1; ++x) {
      bool arrow = std::find(row.xs.begin(), row.xs.end(), x) != row.xs.end();
      EXPECT_EQ(f.At(x, row.y), arrow ? kArrow : kFace) << x << "," << row.y;
    }
  // The rows just above and below each arrow must be empty, so an arrow that is one row too tall
  // fails here.
  for (int y : {4, 9, 14, 19})
    for (int x = 1; x < kW - 1; ++x) EXPECT_EQ(f.At(x, y), kFace) << x << "," << y;
}

TEST(UpDownFace, AHorizontalControlShowsTheVerticalFaceTransposed) {
  for (UpDownState state : {UpDownState::kNormal, UpDownState::kFirstHot, UpDownState::kSecondPressed}) {
    FaceCanvas across(24, kW), down(kW, 24);
    DrawUpDownFace(across.dc(), 24, kW, false, state);
    DrawUpDownFace(down.dc(), kW, 24, true, state);
    // Pixel (x, y) of the 24 x 17 control must equal pixel (y, x) of the 17 x 24 one, so the
    // detailed checks of the vertical face hold for the horizontal one too.
    for (int y = 0; y < kW; ++y)
      for (int x = 0; x < 24; ++x) ASSERT_EQ(across.At(x, y), down.At(y, x)) << x << "," << y;
  }
}

using XPUpDownTest = StyledForm;

TEST_F(XPUpDownTest, ThePointerLightsTheHalfUnderIt) {
  struct PointCase {
    int height, y;
    UpDownState lit;
  };
  // Row 11 is the last of the upper half at both heights. At height 25 the middle row 12 belongs
  // to neither half and lights nothing, though both lit rectangles are drawn up to it. Row 0, on
  // the frame, still counts as the upper half.
  const PointCase cases[] = {
      {24, 11, UpDownState::kFirstHot}, {24, 12, UpDownState::kSecondHot}, {25, 11, UpDownState::kFirstHot},
      {25, 12, UpDownState::kNormal},   {25, 13, UpDownState::kSecondHot}, {24, 0, UpDownState::kFirstHot},
  };
  auto* even = Place<TXPUpDown>(10, 10, kW, 24);
  auto* odd = Place<TXPUpDown>(40, 10, kW, 25);
  Show();
  for (const PointCase& c : cases) {
    TXPUpDown* control = c.height == 24 ? even : odd;
    HWND hwnd = control->Handle();
    // The mirrored row lies in the other half, for example 12 before 11 at height 24, so the lit
    // half has to change. Row 12 of 25 mirrors to itself; there the change comes from the case
    // before, which ended on row 11.
    drive::MouseMove(hwnd, 4, c.height == 24 ? 23 - c.y : 24 - c.y);  // come from elsewhere in the control
    drive::MouseMove(hwnd, 4, c.y);
    ExpectFace(hwnd, kW, c.height, Face(kW, c.height, true, c.lit));
    EXPECT_EQ(control->State(), c.lit) << c.height << " row " << c.y;
  }
}

TEST_F(XPUpDownTest, PressedWhileHeldHotAfterReleaseNormalAfterLeaving) {
  auto* edit = Place<TEdit>(10, 10, 60, 24);
  auto* spin = Place<TXPUpDown>(70, 10, kW, 24);
  spin->SetAssociate(edit);
  spin->SetMax(10);
  Show();
  HWND hwnd = spin->Handle();
  drive::MouseMove(hwnd, 4, 5);
  ExpectFace(hwnd, kW, 24, Face(kW, 24, true, UpDownState::kFirstHot));
  drive::MouseDown(hwnd, 4, 5);
  ExpectFace(hwnd, kW, 24, Face(kW, 24, true, UpDownState::kFirstPressed));
  drive::MouseMove(hwnd, 4, 20);  // held over the other half
  ExpectFace(hwnd, kW, 24, Face(kW, 24, true, UpDownState::kSecondPressed));
  drive::MouseMove(hwnd, 4, 5);
  drive::MouseUp(hwnd, 4, 5);
  ExpectFace(hwnd, kW, 24, Face(kW, 24, true, UpDownState::kFirstHot));
  // One press gives one step, although the pointer passed over the other half while the button was
  // held.
  EXPECT_EQ(spin->Position(), 1);
  drive::MouseMove(form.Handle(), 300, 200);
  ExpectFace(hwnd, kW, 24, Face(kW, 24, true, UpDownState::kNormal));

  // The position was 1, so pressing the lower half brings it back to 0.
  drive::MouseDown(hwnd, 4, 20);
  drive::MouseUp(hwnd, 4, 20);
  ASSERT_TRUE(drive::PumpUntil([&] { return spin->Position() == 0; }, kPumpMs));
  drive::MouseMove(hwnd, 4, 20);
  drive::MouseDown(hwnd, 4, 20);
  // x = 22 is beyond the width of 17, so the release must end in the normal face and not the hot
  // one.
  drive::MouseUp(hwnd, kW + 5, 20);  // released outside
  ExpectFace(hwnd, kW, 24, Face(kW, 24, true, UpDownState::kNormal));
}

// Pressed, the capture taken away and the button let go over another window,
// which the control never hears: its face is raised all the same.
TEST_F(XPUpDownTest, APressLetGoWhereTheControlDidNotHearItIsRaised) {
  auto* edit = Place<TEdit>(10, 10, 60, 24);
  auto* spin = Place<TXPUpDown>(70, 10, kW, 24);
  spin->SetAssociate(edit);
  Show();
  HWND hwnd = spin->Handle();
  drive::MouseMove(hwnd, 4, 5);
  drive::MouseDown(hwnd, 4, 5);
  ExpectFace(hwnd, kW, 24, Face(kW, 24, true, UpDownState::kFirstPressed));
  // Without the capture, the release sent to the edit does not reach the up-down, which has to
  // find out by other means that the button is up.
  ReleaseCapture();
  drive::MouseUp(edit->Handle(), 5, 5);
  ExpectFace(hwnd, kW, 24, Face(kW, 24, true, UpDownState::kNormal));
  EXPECT_EQ(drive::InputNotAtRest(), "");
}

TEST_F(XPUpDownTest, AHorizontalControlIsLitByItsLeftAndRightHalves) {
  auto* spin = Place<TXPUpDown>(10, 10, 25, kW);
  spin->SetOrientation(udHorizontal);
  Show();
  HWND hwnd = spin->Handle();
  // The width of 25 has a middle column, 12, that lights neither half, just as row 12 does at
  // height 25.
  for (auto [x, lit] : {std::pair{3, UpDownState::kFirstHot}, {12, UpDownState::kNormal}, {20, UpDownState::kSecondHot}}) {
    drive::MouseMove(hwnd, x, 8);
    ExpectFace(hwnd, 25, kW, Face(25, kW, false, lit));
  }
}

}  // namespace
