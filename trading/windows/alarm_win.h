// TAlarmWin ("预警系统"): the alarms that have fired, newest first, with
// time, current price and reason; stops the sounds, opens a listed
// instrument's intraday chart, or goes to the alarm settings. Made on first
// need and kept; closing only hides it.
#pragma once

#include <string>
#include <vector>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_string_grid.h"
#include "marketdata/instruments/stkptr.h"
#include "platform/vcl/vcl.h"
#include "trading/alarm/alarm_records.h"

class TAlarmEngine;

// The reason of the first trigger bit set, in the order 0x01, 0x02, 0x10,
// 0x20, 0x40; empty without one.
const char* AlarmReasonText(DWORD triggerBits);

class TAlarmWin : public TForm {
 public:
  TAlarmWin(TComponent* owner, TAlarmEngine* engine);

  void RefreshList();
  void XPButton4Click();  // 中止声音
  void XPButton1Click();  // 查看走势
  void XPButton2Click();  // 设置
  void XPButton3Click() { Hide(); }

  TXPStringGrid* AlarmGrid;
  TPanel* Panel1;
  TLabel* Label1;
  TPanel* Panel2;
  TXPButton* XPButton4;
  TXPButton* XPButton1;
  TXPButton* XPButton2;
  TXPButton* XPButton3;
  // The instrument of each data row, in row order.
  std::vector<STKPTR> RowInstruments;

 private:
  TAlarmEngine* engine_;
};
