/*
 * Builds a small modal form for one whole number and turns the typed text into a threshold.
 * RunBigAmount seeds the edit and the up-down, shows the form and, after OK, reads the edit again.
 * The OK handler runs the same ReadBigAmount first, so a text it refuses keeps the form open.
 */
#include "charts/dialogs/big_amount.h"

#include <algorithm>
#include <cstdio>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_up_down.h"
#include "foundation/files/typed_number.h"
#include "foundation/windows/place_control.h"

TBigAmount::TBigAmount(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  Position = poDesktopCenter;
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  SetCaption("大单提取");
  SetClientWidth(198);
  SetClientHeight(89);
  Label1 = PlaceControl<TLabel>(this, this, 29, 24, 60, 12);
  Label1->SetAutoSize(true);
  Label1->SetCaption("大单标准:");
  Edit1 = PlaceControl<TXPEdit>(this, this, 88, 20, 65, 20);
  Edit1->SetText("0");
  Edit1->SetTabOrder(0);
  UpDown1 = PlaceControl<TXPUpDown>(this, this, 153, 20, 16, 20);
  UpDown1->SetMin(0);
  UpDown1->SetMax(32767);
  UpDown1->SetThousands(false);
  UpDown1->Wrap = false;
  UpDown1->SetAssociate(Edit1);
  UpDown1->SetPosition(0);
  Button1 = PlaceControl<TXPButton>(this, this, 67, 58, 65, 21);
  Button1->SetCaption("确定");
  Button1->SetDefault(true);
  Button1->ModalResult = mrOk;
  Button1->OnClick = [this](TObject*) {
    int threshold = 0;
    if (ReadBigAmount(*this, threshold)) return;
    // The button's own ModalResult has already been given to the form by the time this handler
    // runs; without this reset the form would close on a refused text.
    ModalResult = mrNone;
    MessageBoxA(Handle(), NotANumberText(Edit1->Text().c_str()).c_str(), "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
    Edit1->SetFocus();
  };
  Created();
}

bool ReadBigAmount(TBigAmount& dialog, int& threshold) {
  const AnsiString text = dialog.Edit1->Text().Trim();
  const int low = dialog.UpDown1->Min();
  const int high = dialog.UpDown1->Max();
  if (text.IsEmpty()) {
    threshold = low;
    return true;
  }
  int value = 0;
  switch (ReadTypedNumber(text.c_str(), low, high, value)) {
    case TypedNumber::kInRange:
      threshold = value;
      return true;
    case TypedNumber::kOutOfRange:
      // AnsiString counts characters from 1, and Trim has removed leading blanks, so text[1] is
      // the sign if there is one: "-5" gives 0 and "40000" gives 32767.
      threshold = text[1] == '-' ? low : high;
      return true;
    case TypedNumber::kNotANumber:
      break;
  }
  return false;
}

bool RunBigAmount(TComponent* owner, int& threshold) {
  TBigAmount dialog(owner);
  char text[16];
  std::snprintf(text, sizeof text, "%d", threshold);
  dialog.Edit1->SetText(text);
  dialog.UpDown1->SetPosition(threshold);
  if (dialog.ShowModal() != mrOk) return false;
  return ReadBigAmount(dialog, threshold);
}
