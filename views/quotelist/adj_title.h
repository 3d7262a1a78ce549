// TAdjTitle ("编辑栏目"): the column editor over the seven column schemes.
// It edits its own copies; OK stores the names in the settings file and the
// columns in the shared schemes, which reach the file at shut-down.
#pragma once

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_tab_controls.h"
#include "controls/xp/xp_up_down.h"
#include "platform/vcl/vcl.h"
#include "views/quotelist/column_schemes.h"

constexpr int kSchemeNameBytes = 8;

// Editor scheme record.
struct ADJSCHEME {
  char name[16];
  int ids[kSchemeColumns];
  int widths[kSchemeColumns];
  int count;
  int fixed;
};

// The first `limit` bytes of a GBK text, never ending inside a double-byte
// character.
void CutGbk(const char* text, int limit, char* out, int size);

class TAdjTitle : public TForm {
 public:
  explicit TAdjTitle(TComponent* owner);

  void LoadSchemes();
  // False when the settings file did not take every name.
  [[nodiscard]] bool StoreSchemes();
  void ShowScheme(int scheme);

  // Editing the current scheme, as the buttons do.
  void Button3Click();  // add the selected available columns
  void Button4Click();  // remove the selected chosen columns
  void Button7Click();  // up
  void Button8Click();  // down
  void ListBox1Click();
  void Edit1Change();
  void Edit2Change();
  void Edit4Change();

  TXPPageControl* PageControl1;
  TTabSheet* Sheets[kSchemeCount];
  TXPEdit* Edit4;
  TXPListBox* ListBox1;
  TXPListBox* ListBox2;
  TXPEdit* Edit1;
  TXPUpDown* UpDown1;  // the selected column's width, 1-20
  TXPEdit* Edit2;
  TXPUpDown* UpDown2;  // the fixed columns, 0-5
  TXPButton* Button5;
  TXPButton* Button2;
  ADJSCHEME Schemes[kSchemeCount];
  int Current = 0;

 private:
  void ShowCurrent();
  std::vector<int> available_;
  bool filling_ = false;
};

// The editor on scheme `scheme`, modal; true after OK.
bool RunColumnEditor(TComponent* owner, int scheme);
// The editor's own 39 column names.
extern const char AdjColumnNames[39][16];
