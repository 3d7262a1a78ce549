// The standard controls on a shown form, driven by the user's input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/input/widget_input.h"
#include "platform/testing/pictures/window_shot.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

constexpr int kPumpMs = 2000;

// A dialog with the controls that the tests below drive. The order of creation matters: Edit1 is
// the first control made that can take the focus, and the tab order test expects it to be active
// when the form appears.
class SettingsForm : public TForm {
 public:
  explicit SettingsForm(TComponent* owner) : TForm(owner) {
    SetCaption("配置服务器");
    SetBorderStyle(bsDialog);
    SetClientWidth(420);
    SetClientHeight(300);
    // No size is given, so the label starts at its default and then fits itself to the caption.
    Label1 = Make<TLabel>(this, 10, 12, 0, 0);
    Label1->SetCaption("用户名:");
    Edit1 = Make<TEdit>(this, 70, 10, 120, 21);
    Edit2 = Make<TEdit>(this, 70, 40, 120, 21);
    CheckBox1 = Make<TCheckBox>(this, 10, 70, 150, 17);
    CheckBox1->SetCaption("保存用户名及密码");
    GroupBox1 = Make<TGroupBox>(this, 200, 5, 210, 90);
    GroupBox1->SetCaption("代理类型");
    Radio1 = Make<TRadioButton>(GroupBox1, 10, 20, 90, 17);
    Radio1->SetCaption("HTTP");
    Radio2 = Make<TRadioButton>(GroupBox1, 10, 40, 90, 17);
    Radio2->SetCaption("SOCKS 5");
    Radio3 = Make<TRadioButton>(GroupBox1, 10, 60, 90, 17);
    Radio3->SetCaption("SOCKS 4");
    ListBox1 = Make<TListBox>(this, 10, 100, 180, 100);
    for (const char* name : {"电信一", "网通二", "电信三"}) ListBox1->Items()->Add(name);
    ComboBox1 = Make<TComboBox>(this, 200, 100, 140, 21);
    ComboBox1->SetStyle(csDropDownList);
    for (const char* name : {"电信", "网通"}) ComboBox1->Items()->Add(name);
    ComboBox1->SetItemIndex(0);
    Memo1 = Make<TMemo>(this, 200, 130, 210, 70);
    Panel1 = Make<TPanel>(this, 0, 0, 100, 24);
    Panel1->SetAlign(alBottom);
    Panel1->SetBevelOuter(bvLowered);
    Panel1->SetCaption("提示: 连接服务器");
    Image1 = Make<TImage>(this, 350, 100, 16, 16);
    TBitmap* picture = Image1->Picture()->Bitmap();
    picture->SetSize(16, 16);
    picture->Canvas()->Brush()->SetColor(clRed);
    picture->Canvas()->FillRect(Rect(0, 0, 16, 16));
    Button1 = Make<TButton>(this, 10, 240, 80, 25);
    Button1->SetCaption("确定");
    // As the default button it answers Enter with mrOk, which is how the memo test can tell
    // whether Enter escaped from the memo.
    Button1->SetDefault(true);
    Button1->ModalResult = mrOk;
    Button2 = Make<TButton>(this, 100, 240, 80, 25);
    Button2->SetCaption("取消");
    Button2->Cancel = true;
    Button2->ModalResult = mrCancel;
  }

  template <typename Control>
  Control* Make(TWinControl* parent, int left, int top, int width, int height) {
    // The form owns the control whatever its parent is, so the radio buttons inside GroupBox1 are
    // freed with the form too.
    auto* c = new Control(this);
    c->SetParent(parent);
    // A width of 0 means that the control keeps the size its constructor chose; the position is
    // still applied.
    if (width > 0) c->SetBounds(left, top, width, height);
    else c->SetBounds(left, top, c->Width(), c->Height());
    return c;
  }

  TLabel* Label1;
  TEdit* Edit1;
  TEdit* Edit2;
  TCheckBox* CheckBox1;
  TGroupBox* GroupBox1;
  TRadioButton* Radio1;
  TRadioButton* Radio2;
  TRadioButton* Radio3;
  TListBox* ListBox1;
  TComboBox* ComboBox1;
  TMemo* Memo1;
  TPanel* Panel1;
  TImage* Image1;
  TButton* Button1;
  TButton* Button2;
};

// Gives every test a fresh form that is already on screen, with its pending events handled, so
// that handles exist and the focus has settled before the first input is sent.
class VclShownForm : public ::testing::Test {
 protected:
  VclShownForm() : form(nullptr) {
    form.Show();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  SettingsForm form;
};

// Tab must run the old control's OnExit before the new one's OnEnter, and Shift+Tab must go back.
// Edit2 is filled beforehand so that the selection made on entry can be measured: "user01" is 6
// bytes.
TEST_F(VclShownForm, TheFirstControlInTabOrderHasTheFocusAndTabMovesOn) {
  EXPECT_EQ(form.ActiveControl(), form.Edit1);
  EXPECT_TRUE(form.Edit1->Focused());
  form.Edit2->SetText("user01");
  std::vector<std::string> focus;
  form.Edit1->OnExit = [&](TObject*) { focus.push_back("exit 1"); };
  form.Edit2->OnEnter = [&](TObject*) { focus.push_back("enter 2"); };
  drive::KeyPress(form.Edit1->Handle(), VK_TAB);
  EXPECT_TRUE(drive::PumpUntil([&] { return form.Edit2->Focused(); }, kPumpMs));
  EXPECT_EQ(focus, (std::vector<std::string>{"exit 1", "enter 2"}));
  EXPECT_EQ(form.ActiveControl(), form.Edit2);
  EXPECT_EQ(form.Edit2->SelLength(), 6);  // AutoSelect
  drive::KeyPress(form.Edit2->Handle(), VK_TAB, drive::kShift);
  EXPECT_TRUE(drive::PumpUntil([&] { return form.Edit1->Focused(); }, kPumpMs));
  // Moving Edit2 to the front of the order makes it the answer when the search starts from no
  // control at all.
  form.Edit2->SetTabOrder(0);
  EXPECT_EQ(form.FindNextControl(nullptr, true, true), form.Edit2);
}

// The limit of 4 counts GBK bytes: 'a' and the first Chinese character take 3, and the second
// would make 5, so it is refused whole.
TEST_F(VclShownForm, InputAtTheEditsWidgetTakesTheWindowsPath) {
  form.Edit1->SetMaxLength(4);
  std::vector<char> pressed;
  form.Edit1->OnKeyPress = [&](TObject*, char& key) { pressed.push_back(key); };
  // Text still being composed is not part of the edit; nothing lands until it is committed.
  drive::ComposeInFocusWidget("服");
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(form.Edit1->Text(), "");
  drive::TypeIntoFocusWidget("a服务");
  // OnKeyPress runs once per byte, 1 + 2 + 2 = 5, including the two bytes of the character that is
  // refused afterwards.
  EXPECT_TRUE(drive::PumpUntil([&] { return pressed.size() == 5; }, kPumpMs));
  EXPECT_EQ(form.Edit1->Text(), "a服");  // the second character would pass MaxLength
  EXPECT_EQ(pressed[0], 'a');
}

// OnClick reports a change of state whatever its cause. The mouse, the space bar and SetChecked
// give one report apiece, hence the 3 at the end.
TEST_F(VclShownForm, CheckBoxesToggleByClickAndSpaceAndReportEachChange) {
  int clicks = 0;
  form.CheckBox1->OnClick = [&](TObject*) { ++clicks; };
  drive::Click(form.CheckBox1->Handle(), 5, 5);
  EXPECT_TRUE(drive::PumpUntil([&] { return form.CheckBox1->Checked(); }, kPumpMs));
  EXPECT_TRUE(form.CheckBox1->Focused());
  drive::KeyPress(form.CheckBox1->Handle(), VK_SPACE);
  EXPECT_TRUE(drive::PumpUntil([&] { return !form.CheckBox1->Checked(); }, kPumpMs));
  form.CheckBox1->SetChecked(true);  // in code too, as the forms rely on
  EXPECT_EQ(clicks, 3);
}

// Checking one button unchecks its siblings without a report from them: the list holds Radio1 from
// the code and Radio3 from the click, with no second entry for Radio1 losing its check.
TEST_F(VclShownForm, RadioButtonsOfOneParentExcludeEachOther) {
  std::vector<TObject*> clicked;
  for (TRadioButton* r : {form.Radio1, form.Radio2, form.Radio3}) r->OnClick = [&](TObject* s) { clicked.push_back(s); };
  form.Radio1->SetChecked(true);
  drive::Click(form.Radio3->Handle(), 5, 5);
  EXPECT_TRUE(drive::PumpUntil([&] { return form.Radio3->Checked(); }, kPumpMs));
  EXPECT_FALSE(form.Radio1->Checked());
  EXPECT_FALSE(form.Radio2->Checked());
  EXPECT_EQ(clicked, (std::vector<TObject*>{form.Radio1, form.Radio3}));
}

// The arrows move both the focus and the check. Starting at Radio1, Down gives Radio2, Up returns
// to Radio1, and another Up wraps round to Radio3.
TEST_F(VclShownForm, ArrowKeysMoveAlongARadioGroupAndCheckIt) {
  form.Radio1->SetChecked(true);
  form.Radio1->SetFocus();
  drive::KeyPress(form.Radio1->Handle(), VK_DOWN);
  EXPECT_TRUE(drive::PumpUntil([&] { return form.Radio2->Checked(); }, kPumpMs));
  EXPECT_TRUE(form.Radio2->Focused());
  drive::KeyPress(form.Radio2->Handle(), VK_UP);
  // Sent to Radio1 because the press before has moved the focus there.
  drive::KeyPress(form.Radio1->Handle(), VK_UP);  // wraps within the group
  EXPECT_TRUE(drive::PumpUntil([&] { return form.Radio3->Checked(); }, kPumpMs));
  EXPECT_FALSE(form.Radio1->Checked());
}

// Follows the index through a click, an arrow key, a deletion and an index out of range.
TEST_F(VclShownForm, AListBoxItemIsPickedByClickAndArrowKeys) {
  std::vector<int> picks;
  form.ListBox1->OnClick = [&](TObject*) { picks.push_back(form.ListBox1->ItemIndex()); };
  int rowHeight = form.ListBox1->ItemHeight();
  // One and a half rows down is the middle of the second row, index 1, whatever the row height is.
  drive::Click(form.ListBox1->Handle(), 10, rowHeight + rowHeight / 2);
  EXPECT_TRUE(drive::PumpUntil([&] { return !picks.empty(); }, kPumpMs));
  drive::KeyPress(form.ListBox1->Handle(), VK_DOWN);
  EXPECT_TRUE(drive::PumpUntil([&] { return picks.size() == 2; }, kPumpMs));
  EXPECT_EQ(picks, (std::vector<int>{1, 2}));
  EXPECT_EQ(form.ListBox1->Items()->Strings(form.ListBox1->ItemIndex()), "电信三");
  // The selected item moves up with the deletion, so its index drops from 2 to 1 and the same text
  // stays selected.
  form.ListBox1->Items()->Delete(0);
  EXPECT_EQ(form.ListBox1->ItemIndex(), 1);
  // Two items are left; an index past the end clears the selection instead of being cut to the
  // last item, unlike TRadioGroup.
  form.ListBox1->SetItemIndex(5);
  EXPECT_EQ(form.ListBox1->ItemIndex(), -1);
}

// The arrow key changes the item without opening the list and reports it once. Setting Text to the
// wording of an item selects that item.
TEST_F(VclShownForm, AComboBoxListChangesWithTheArrowKeys) {
  int changes = 0;
  form.ComboBox1->OnChange = [&](TObject*) { ++changes; };
  form.ComboBox1->SetFocus();
  drive::KeyPress(form.ComboBox1->Handle(), VK_DOWN);
  EXPECT_TRUE(drive::PumpUntil([&] { return form.ComboBox1->ItemIndex() == 1; }, kPumpMs));
  EXPECT_EQ(form.ComboBox1->Text(), "网通");
  EXPECT_EQ(changes, 1);
  form.ComboBox1->SetText("电信");
  EXPECT_EQ(form.ComboBox1->ItemIndex(), 0);
}

// Two Chinese characters fill the 4 bytes. One letter is then sent to the control's window and one
// to the focused widget, so both ways in are held to the same limit.
TEST_F(VclShownForm, AnEditableComboBoxTakesTypingUpToMaxLength) {
  form.ComboBox1->SetStyle(csDropDown);
  form.ComboBox1->MaxLength = 4;
  int changes = 0;
  form.ComboBox1->OnChange = [&](TObject*) { ++changes; };
  form.ComboBox1->SetText("");
  form.ComboBox1->SetFocus();
  drive::TypeText(form.ComboBox1->Handle(), "网通x");
  drive::TypeIntoFocusWidget("y");
  // Two changes for four bytes: a double-byte character is reported once, when it is complete.
  EXPECT_TRUE(drive::PumpUntil([&] { return changes == 2; }, kPumpMs));
  // Lets the refused letters be handled too; otherwise the count could be compared before they had
  // a chance to raise it.
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(form.ComboBox1->Text(), "网通");
  EXPECT_EQ(changes, 2);  // the letters beyond MaxLength change nothing
}

// The memo takes Enter for itself although the form has a default button, so ModalResult stays
// mrNone.
TEST_F(VclShownForm, AMemoTakesEnterAsALineBreak) {
  form.Memo1->SetFocus();
  drive::TypeText(form.Memo1->Handle(), "第一行");
  drive::KeyPress(form.Memo1->Handle(), VK_RETURN);
  drive::TypeText(form.Memo1->Handle(), "two");
  // 11 bytes: three Chinese characters make 6, the line break 2 and "two" 3.
  EXPECT_TRUE(drive::PumpUntil([&] { return form.Memo1->Lines()->Count() == 2 && form.Memo1->Text().Length() == 11; },
                               kPumpMs));
  EXPECT_EQ(form.Memo1->Text(), "第一行\r\ntwo");
  EXPECT_EQ(form.ModalResult, mrNone);
  // The new line goes in before "two", which becomes the third.
  form.Memo1->Lines()->Insert(1, "middle");
  EXPECT_EQ(form.Memo1->Lines()->Strings(1), "middle");
  EXPECT_EQ(form.Memo1->Lines()->Count(), 3);
}

// The form's handlers run before the edit's. The key is passed by reference, so the 'b' that the
// form writes is what the edit inserts, while OnKeyDown has already seen the virtual key 'A'.
TEST_F(VclShownForm, KeyPreviewLetsTheFormSeeKeysFirst) {
  form.KeyPreview = true;
  std::vector<WORD> formKeys;
  form.OnKeyDown = [&](TObject*, WORD& key, TShiftState) { formKeys.push_back(key); };
  form.OnKeyPress = [](TObject*, char& key) {
    if (key == 'a') key = 'b';
  };
  drive::TypeText(form.Edit1->Handle(), "aa");
  EXPECT_TRUE(drive::PumpUntil([&] { return form.Edit1->Text() == "bb"; }, kPumpMs));
  EXPECT_EQ(formKeys, (std::vector<WORD>{'A', 'A'}));
}

// Compares pixels of the painted form with the layout: the label leaves some trace of text, the
// picture shows its red at its centre, and the bottom-aligned panel spans the client width in the
// last 24 rows.
TEST_F(VclShownForm, LabelsImagesAndPanelsPaintOnTheForm) {
  EXPECT_TRUE(drive::PumpUntilPainted(form.Handle()));
  drive::WindowImage shot = drive::GrabWindow(form.Handle());
  COLORREF face = ColorToRGB(clBtnFace);
  // Some pixel of the label's text differs from the face colour.
  bool textDrawn = false;
  for (int y = form.Label1->Top(); y < form.Label1->Top() + form.Label1->Height(); ++y)
    for (int x = form.Label1->Left(); x < form.Label1->Left() + form.Label1->Width(); ++x)
      textDrawn = textDrawn || shot.Pixel(x, y) != face;
  EXPECT_TRUE(textDrawn);
  EXPECT_GT(form.Label1->Width(), 0);
  EXPECT_EQ(shot.Pixel(form.Image1->Left() + 8, form.Image1->Top() + 8), RGB(255, 0, 0));
  EXPECT_EQ(form.Panel1->Top(), form.ClientHeight() - 24);
  EXPECT_EQ(form.Panel1->Width(), form.ClientWidth());
}

// These controls have no handle, so the clicks go to the form's window and must be routed by
// position. The handler receives coordinates relative to the control: 3 pixels into the image
// arrives as x = 3.
TEST_F(VclShownForm, ClicksOnControlsWithoutWindowsReachThem) {
  std::vector<TObject*> clicked;
  form.Image1->OnClick = [&](TObject* s) { clicked.push_back(s); };
  form.Label1->OnClick = [&](TObject* s) { clicked.push_back(s); };
  int imageX = -1;
  form.Image1->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int) { imageX = x; };
  drive::Click(form.Handle(), form.Image1->Left() + 3, form.Image1->Top() + 3);
  drive::Click(form.Handle(), form.Label1->Left() + 1, form.Label1->Top() + 1);
  // Below the list box and above the buttons, where no control lies; it must add nothing to the
  // list.
  drive::Click(form.Handle(), 5, 220);  // on the form itself
  EXPECT_TRUE(drive::PumpUntil([&] { return clicked.size() == 2; }, kPumpMs));
  // Gives a wrongly reported third click time to show up before the comparison.
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(clicked, (std::vector<TObject*>{form.Image1, form.Label1}));
  EXPECT_EQ(imageX, 3);
}

// The part of Hint after '|' becomes the application's hint. Two moves over the same button report
// it once, and moving on to the bare form reports an empty one.
TEST_F(VclShownForm, TheMouseOverAControlMakesItsHintTheApplicationsHint) {
  form.Button1->Hint = "确定|连接所选服务器";
  form.Button1->ShowHint = true;
  std::vector<std::string> hints;
  Application->OnHint = [&](TObject*) { hints.push_back(Application->Hint().c_str()); };
  drive::MouseMove(form.Button1->Handle(), 5, 5);
  drive::MouseMove(form.Button1->Handle(), 6, 5);
  drive::MouseMove(form.Handle(), 300, 250);
  EXPECT_TRUE(drive::PumpUntil([&] { return hints.size() == 2; }, kPumpMs));
  // Application outlives this test, and the handler refers to the local vector, so it has to be
  // removed before the function ends.
  Application->OnHint = nullptr;
  EXPECT_EQ(hints, (std::vector<std::string>{"连接所选服务器", ""}));
}

// Fills the form and saves its picture beside the running test program, found through
// /proc/self/exe, so the result does not depend on the working directory.
TEST_F(VclShownForm, AScreenshotOfTheFormIsSaved) {
  form.Edit1->SetText("user01");
  form.Edit2->SetPasswordChar('*');
  form.Edit2->SetText("secret");
  form.Memo1->Lines()->Add("服务器列表");
  EXPECT_TRUE(drive::PumpUntilPainted(form.Handle()));
  std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  std::string path = (folder / "vcl_settings_form.png").string();
  EXPECT_TRUE(platform::testing::SaveWindowShotPng(form.Handle(), path.c_str()));
  EXPECT_GT(std::filesystem::file_size(path), 0u);
}

}  // namespace
