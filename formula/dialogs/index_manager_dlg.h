// TIndexManagerDlg: "指标管理" (pick mode: "选择指标"), where the user organises
// the indicator store: groups, indicators through the editor, import and
// export of *.pio files. It changes gIndexManager directly, so it runs only
// while the opener holds the manager's lock; its tree and lists point at
// the store's groups and indicators. RunIndexManagerDlg does all of that.
#pragma once

#include <string>
#include <vector>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_tab_controls.h"
#include "formula/store/index_manager.h"
#include "platform/vcl/vcl.h"

class TIndexManagerDlg : public TForm {
 public:
  // pickMode non-zero: the user picks an indicator; after mrOk PickedName
  // holds its name.
  TIndexManagerDlg(int pickMode, TComponent* owner);

  // Whether the store changed: the opener then saves it.
  bool Changed() const { return changed_; }
  char PickedName[CZtIndex::kNameSize] = {};

  void FillTree();
  void TabControl1Change();
  void NewGroupClick();
  void DeleteGroupClick();
  void Button1Click();  // new indicator
  void Button2Click();  // modify
  void Button3Click();  // delete
  void Button4Click();  // OK
  void ImportClick();
  void ExportClick();
  void ShowHelpOfSelection();

  TXPTabControl* TabControl1;
  TXPTreeView* TreeView1;
  TXPListBox* ListBox1;  // every indicator
  TXPListBox* ListBox2;  // those without flag 8
  TXPMemo* Memo1;
  TXPButton* Button1;
  TXPButton* Button2;
  TXPButton* Button3;
  TXPButton* Button4;
  TXPButton* Button5;
  TMainMenu* MainMenu1;
  TMenuItem* NewGroupItem;
  TMenuItem* DeleteGroupItem;
  TMenuItem* ImportItem;
  TMenuItem* ExportItem;

 private:
  enum Tab { kGroupsTab, kAllTab, kUserTab };
  void BuildMenu();
  TXPListBox* ShownList() const;
  // The indicator the selection points at (groups tab: an indicator node;
  // lists: the current item when selected), or null.
  CZtIndex* SelectedIndex() const;
  CZtIndexGroup* OtherGroup();
  TTreeNode* GroupNode(const CZtIndexGroup* group) const;
  void AddIndexItems(CZtIndex* index, CZtIndexGroup* group, const char* listText);
  bool DeleteIndex(CZtIndex* index);
  // Asks for `index`'s password until it is given or the user cancels.
  bool AskPassword(const CZtIndex& index, const char* prompt, const char* checkCaption, bool* remember);
  // Export: the plain file content and the number of indicators in it.
  int CollectExport(std::vector<BYTE>& plain);
  bool ExportIndex(std::vector<BYTE>& plain, const CZtIndex& index, std::string& knownPassword);
  bool ChooseExportPath(std::string& path);
  int Box(const char* text, const char* caption, UINT type);

  int pickMode_;
  bool changed_ = false;
  bool exportStopped_ = false;
};

// Opens the manager as the main frame's "指标管理" and the K-line chart's
// commands do: takes the manager's lock while it is open, leaves it, then
// starts one save when the store changed (also after Cancel). Returns the
// modal result; in pick mode `picked` (16 bytes, may be null) receives the
// chosen name after mrOk.
int RunIndexManagerDlg(TComponent* owner, int pickMode = 0, char* picked = nullptr);
