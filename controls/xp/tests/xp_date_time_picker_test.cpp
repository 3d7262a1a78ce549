// TXPDateTimePicker on a shown form: its edit's place, the characters it
// lets through, and the focus.
#include "controls/xp/xp_date_time_picker.h"

#include "controls/xp/tests/styled_form.h"

namespace {

using namespace styled_test;

// The buffer holds 63 characters and the terminator, and longer text would be cut. It starts
// zeroed, so a failed call yields an empty string.
AnsiString EditText(HWND edit) {
  char text[64] = {};
  GetWindowTextA(edit, text, sizeof text);
  return AnsiString(text);
}

// GetWindowRect answers in screen coordinates. Only the corner is converted to the parent's client
// coordinates; width and height are the same in both and are added back.
RECT PlaceInParent(HWND edit) {
  RECT r{};
  GetWindowRect(edit, &r);
  POINT corner{r.left, r.top};
  ScreenToClient(GetParent(edit), &corner);
  return RECT{corner.x, corner.y, corner.x + r.right - r.left, corner.y + r.bottom - r.top};
}

class XPDateTimePickerTest : public StyledForm {
 protected:
  XPDateTimePickerTest() { picker = Place<TXPDateTimePicker>(10, 10, 40, 20); }
  // Gives the focus to the control, not to the edit, and waits until the edit holds it. A failed
  // ASSERT returns only from this helper, so the calling test runs on.
  void FocusEdit() {
    picker->SetFocus();
    ASSERT_TRUE(drive::PumpUntil([&] { return GetFocus() == picker->EditHandle(); }, kPumpMs));
  }
  TXPDateTimePicker* picker;
};

TEST_F(XPDateTimePickerTest, TheEditLeavesTenPixelsAtTheRightAndFollowsTheSize) {
  Show();
  HWND edit = picker->EditHandle();
  ASSERT_NE(edit, nullptr);
  RECT r = PlaceInParent(edit);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.top, 2);
  // The edit starts 2 pixels in and stops 10 short of the right side: 40 - 2 - 10 = 28. Vertically
  // it keeps 2 pixels above and below: 20 - 4 = 16.
  EXPECT_EQ(r.right - r.left, 28);
  EXPECT_EQ(r.bottom - r.top, 16);
  picker->SetBounds(10, 10, 100, 24);
  // The same margins at the new size: 100 - 12 = 88 wide and 24 - 4 = 20 high. The test polls
  // because the edit may follow the control only once messages have been handled.
  ASSERT_TRUE(drive::PumpUntil([&] { return PlaceInParent(edit).right == 2 + 88; }, kPumpMs));
  EXPECT_EQ(PlaceInParent(edit).bottom, 2 + 20);
}

TEST_F(XPDateTimePickerTest, SeparatorsBecomeDashesAndOtherCharactersAreRefused) {
  // At this width the edit gets 108 pixels instead of the 28 it has at the fixture's width of 40.
  picker->SetWidth(120);
  Show();
  FocusEdit();
  HWND edit = picker->EditHandle();
  struct Case {
    const char* typed;
    const char* shown;
  };
  // Dot, slash, comma and backslash each turn into a dash. In the last case the letters and the
  // space are dropped and only the digit stays.
  const Case cases[] = {{"2004.1.15", "2004-1-15"}, {"12/31", "12-31"}, {"1,2\\3", "1-2-3"}, {"a 7x", "7"}};
  for (const Case& c : cases) {
    // Setting the text directly empties the edit without typing, so each case starts from nothing.
    SetWindowTextA(edit, "");
    drive::TypeText(edit, c.typed);
    EXPECT_TRUE(drive::PumpUntil([&] { return EditText(edit) == c.shown; }, kPumpMs))
        << c.typed << " gave " << EditText(edit).c_str();
  }
  // The last case left "7". Backspace also arrives as a character, so the filter has to let it
  // through for the edit to become empty.
  drive::KeyPress(edit, VK_BACK);
  EXPECT_TRUE(drive::PumpUntil([&] { return EditText(edit) == ""; }, kPumpMs));
}

// The clipboard keys reach the edit as characters too; they cut, copy and
// paste as in any edit, and what is pasted is not filtered.
TEST_F(XPDateTimePickerTest, TheClipboardKeysWork) {
  picker->SetWidth(120);
  Show();
  FocusEdit();
  HWND edit = picker->EditHandle();
  SetClipboard("2004/1/15");
  drive::KeyPress(edit, 'V', drive::kControl);
  ASSERT_TRUE(drive::PumpUntil([&] { return EditText(edit) == "2004/1/15"; }, kPumpMs)) << EditText(edit).c_str();
  // Selects "2004", the first four characters, for the copy that follows.
  SendMessageA(edit, EM_SETSEL, 0, 4);
  drive::KeyPress(edit, 'C', drive::kControl);
  // End drops the selection and puts the caret behind the text. Without it the paste would replace
  // the selected "2004" with itself and the text would not change.
  drive::KeyPress(edit, VK_END);
  drive::KeyPress(edit, 'V', drive::kControl);
  ASSERT_TRUE(drive::PumpUntil([&] { return EditText(edit) == "2004/1/152004"; }, kPumpMs)) << EditText(edit).c_str();
  // From 0 to -1 selects the whole text, so the cut leaves the edit empty.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  drive::KeyPress(edit, 'X', drive::kControl);
  EXPECT_TRUE(drive::PumpUntil([&] { return EditText(edit) == ""; }, kPumpMs)) << EditText(edit).c_str();
}

TEST_F(XPDateTimePickerTest, TabbingInPutsTheFocusInTheEditWithItsWholeTextSelected) {
  Show();
  // The text is set before the focus arrives, since the selection under test is made on tabbing
  // in. It is six characters long, hence the expected range 0 to 6.
  SetWindowTextA(picker->EditHandle(), "2004-1");
  drive::KeyPress(first->Handle(), VK_TAB);
  ASSERT_TRUE(drive::PumpUntil([&] { return GetFocus() == picker->EditHandle(); }, kPumpMs));
  DWORD start = 0, end = 0;
  SendMessageA(picker->EditHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 6u);
  // Keys sent to the control itself reach the edit.
  SendMessageA(picker->Handle(), WM_KEYDOWN, VK_END, 0);
  SendMessageA(picker->EditHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // End collapses the selection to the caret behind the sixth character. Start tells this apart
  // from the earlier state, where end was 6 already.
  EXPECT_EQ(start, 6u);
}

TEST_F(XPDateTimePickerTest, ANewWindowGetsANewEdit) {
  Show();
  // This local hides the fixture's control of the same name; here it is the edit's first window,
  // kept to check that it dies with its parent.
  HWND first = picker->EditHandle();
  picker->DestroyHandle();
  // Between the two windows the picker must report no edit rather than the old handle.
  EXPECT_EQ(picker->EditHandle(), nullptr);
  picker->HandleNeeded();
  EXPECT_NE(picker->EditHandle(), nullptr);
  EXPECT_FALSE(IsWindow(first));
}

}  // namespace
