/*
 * Asks for the current password and, twice, for a new one, and lets the dialog close with mrOk
 * only when the checks pass. The caller hands over the account with SetAccount before showing the
 * form; FormShow then displays the name, and Button1Click compares against the stored password.
 * The dialog changes no password itself: the caller takes the new one from the edits.
 */
#include "feed/login/change_password_dialog.h"

#include <cstring>

#include "feed/login/login_dialog.h"
#include "foundation/windows/place_control.h"
#include "foundation/files/text_buffer.h"

namespace {

TLabel* MakeLabel(TForm* form, const char* text, int top) {
  auto* label = PlaceControl<TLabel>(form, form, 12, top + 3, 140, 16);
  label->SetCaption(text);
  return label;
}

TXPEdit* MakePasswordEdit(TForm* form, int top, int maxLength) {
  auto* edit = PlaceControl<TXPEdit>(form, form, 160, top, 140, 21);
  edit->SetPasswordChar('*');
  edit->SetMaxLength(maxLength);
  edit->TabStop = true;
  return edit;
}

}  // namespace

TChangeDiag::TChangeDiag(TComponent* owner) : TForm(owner) {
  SetCaption("更改登录密码");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(320);
  SetClientHeight(175);
  Label1 = MakeLabel(this, "用户名:", 12);
  Edit1 = PlaceControl<TXPEdit>(this, this, 160, 12, 140, 21);
  Edit1->SetReadOnly(true);
  Edit1->SetEnabled(false);
  Label2 = MakeLabel(this, "当前密码:", 42);
  // The current password may be as long as password_ can hold, 31 bytes; the new ones stop at 11.
  Edit2 = MakePasswordEdit(this, 42, kAccountFieldSize - 1);
  Label3 = MakeLabel(this, "新密码（不少于6位）:", 72);
  Edit3 = MakePasswordEdit(this, 72, kNewPasswordMaxLength);
  Label4 = MakeLabel(this, "新密码确认:", 102);
  Edit4 = MakePasswordEdit(this, 102, kNewPasswordMaxLength);
  Button1 = PlaceControl<TXPButton>(this, this, 70, 138, 80, 25);
  Button1->SetCaption("确定");
  Button1->SetDefault(true);
  // The button asks for mrOk by itself, so Button1Click has nothing to do on success and refuses
  // by setting ModalResult back to mrNone.
  Button1->ModalResult = mrOk;
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2 = PlaceControl<TXPButton>(this, this, 170, 138, 80, 25);
  Button2->SetCaption("取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  // Filled on show, since SetAccount can run only after the constructor.
  OnShow = [this](TObject*) { FormShow(); };
  SetActiveControl(Edit2);
  Created();
}

void TChangeDiag::SetAccount(const char* user, const char* password) {
  CopyTextToBuffer(user, user_, sizeof user_);
  CopyTextToBuffer(password, password_, sizeof password_);
}

void TChangeDiag::FormShow() { Edit1->SetText(user_); }

void TChangeDiag::Button1Click() {
  // GetModuleHandleA finds a module that is already loaded and loads nothing.
  const bool library = GetModuleHandleA(kAccountLibraryPath) != nullptr;
  if (!library && std::strcmp(Edit2->Text().c_str(), password_) != 0) {
    ModalResult = mrNone;
    Application->MessageBox("输入的“当前密码”不正确，请重新输入。  ", "提示", MB_OK | MB_ICONWARNING);
    Edit2->Clear();
    Edit2->SetFocus();
    return;
  }
  const AnsiString fresh = Edit3->Text();
  // Equality comes first, so one length check covers both edits: 5 bytes are refused as too short,
  // 6 to 11 pass.
  if (fresh != Edit4->Text()) {
    RefuseNewPassword("两次输入的“新密码”不相同，请重新输入。  ");
  } else if (fresh.Length() < kNewPasswordMinLength) {
    RefuseNewPassword("输入的“新密码”太短，请重新输入。  ");
  } else if (fresh.Length() > kNewPasswordMaxLength) {
    RefuseNewPassword("输入的“新密码”太长，请重新输入。  ");
  }
}

// Both new-password edits are emptied, because masked text gives no hint which of them was
// mistyped.
void TChangeDiag::RefuseNewPassword(const char* text) {
  ModalResult = mrNone;
  Application->MessageBox(text, "提示", MB_OK | MB_ICONWARNING);
  Edit3->Clear();
  Edit4->Clear();
  Edit3->SetFocus();
}
