// A dialog built in code, shown modally and driven by keys and clicks.
#include <gtest/gtest.h>

#include "platform/testing/driver.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

constexpr int kWatchdogMs = 5000;

// A timer callback takes no argument of the caller's, so the form reaches it through here. Null
// outside ShowModalBounded; one form at a time.
TForm* gWatched = nullptr;

// Setting ModalResult is what ends the modal loop. The timer would repeat, so it is killed first.
void CALLBACK EndStuckDialog(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (gWatched) gWatched->ModalResult = mrAbort;
}

// Shows the form modally with a bound: a dialog still up after the watchdog
// ends with mrAbort.
int ShowModalBounded(TForm* form) {
  gWatched = form;
  // Without a window SetTimer ignores the 0 and picks an id, which KillTimer needs later.
  UINT_PTR watchdog = SetTimer(nullptr, 0, kWatchdogMs, EndStuckDialog);
  int result = form->ShowModal();
  KillTimer(nullptr, watchdog);
  gWatched = nullptr;
  return result;
}

// Covers the ways a modal form can end: a default button for Enter, a cancel button for Esc, and a
// ModalResult on each button. The controls are owned by the form, which frees them.
class LoginDialog : public TForm {
 public:
  explicit LoginDialog(TComponent* owner) : TForm(owner) {
    SetCaption("连接至服务器");
    SetBorderStyle(bsDialog);
    Position = poScreenCenter;
    SetClientWidth(260);
    SetClientHeight(120);
    Edit1 = new TEdit(this);
    Edit1->SetParent(this);
    Edit1->SetBounds(70, 10, 150, 21);
    Edit1->SetMaxLength(6);
    Edit2 = new TEdit(this);
    Edit2->SetParent(this);
    Edit2->SetBounds(70, 40, 150, 21);
    Edit2->SetPasswordChar('*');
    Button1 = new TButton(this);
    Button1->SetParent(this);
    Button1->SetCaption("联      机");
    Button1->SetBounds(40, 80, 80, 25);
    Button1->SetDefault(true);
    Button1->ModalResult = mrOk;
    Button2 = new TButton(this);
    Button2->SetParent(this);
    Button2->SetCaption("退      出");
    Button2->SetBounds(140, 80, 80, 25);
    Button2->Cancel = true;
    Button2->ModalResult = mrCancel;
  }
  TEdit* Edit1;
  TEdit* Edit2;
  TButton* Button1;
  TButton* Button2;
};

TEST(ModalDialog, EnterPressesTheDefaultButtonAndTypingRespectsMaxLength) {
  LoginDialog form(nullptr);
  // ShowModal returns only once the dialog has ended, so the input has to come from OnShow.
  form.OnShow = [&](TObject*) {
    drive::TypeText(form.Edit1->Handle(), "ab中文cd");  // 8 bytes into 6
    drive::KeyPress(form.Edit1->Handle(), VK_RETURN);
  };
  EXPECT_EQ(ShowModalBounded(&form), mrOk);
  // The limit counts GBK bytes: "ab" takes 2 and the two Chinese characters 2 each, which makes 6,
  // so "cd" no longer fits.
  EXPECT_EQ(form.Edit1->Text(), "ab中文");
  EXPECT_FALSE(form.Visible());
}

TEST(ModalDialog, EscPressesTheCancelButton) {
  LoginDialog form(nullptr);
  // The key goes to the edit, so the form has to pass it on to the button marked Cancel.
  form.OnShow = [&](TObject*) { drive::KeyPress(form.Edit1->Handle(), VK_ESCAPE); };
  EXPECT_EQ(ShowModalBounded(&form), mrCancel);
}

TEST(ModalDialog, ClickingAButtonEndsWithItsResult) {
  LoginDialog form(nullptr);
  // Neither the button's usual mrCancel nor the watchdog's mrAbort, so the result can only come
  // from this click.
  form.Button2->ModalResult = mrRetry;
  form.OnShow = [&](TObject*) { drive::Click(form.Button2->Handle(), 10, 10); };
  EXPECT_EQ(ShowModalBounded(&form), mrRetry);
}

}  // namespace
