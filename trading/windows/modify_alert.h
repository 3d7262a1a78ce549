// TModifyAlert ("修改预警条件"): the modal dialog that sets the conditions
// and the wave file of one alarm, on its own copy of the record. OK hands
// the record back through Alarm(); the caller arms and stores it.
#pragma once

#include <string>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_box.h"
#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_price_edit.h"
#include "platform/vcl/vcl.h"
#include "trading/alarm/alarm_records.h"

// A threshold text: blanks around it, at most 31 characters, a decimal
// number as ReadTypedDecimal reads it. False (value untouched) for text that
// is not one; an empty text is not set.
bool ParseThreshold(const char* text, float& value);

class TModifyAlert : public TForm {
 public:
  TModifyAlert(TComponent* owner, const AlarmData& alarm);

  const AlarmData& Alarm() const { return alarm_; }
  void CheckBoxClick(int row);
  void Button1Click();
  void XPButton1Click();
  void XPButton2Click();

  TLabel* Label5;
  TXPCheckBox* CheckBoxes[5];
  TXPPriceEdit* Edits[5];
  TLabel* Label1;
  TXPEdit* XPEdit1;
  TXPButton* XPButton1;
  TXPButton* XPButton2;
  TXPButton* Button1;
  TXPButton* Button2;

 private:
  int Box(const char* text, const char* caption, UINT type);
  AlarmData alarm_;
  std::string shown_[5];  // each limit's text as the dialog opened with it
};

// "加入预警(&A)" of the lists and charts: a new alarm for the instrument,
// set in the dialog over `owner` and added on OK.
void RunAddAlarm(TComponent* owner, STKPTR instrument);
