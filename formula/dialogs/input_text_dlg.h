// TInputTextDlg: a one-line prompt for group names, passwords and numbers.
// After ShowModal the caller reads Edit1 and CheckBox1.
#pragma once

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_box.h"
#include "controls/xp/xp_edits.h"
#include "platform/vcl/vcl.h"

class TInputTextDlg : public TForm {
 public:
  static constexpr int kPasswordMode = 1;

  explicit TInputTextDlg(TComponent* owner);

  // The check box shows only with a caption; mode kPasswordMode echoes '*';
  // a negative maxLength means no limit. The edit is emptied.
  void Setup(const char* caption, const char* prompt, const char* checkCaption, int mode, int maxLength);

  TLabel* Label1;
  TXPEdit* Edit1;
  TXPCheckBox* CheckBox1;
  TXPButton* Button1;
  TXPButton* Button2;
};
