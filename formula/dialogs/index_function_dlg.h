// TIndexFunctionDlg: "指标函数", the function picker of the formula editor. It
// lists the rows of FunctionTable and gKeywordHelp by category and shows the
// chosen row's help; after mrOk SelectedFunc is the chosen row (all zero
// when none).
#pragma once

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "formula/language/function_table.h"
#include "platform/vcl/vcl.h"

class TIndexFunctionDlg : public TForm {
 public:
  explicit TIndexFunctionDlg(TComponent* owner);

  // Lists category 0-9 (0: all); nothing happens for the category shown.
  void FillList(int category);
  void ListBox1Click();
  void ListBox2Click() { ShowSelected(); }
  void ShowSelected();

  TLabel* Label1;
  TXPListBox* ListBox1;
  TLabel* Label2;
  TXPListBox* ListBox2;
  TXPMemo* Memo1;
  TXPButton* Button1;
  TXPButton* Button2;
  FUNCDEF SelectedFunc{};

 private:
  int shownCategory_ = -1;
  int shownIndex_ = -1;
};
