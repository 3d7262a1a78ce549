// TForm_AddSrv: the small dialog that adds a server to the login list or
// edits one. OK keeps the dialog open while the name or the address is empty.
#pragma once

#include "platform/vcl/vcl.h"

class TForm_AddSrv : public TForm {
 public:
  explicit TForm_AddSrv(TComponent* owner);

  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TEdit* EditName;
  TEdit* EditAddress;
  TEdit* EditPort;
  TRadioButton* RadioTelecom;  // "电信"
  TRadioButton* RadioNetcom;   // "网通"
  TButton* ButtonOk;
  TButton* ButtonCancel;

 private:
  void ButtonOkClick();
};
