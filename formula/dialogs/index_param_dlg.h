// TIndexParamDlg: "%s 指标参数（%s）", the current values of an indicator's
// parameters for one chart period. After mrOk the caller reads Edit1-Edit16
// (every used edit holds a value within its parameter's bounds) and
// CheckBox1 ("应用到所有周期"), sets the values and saves them with
// CZtIndex::SaveParamValues.
#pragma once

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_box.h"
#include "controls/xp/xp_edits.h"
#include "formula/language/indicator.h"
#include "platform/vcl/vcl.h"

// By chart period code 0-14.
extern const char* const gPeriodNames[15];

class TIndexParamDlg : public TForm {
 public:
  TIndexParamDlg(TComponent* owner, CZtIndex* index, BYTE slot);

  void Button1Click();
  void Button3Click();

  TLabel* Labels[kMaxParams];
  TXPEdit* Edits[kMaxParams];
  TXPMemo* Memo1;
  TXPCheckBox* CheckBox1;
  TXPButton* Button1;
  TXPButton* Button2;
  TXPButton* Button3;

 private:
  void LayOutWithParams(int count);
  void LayOutWithout();

  CZtIndex* index_;
  BYTE slot_;
};
