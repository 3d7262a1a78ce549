// TForm_AddSrv: the small dialog that adds a server to the login list or
// edits one. OK keeps the dialog open while the name or the address is empty.
#pragma once

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_radio_button.h"
#include "platform/vcl/vcl.h"

class TForm_AddSrv : public TForm {
 public:
  explicit TForm_AddSrv(TComponent* owner);

  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TXPEdit* EditName;
  TXPEdit* EditAddress;
  TXPEdit* EditPort;
  TXPRadioButton* RadioTelecom;  // "电信"
  TXPRadioButton* RadioNetcom;   // "网通"
  TXPButton* ButtonOk;
  TXPButton* ButtonCancel;

 private:
  void ButtonOkClick();
};
