// TBigAmount ("大单提取"): the big-order threshold of the detail grid, in
// lots, 0 to 32767. The chart fills and reads it.
#pragma once

#include "platform/vcl/vcl.h"

class TXPEdit;
class TXPUpDown;
class TXPButton;

class TBigAmount : public TForm {
 public:
  explicit TBigAmount(TComponent* owner);

  TLabel* Label1 = nullptr;
  TXPEdit* Edit1 = nullptr;
  TXPUpDown* UpDown1 = nullptr;
  TXPButton* Button1 = nullptr;
};

// The whole number typed in the edit, kept within the up-down's range (an
// empty edit: the minimum); false for text that is no number, which "确定"
// refuses with a box.
bool ReadBigAmount(TBigAmount& dialog, int& threshold);
// Shows the dialog over `owner` with `threshold`; true and the new value on OK.
bool RunBigAmount(TComponent* owner, int& threshold);
