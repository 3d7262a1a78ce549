// TDatePickerDlg ("选择日期"): the history day of the intraday trend,
// chosen on a month calendar that opens on today.
#pragma once

#include "platform/vcl/vcl.h"

class TXPButton;

class TDatePickerDlg : public TForm {
 public:
  explicit TDatePickerDlg(TComponent* owner);

  TMonthCalendar* MonthCalendar1 = nullptr;
  TXPButton* Button1 = nullptr;
  TXPButton* Button2 = nullptr;
};
