// TChangeDiag: "更改登录密码", where a logged-in user types the current and
// the new password. OK closes it (result 1) only once the checks pass; a
// failed check names the fault, empties the offending edits and stays open.
// With the outside account library loaded the current password is not checked.
#pragma once

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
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
  TXPEdit* Edit1;
  TLabel* Label2;
  TXPEdit* Edit2;
  TLabel* Label3;
  TXPEdit* Edit3;
  TLabel* Label4;
  TXPEdit* Edit4;
  TXPButton* Button1;
  TXPButton* Button2;

 private:
  void FormShow();
  void Button1Click();
  void RefuseNewPassword(const char* text);

  char user_[kAccountFieldSize] = {};
  char password_[kAccountFieldSize] = {};
};
