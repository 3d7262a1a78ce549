// TAboutBox: "用户信息", where the user is logged in, the user name and the
// account's expiry, under a title, company and telephone line that
// ..\CFG\USERSETTING.INI [UserInfo] may replace.
#pragma once

#include "controls/xp/xp_button.h"
#include "platform/vcl/vcl.h"

constexpr char kCfgUserSettingIni[] = "..\\CFG\\USERSETTING.INI";
constexpr int kAboutUserNameSize = 32;

class TAboutBox : public TForm {
 public:
  explicit TAboutBox(TComponent* owner);

  // Set before FillTexts: non-zero when a server client exists, the account's
  // expiry as YYMMDD (2000-2099), the user name.
  int connected = 0;
  int expiry = 0;
  char userName[kAboutUserNameSize] = {};

  void FillTexts();

  TLabel* Label1;  // hidden: the title's text and font
  TLabel* Label6;
  TLabel* Label9;
  TLabel* Label2;
  TLabel* Label7;
  TLabel* Label4;
  TLabel* Label8;
  TLabel* Label3;
  TLabel* Label5;
  TLabel* Label10;
  TXPButton* OKButton;

 protected:
  void Paint() override;
};

// The frame's "用户信息(&U)": the box, modally, for the client mask
// (GetClientMask), the user name and the expiry kept from the login.
void RunUserInfoBox(int clientMask, const char* userName, int expiry);
