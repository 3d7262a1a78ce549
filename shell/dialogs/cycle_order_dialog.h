// TCycleOrder: "周期循环次序", where the user orders the chart periods that
// F8 and SHIFT+F8 step through and ticks the ones they stop at.
#pragma once

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "platform/vcl/vcl.h"

// Caption of a chart period code 0..14, else null.
const char* PeriodCaption(int code);

class TCycleOrder : public TForm {
 public:
  // Lists the running order (gCycleCodes, gCycleShown).
  explicit TCycleOrder(TComponent* owner);

  TLabel* Label1;
  TXPCheckListBox* XPCheckListBox1;
  TXPButton* XPButton1;
  TXPButton* XPButton2;
  TXPButton* XPButton3;
  TXPButton* XPButton4;

 private:
  // OK: with at least two periods ticked, the list becomes the running order
  // and is saved; otherwise a warning and the dialog stays open with the
  // running order untouched.
  void XPButton3Click();
};

// The frame's "周期设置(&Y)" (TMFrame::Y1Click): the dialog, modally.
void RunCycleOrderDialog();
