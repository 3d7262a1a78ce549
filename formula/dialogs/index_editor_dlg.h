// TIndexEditorDlg: "指标编辑器", where a user writes or changes an indicator
// (name, password, description, kind, up to 16 parameters, formula, usage
// notes). It edits a private copy; after ShowModal returns mrOk the caller
// takes WorkingIndex(), which has just compiled.
#pragma once

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_box.h"
#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_radio_button.h"
#include "controls/xp/xp_string_grid.h"
#include "controls/xp/xp_tab_controls.h"
#include "formula/language/indicator.h"
#include "platform/vcl/vcl.h"

// The local page describing the formula language.
constexpr char kFormulaHelpPage[] = "..\\cfg\\formula_help.htm";

class TIndexEditorDlg : public TForm {
 public:
  explicit TIndexEditorDlg(TComponent* owner);

  // Edits a copy of `index`; its name cannot change. Without this call the
  // dialog edits a new, empty indicator.
  void LoadIndex(const CZtIndex& index);
  CZtIndex& WorkingIndex() { return index_; }

  // Reads the parameter rows and compiles the formula (instrument check on);
  // the outcome shows in StaticText1 and a compile error is selected.
  bool TestFormula();
  // Inserts text at the caret as one undoable edit, in place of the
  // selection as typing would be, leaving the caret `caretBack` characters
  // before its end.
  void InsertAtCaret(const std::string& text, int caretBack);

  TLabel* Label1;
  TXPEdit* Edit1;
  TXPCheckBox* CheckBox1;
  TXPEdit* Edit3;
  TLabel* Label2;
  TXPEdit* Edit2;
  TXPRadioButton* RadioButton1;
  TXPRadioButton* RadioButton2;
  TXPRadioButton* RadioButton3;
  TXPCheckBox* CheckBox2;
  TStaticText* StaticText1;
  TXPStringGrid* StringGrid1;
  TXPTabControl* TabControl1;
  TXPRichEdit* RichEdit1;
  TXPMemo* Memo1;
  TXPButton* Button3;
  TXPButton* Button4;
  TXPButton* Button5;
  TXPButton* Button6;
  TXPButton* Button1;
  TXPButton* Button2;
  TPopupMenu* PopupMenu1;
  TMenuItem* N4;  // undo
  TMenuItem* N1;  // cut
  TMenuItem* N3;  // copy
  TMenuItem* N5;  // paste
  TMenuItem* N6;  // delete
  TMenuItem* N8;  // select all
  TColorDialog* ColorDialog1;

  void FormResize();
  void CheckBox1Click();
  void TabControl1Change();
  void RadioButton1Click();
  void Button1Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void PopupMenu1Popup();

 private:
  void BuildHeader();
  void BuildTexts();
  void BuildButtons();
  void BuildPopupMenu();
  void FillParamGrid();
  bool ReadParamRows();
  void SelectCompileError(const AnsiString& text);
  void RefuseName(const char* text);
  // True, after a box naming the field, when the store could not read the
  // working indicator back whole (a tab pasted into the name, say).
  bool RefuseUnstorable();

  CZtIndex index_;
};
