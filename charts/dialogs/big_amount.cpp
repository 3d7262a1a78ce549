#include "charts/dialogs/big_amount.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_up_down.h"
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
  Created();
}

int ReadBigAmount(TBigAmount& dialog) {
  const AnsiString text = dialog.Edit1->Text();
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str()) return dialog.UpDown1->Min();
  return static_cast<int>(std::clamp<long long>(value, dialog.UpDown1->Min(), dialog.UpDown1->Max()));
}

bool RunBigAmount(TComponent* owner, int& threshold) {
  TBigAmount dialog(owner);
  char text[16];
  std::snprintf(text, sizeof text, "%d", threshold);
  dialog.Edit1->SetText(text);
  dialog.UpDown1->SetPosition(threshold);
  if (dialog.ShowModal() != mrOk) return false;
  threshold = ReadBigAmount(dialog);
  return true;
}
