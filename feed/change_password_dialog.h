// TChangeDiag: "更改登录密码", where a logged-in user types the current and
// the new password. OK closes it (result 1) only once the checks pass; a
// failed check names the fault, empties the offending edits and stays open.
// With the outside account library loaded the current password is not checked.
#pragma once

#include "platform/vcl/vcl.h"

constexpr int kNewPasswordMinLength = 6;
constexpr int kNewPasswordMaxLength = 11;
constexpr int kAccountFieldSize = 32;

class TChangeDiag : public TForm {
 public:
  explicit TChangeDiag(TComponent* owner);

  // The user name and current password kept from the login.
  void SetAccount(const char* user, const char* password);

  TLabel* Label1;
  TEdit* Edit1;
  TLabel* Label2;
  TEdit* Edit2;
  TLabel* Label3;
  TEdit* Edit3;
  TLabel* Label4;
  TEdit* Edit4;
  TButton* Button1;
  TButton* Button2;

 private:
  void FormShow();
  void Button1Click();
  void RefuseNewPassword(const char* text);

  char user_[kAccountFieldSize] = {};
  char password_[kAccountFieldSize] = {};
};
