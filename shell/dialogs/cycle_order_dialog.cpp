/*
 * Shows the cycle order as a ticked list, lets the user move rows, and on OK copies the list back
 * and saves it. The constructor fills the list from gCycleCodes and gCycleShown; each row carries
 * its period code as the item object, so the code follows the row wherever the move buttons put
 * it. XPButton3Click reads the rows into local arrays and touches the shared ones only after the
 * number of ticks has passed.
 */
#include "shell/dialogs/cycle_order_dialog.h"

#include <cstdint>
#include <cstring>

#include "foundation/windows/place_control.h"
#include "marketdata/bars/cycle_order.h"
#include "shell/dialogs/check_list_moves.h"
#include "shell/dialogs/modal_showing.h"
#include "shell/dialogs/shell_box.h"

namespace {

constexpr const char* kPeriodCaptions[kPeriodCodes] = {
    "闪电图", "1分钟", "3分钟", "任意分", "5分钟",  "15分钟",  "30分钟", "60分钟",
    "日线",   "周线",  "月线",  "季线",   "任意天", "120分钟", "240分钟"};
constexpr int kLeastCycled = 2;
constexpr char kNotSaved[] = "设置文件无法写入，周期次序没有保存。  ";

// The code itself is stored in the pointer value. No object stands behind it, so it must not be
// dereferenced or deleted.
TObject* CodeObject(int code) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(code)); }
int ObjectCode(TObject* object) { return static_cast<int>(reinterpret_cast<intptr_t>(object)); }

}  // namespace

const char* PeriodCaption(int code) { return code >= 0 && code < kPeriodCodes ? kPeriodCaptions[code] : nullptr; }

TCycleOrder::TCycleOrder(TComponent* owner) : TForm(owner) {
  SetCaption("周期循环次序");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  SetClientWidth(345);
  SetClientHeight(252);
  Label1 = PlaceControl<TLabel>(this, this, 12, 10, 321, 32);
  Label1->SetWordWrap(true);
  Label1->SetCaption("按下 F8 键后，周期将按以下次序（由上至下）循环。其中未勾选的周期将被跳过。");
  XPCheckListBox1 = PlaceControl<TXPCheckListBox>(this, this, 12, 48, 230, 192);
  XPCheckListBox1->SetMultiSelect(true);
  XPButton1 = PlaceControl<TXPButton>(this, this, 256, 48, 77, 25);
  XPButton1->SetCaption("上移");
  XPButton1->OnClick = [this](TObject*) { MoveSelectedItemsUp(*XPCheckListBox1); };
  XPButton2 = PlaceControl<TXPButton>(this, this, 256, 82, 77, 25);
  XPButton2->SetCaption("下移");
  XPButton2->OnClick = [this](TObject*) { MoveSelectedItemsDown(*XPCheckListBox1); };
  XPButton3 = PlaceControl<TXPButton>(this, this, 256, 181, 77, 25);
  XPButton3->SetCaption("确定");
  XPButton3->SetDefault(true);
  XPButton3->ModalResult = mrOk;
  XPButton3->OnClick = [this](TObject*) { XPButton3Click(); };
  XPButton4 = PlaceControl<TXPButton>(this, this, 256, 215, 77, 25);
  XPButton4->SetCaption("取消");
  XPButton4->Cancel = true;
  XPButton4->ModalResult = mrCancel;
  for (int p = 0; p < kPeriodCodes; ++p) {
    const char* caption = PeriodCaption(gCycleCodes[p]);
    // A code without a caption gets no row, so the list can be shorter than kPeriodCodes.
    if (!caption) continue;
    const int item = XPCheckListBox1->Items()->AddObject(caption, CodeObject(gCycleCodes[p]));
    XPCheckListBox1->SetChecked(item, gCycleShown[p] != 0);
  }
  Created();
}

void TCycleOrder::XPButton3Click() {
  BYTE codes[kPeriodCodes];
  BYTE shown[kPeriodCodes];
  // Starting from copies, the positions past the end of a shorter list keep their present values.
  std::memcpy(codes, gCycleCodes, sizeof codes);
  std::memcpy(shown, gCycleShown, sizeof shown);
  int checked = 0;
  const int count = XPCheckListBox1->Count() < kPeriodCodes ? XPCheckListBox1->Count() : kPeriodCodes;
  for (int p = 0; p < count; ++p) {
    codes[p] = static_cast<BYTE>(ObjectCode(XPCheckListBox1->Items()->Objects(p)));
    shown[p] = XPCheckListBox1->Checked(p) ? 1 : 0;
    checked += shown[p];
  }
  if (checked < kLeastCycled) {
    ShellBox("请至少勾选 2 种周期，以实现周期的循环。  ", "错误", MB_OK | MB_ICONWARNING);
    // Takes back the button's mrOk, which would otherwise close the dialog.
    ModalResult = mrNone;
    return;
  }
  // From here the new order is in force, even when the save below fails.
  std::memcpy(gCycleCodes, codes, sizeof codes);
  std::memcpy(gCycleShown, shown, sizeof shown);
  if (!SaveCycleOrder()) {
    // The order holds for this run; the dialog stays for another try or Cancel.
    ShellBox(kNotSaved, "错误", MB_OK | MB_ICONERROR);
    ModalResult = mrNone;
  }
}

void RunCycleOrderDialog() {
  TCycleOrder dialog(nullptr);
  ShowModalFlagged(dialog);
}
