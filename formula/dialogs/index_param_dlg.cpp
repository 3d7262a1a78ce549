/*
 * Shows the parameters of one indicator as rows of label and edit, and checks what the user types.
 * The constructor places all kMaxParams rows, fills the first paramCount and hides the rest, then
 * lays out the form from the measured label widths. OK goes through the edits in order, refuses
 * blanks and non-numbers, and offers to correct values out of range. This code just reads the
 * indicator: accepted values are left as text in the edits.
 */
#include "formula/dialogs/index_param_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "foundation/files/gbk_text.h"
#include "foundation/files/typed_number.h"
#include "foundation/windows/place_control.h"
#include "formula/dialogs/dialog_buttons.h"
#include "formula/dialogs/dialog_values.h"

// Indexed by the period slot. The caption falls back to entry 0 for a slot of 15 or more.
const char* const gPeriodNames[15] = {"即时", "1分",  "3分",  "任意分", "5分",   "15分",  "30分",  "60分",
                                      "日线", "周线", "月线", "季线",   "任意天", "120分", "240分"};

namespace {

constexpr int kRowsPerColumn = 8;
constexpr int kEditMaxLength = 63;
constexpr int kLabelLeft[2] = {10, 190};
constexpr int kEditLeft[2] = {60, 240};
constexpr int kEditWidth = 110;
constexpr int kRowPitch = 26;
constexpr int kTop = 10;
constexpr UINT kErrorBox = MB_OK | MB_ICONERROR | MB_TOPMOST;
constexpr UINT kRangeQuestion = MB_YESNO | MB_ICONWARNING | MB_TOPMOST;

}  // namespace

TIndexParamDlg::TIndexParamDlg(TComponent* owner, CZtIndex* index, BYTE slot)
    : TForm(owner), index_(index), slot_(slot) {
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  Font()->SetName("Tahoma");
  SetClientWidth(370);
  char caption[96];
  std::snprintf(caption, sizeof caption, "%s 指标参数（%s）", index->name, gPeriodNames[slot < 15 ? slot : 0]);
  SetCaption(caption);
  // Rows fill the first column before the second: i = 9 gives column 1 and top 10 + 1 * 26 = 36.
  // The position arrays have two entries, so kMaxParams must not exceed 16.
  for (int i = 0; i < kMaxParams; ++i) {
    const int column = i / kRowsPerColumn;
    const int top = kTop + (i % kRowsPerColumn) * kRowPitch;
    char text[8];
    std::snprintf(text, sizeof text, "P%d:", i + 1);
    Labels[i] = PlaceControl<TLabel>(this, this, kLabelLeft[column], top + 3, 40, 16);
    Labels[i]->SetAutoSize(true);
    Labels[i]->SetCaption(text);
    Edits[i] = PlaceControl<TXPEdit>(this, this, kEditLeft[column], top, kEditWidth, 21);
    Edits[i]->SetMaxLength(kEditMaxLength);
  }
  // The tops of 0 from here on are provisional; the layout methods set those of the controls that
  // stay visible.
  CheckBox1 = PlaceControl<TXPCheckBox>(this, this, 10, 0, 200, 17);
  CheckBox1->SetCaption("应用到所有周期");
  Memo1 = PlaceControl<TXPMemo>(this, this, 10, 0, 350, 80);
  Memo1->SetReadOnly(true);
  Memo1->SetScrollBars(ssVertical);
  const OkCancelButtons buttons = PlaceOkCancel(this, 100, 190, 0, 75, false);
  Button1 = buttons.ok;
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2 = buttons.cancel;
  Button3 = PlaceControl<TXPButton>(this, this, 280, 0, 80, 25);
  Button3->SetCaption("恢复默认值");
  Button3->OnClick = [this](TObject*) { Button3Click(); };
  const int count = index->paramCount;
  for (int i = 0; i < count; ++i) {
    char text[48];
    // strnlen stops at the end of the field, should the name fill it without a closing zero. The
    // cut to 31 bytes below keeps two-byte characters whole and leaves room for the colon.
    const std::string_view name(index->params[i].name, strnlen(index->params[i].name, sizeof index->params[i].name));
    std::snprintf(text, sizeof text, "%.*s:", static_cast<int>(WholeCharactersLength(name, 31)), name.data());
    Labels[i]->SetCaption(text);
    Edits[i]->SetText(FormatDialogValue(index->params[i].current).c_str());
  }
  for (int i = count; i < kMaxParams; ++i) {
    Labels[i]->SetVisible(false);
    Edits[i]->SetVisible(false);
  }
  // The layout follows the captions, because the labels size themselves to their text and their
  // widths are measured.
  if (count > 0)
    LayOutWithParams(count);
  else
    LayOutWithout();
  Created();
}

void TIndexParamDlg::LayOutWithParams(int count) {
  int widest = 0;
  for (int i = 0; i < count; ++i) widest = std::max(widest, Labels[i]->Width());
  // The edits follow the widest label. Narrow labels leave the edits wider;
  // wider ones than there is room for widen each column and the form instead,
  // so that no edit is ever narrower than it was placed.
  const int shift = Edits[0]->Left() - widest - Labels[0]->Left() - 3;
  // With edits at 60 and labels at 10, shift is 47 minus the widest label. A width of 30 gives
  // shift 17: edits start at 43 and are 127 wide. A width of 67 gives shift -20 and grow 20: edits
  // start at 80 and keep their 110, and the second column moves 20 further right.
  const int grow = std::max(0, -shift);
  for (int i = 0; i < count; ++i) {
    const int moved = (i / kRowsPerColumn) * grow;
    Labels[i]->SetLeft(Labels[i]->Left() + moved);
    Edits[i]->SetBounds(Edits[i]->Left() + moved - shift, Edits[i]->Top(), Edits[i]->Width() + shift + grow,
                        Edits[i]->Height());
  }
  // Rounds up: 8 parameters take one column, 9 take two.
  const int columns = (count + kRowsPerColumn - 1) / kRowsPerColumn;
  SetClientWidth(ClientWidth() + columns * grow);
  Memo1->SetText(index_->HelpText());
  // The first column is the longer one, so its last edit sets the height: Edits[2] for 3
  // parameters, Edits[7] for 11. count must be at least 1.
  const TXPEdit* last = Edits[std::min(count, kRowsPerColumn) - 1];
  CheckBox1->SetTop(last->Top() + last->Height() + 11);
  Memo1->SetTop(CheckBox1->Top() + 27);
  const int buttonTop = Memo1->Top() + Memo1->Height() + 8;
  for (TXPButton* b : {Button1, Button2, Button3}) b->SetTop(buttonTop);
  SetHeight(buttonTop + Button1->Height() + 40);
}

void TIndexParamDlg::LayOutWithout() {
  // The constructor has hidden every row when there are no parameters, so the first label is shown
  // again to carry the message.
  Labels[0]->SetVisible(true);
  Labels[0]->SetCaption("此指标无需设置参数。");
  for (TControl* c : std::initializer_list<TControl*>{CheckBox1, Memo1, Button2, Button3}) c->SetVisible(false);
  Button1->SetBounds((ClientWidth() - Button1->Width()) / 2, Labels[0]->Top() + Labels[0]->Height() + 8,
                     Button1->Width(), Button1->Height());
  Button1->SetTabOrder(0);
  SetHeight(Button1->Top() + Button1->Height() + 40);
}

void TIndexParamDlg::Button1Click() {
  // Stops at the first row that needs the user: mrNone keeps the dialog open and the focus goes to
  // that edit. Corrections made to earlier rows stay.
  for (int i = 0; i < index_->paramCount; ++i) {
    const AnsiString text = Edits[i]->Text();
    if (text.IsEmpty()) {
      ModalResult = mrNone;
      MessageBoxA(Handle(), "参数值不能留空。  ", "错误", kErrorBox);
      Edits[i]->SetFocus();
      return;
    }
    double value = 0;
    if (!ReadTypedDecimal(text.c_str(), value)) {
      ModalResult = mrNone;
      MessageBoxA(Handle(), NotANumberText(text.c_str()).c_str(), "错误", kErrorBox);
      Edits[i]->SetFocus();
      return;
    }
    const CZtIndexParam& param = index_->params[i];
    // Both limits are allowed values.
    if (value <= param.maximum && value >= param.minimum) continue;
    char question[160];
    std::snprintf(question, sizeof question,
                  "参数 %d 超出了允许的取值范围，是否进行修改？如果点击“否”程序将自动修正。", i + 1);
    if (MessageBoxA(Handle(), question, "警告", kRangeQuestion) == IDYES) {
      ModalResult = mrNone;
      Edits[i]->SetFocus();
      return;
    }
    // After No, the nearer limit replaces the value and the check goes on: with limits 1 and 100,
    // 250 becomes 100 and -5 becomes 1.
    Edits[i]->SetText(FormatDialogValue(value < param.minimum ? param.minimum : param.maximum).c_str());
  }
  ModalResult = mrOk;
}

void TIndexParamDlg::Button3Click() {
  // The defaults go into the edits alone, so they still pass through OK, and Cancel discards them.
  for (int i = 0; i < index_->paramCount; ++i)
    Edits[i]->SetText(FormatDialogValue(index_->params[i].defaultValue).c_str());
}
