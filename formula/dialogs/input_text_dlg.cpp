/*
 * Builds a reusable modal prompt with a label, an edit, a check box and two buttons. The
 * constructor gives it default texts and a ticked box; Setup then fits it to one question and must
 * run before the dialog is shown.
 */
#include "formula/dialogs/input_text_dlg.h"

#include "foundation/windows/place_control.h"
#include "formula/dialogs/dialog_buttons.h"

TInputTextDlg::TInputTextDlg(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(300);
  SetClientHeight(110);
  Label1 = PlaceControl<TLabel>(this, this, 12, 10, 276, 16);
  Label1->SetCaption("请输入:");
  Edit1 = PlaceControl<TXPEdit>(this, this, 12, 30, 276, 21);
  CheckBox1 = PlaceControl<TXPCheckBox>(this, this, 12, 58, 276, 17);
  CheckBox1->SetCaption("全部");
  CheckBox1->SetChecked(true);
  const OkCancelButtons buttons = PlaceOkCancel(this, 120, 208, 80, 80, true);
  Button1 = buttons.ok;
  Button2 = buttons.cancel;
  OnShow = [this](TObject*) { Edit1->SetFocus(); };
  SetActiveControl(Edit1);
  Created();
}

void TInputTextDlg::Setup(const char* caption, const char* prompt, const char* checkCaption, int mode,
                          int maxLength) {
  SetCaption(caption);
  Label1->SetCaption(prompt);
  // A null checkCaption hides the box but leaves its tick as it was.
  CheckBox1->SetVisible(checkCaption != nullptr);
  if (checkCaption) CheckBox1->SetCaption(checkCaption);
  Edit1->SetText("");
  Edit1->SetPasswordChar(mode == kPasswordMode ? '*' : 0);
  // A maximum length of 0 is how the edit expresses no limit.
  Edit1->SetMaxLength(maxLength < 0 ? 0 : maxLength);
}
