// The up-down control beside its edit: stepping by clicks, holding, double
// clicks, the number typed into the edit, refusals and the pressed look.
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

// Has to outlast the slowest wait: holding the button reaches position 4 only after about 600 ms
// (a step at once, then at 400, 500 and 600 ms).
constexpr int kPumpMs = 2000;

class SpinForm : public TForm {
 public:
  explicit SpinForm(TComponent* owner) : TForm(owner) {
    SetClientWidth(200);
    SetClientHeight(90);
    Edit1 = new TEdit(this);
    Edit1->SetParent(this);
    Edit1->SetBounds(88, 20, 65, 20);
    UpDown1 = new TUpDown(this);
    UpDown1->SetParent(this);
    UpDown1->SetBounds(153, 20, 16, 20);
    UpDown1->SetMax(32767);
    UpDown1->SetThousands(false);
    // Associating writes the current position at once, so the edit reads "0" before a test begins.
    // Coming last, it writes with the range and digit format already set.
    UpDown1->SetAssociate(Edit1);
  }
  TEdit* Edit1;
  TUpDown* UpDown1;
};

class VclUpDown : public ::testing::Test {
 protected:
  VclUpDown() : form(nullptr) {
    form.Show();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  HWND Spin() { return form.UpDown1->Handle(); }
  // With a height of 20 the halves are rows 0 to 9 and 10 to 19, so 4 and 16 fall well inside the
  // upper and lower one.
  static constexpr int kUpperY = 4, kLowerY = 16, kX = 8;
  SpinForm form;
};

TEST_F(VclUpDown, EachClickStepsWithinTheRange) {
  struct Case {
    int min, max, increment;
    bool wrap;
    const char* typed;  // the edit's text before the click
    int y;
    const char* after;
    TUDBtnType button;
  };
  const Case cases[] = {
      {0, 1000, 1, false, "5", kUpperY, "6", btNext},
      {0, 1000, 1, false, "5", kLowerY, "4", btPrev},
      {0, 1000, 1, false, "0", kLowerY, "0", btPrev},  // stops at Min
      {0, 1000, 1, false, "1000", kUpperY, "1000", btNext},
      {0, 1000, 1, false, "2000", kUpperY, "1000", btNext},  // typed past Max
      {0, 1000, 10, false, "995", kUpperY, "1000", btNext},
      {0, 5, 1, true, "5", kUpperY, "0", btNext},  // wraps to Min
      {0, 5, 1, true, "0", kLowerY, "5", btPrev},
      {0, 1000, 1, false, "abc", kUpperY, "1", btNext},  // not a number: the stored position
      {10, 0, 1, false, "5", kUpperY, "4", btNext},      // a reversed range steps down
  };
  // SetPosition(0) also resets the stored number, which the "abc" case steps from: 0 + 1 gives
  // "1".
  for (const Case& c : cases) {
    form.UpDown1->SetMin(c.min);
    form.UpDown1->SetMax(c.max);
    form.UpDown1->SetPosition(0);
    form.UpDown1->Increment = c.increment;
    form.UpDown1->Wrap = c.wrap;
    // The text must go in after the range and position, since SetMin, SetMax and SetPosition each
    // rewrite it.
    form.Edit1->SetText(c.typed);
    std::vector<TUDBtnType> clicks;
    form.UpDown1->OnClick = [&](TObject*, TUDBtnType b) { clicks.push_back(b); };
    drive::Click(Spin(), kX, c.y);
    // OnClick runs after the new number is written, so once it has fired the text can be compared.
    // It fires even when the number stays at an end, as with "1000" stepped up.
    EXPECT_TRUE(drive::PumpUntil([&] { return !clicks.empty(); }, kPumpMs)) << c.typed;
    EXPECT_EQ(form.Edit1->Text(), c.after) << c.typed << " min " << c.min << " max " << c.max;
    EXPECT_EQ(clicks, std::vector<TUDBtnType>{c.button}) << c.typed;
  }
}

TEST_F(VclUpDown, OnChangingMayRefuseAStep) {
  form.UpDown1->SetPosition(7);
  int asked = 0;
  form.UpDown1->OnChanging = [&](TObject*, bool& allow) {
    ++asked;
    allow = false;
  };
  drive::Click(Spin(), kX, kUpperY);
  // The handler is asked before the position or the text changes, and refusing skips both writes
  // and OnClick.
  EXPECT_TRUE(drive::PumpUntil([&] { return asked == 1; }, kPumpMs));
  EXPECT_EQ(form.Edit1->Text(), "7");
  EXPECT_EQ(form.UpDown1->Position(), 7);
}

TEST_F(VclUpDown, PositionFollowsTheTypedNumberAndThousandsGroupDigits) {
  form.Edit1->SetText("123");
  EXPECT_EQ(form.UpDown1->Position(), 123);
  // Reading Position clamps 99999 to Max but leaves the typed text as it is.
  form.Edit1->SetText("99999");
  EXPECT_EQ(form.UpDown1->Position(), 32767);
  form.UpDown1->SetThousands(true);
  form.UpDown1->SetPosition(12345);
  EXPECT_EQ(form.Edit1->Text(), "12,345");
  // The grouped text is parsed back here, so the comma must not stop the number from being read.
  EXPECT_EQ(form.UpDown1->Position(), 12345);
  form.UpDown1->SetPosition(-5);
  EXPECT_EQ(form.Edit1->Text(), "0");
}

TEST_F(VclUpDown, HoldingTheButtonRepeatsUntilItIsReleased) {
  form.UpDown1->SetPosition(0);
  drive::MouseDown(Spin(), kX, kUpperY);
  EXPECT_TRUE(drive::PumpUntil([&] { return form.UpDown1->Position() >= 4; }, kPumpMs));
  // Pressed: the upper half's top-left edge is dark.
  drive::WindowImage held = drive::GrabWindow(Spin());
  EXPECT_EQ(held.Pixel(0, 0), GetSysColor(COLOR_BTNSHADOW));
  // Row 10 is the first row of the lower half, which keeps its raised frame while the upper one is
  // pressed.
  EXPECT_EQ(held.Pixel(0, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
  drive::MouseUp(Spin(), kX, kUpperY);
  EXPECT_TRUE(drive::PumpUntilIdle());
  int released = form.UpDown1->Position();
  // Long enough for several repeats, had the release not stopped them.
  static bool waited;
  waited = false;
  // A timer without a window gets a new id from SetTimer, which KillTimer needs later. It waits
  // 300 ms, three repeat periods.
  UINT_PTR timer = SetTimer(nullptr, 0, 3 * TUpDown::RepeatMs, [](HWND, UINT, UINT_PTR, DWORD) { waited = true; });
  EXPECT_TRUE(drive::PumpUntil([&] { return waited; }, kPumpMs));
  KillTimer(nullptr, timer);
  EXPECT_EQ(form.UpDown1->Position(), released);
  EXPECT_EQ(drive::GrabWindow(Spin()).Pixel(0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(VclUpDown, ADoubleClickStepsTwice) {
  form.UpDown1->SetPosition(3);
  int clicks = 0;
  form.UpDown1->OnClick = [&](TObject*, TUDBtnType) { ++clicks; };
  // The second press may arrive as WM_LBUTTONDBLCLK, which the control treats as another press: 3
  // goes to 2, then to 1.
  drive::Click(Spin(), kX, kLowerY);
  drive::Click(Spin(), kX, kLowerY);
  EXPECT_TRUE(drive::PumpUntil([&] { return clicks == 2; }, kPumpMs));
  EXPECT_EQ(form.Edit1->Text(), "1");
}

TEST_F(VclUpDown, AnOddHeightLeavesItsMiddleRowToNeitherHalf) {
  form.UpDown1->SetHeight(25);
  // 25 / 2 is 12, so rows 0 to 11 are the upper half, row 12 is neither and rows 13 to 24 are the
  // lower half. At height 24 the halves meet between rows 11 and 12.
  EXPECT_EQ(form.UpDown1->HalfAt(5, 11), 0);
  EXPECT_EQ(form.UpDown1->HalfAt(5, 12), -1);
  EXPECT_EQ(form.UpDown1->HalfAt(5, 13), 1);
  form.UpDown1->SetHeight(24);
  EXPECT_EQ(form.UpDown1->HalfAt(5, 11), 0);
  EXPECT_EQ(form.UpDown1->HalfAt(5, 12), 1);
}

}  // namespace
