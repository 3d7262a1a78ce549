// TPageMngr: "页面管理", the list of saved pages. Two uses: managing the
// pages (delete, reorder) from the frame's menu, and choosing the name and
// the file when a page is saved under a name.
#pragma once

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "platform/vcl/vcl.h"
#include "shell/page/save.h"

constexpr int kPageNameEditLength = 10;

class TPageMngr : public TForm {
 public:
  // Lists the names of the index rows in order.
  explicit TPageMngr(TComponent* owner);

  // The management use: Button1 deletes, Button2 closes, no name edit.
  void SetManagementUse(const char* currentPagePath);
  // The save-as use: no moving.
  void SetSaveAsUse();

  // Save-as: the chosen name and, to overwrite, the row's path (empty for a
  // new page file); the row selected at the time, -1 for none.
  const CPageData& Result() const { return result_; }
  int SelectedRow() const { return selectedRow_; }
  // Rows were deleted or moved.
  bool Changed() const { return changed_ != 0; }

  TLabel* Label1;
  TXPEdit* Edit1;
  TLabel* Label2;
  TXPListBox* ListBox1;
  TXPButton* XPButton1;
  TXPButton* XPButton2;
  TXPButton* Button1;
  TXPButton* Button2;

 private:
  void Button1Click();
  void DeleteSelected();
  void ChooseForSave();
  void ListBox1Click();
  void MoveSelected(int step);
  void RefuseName();

  CPageData result_{};
  int selectedRow_ = -1;
  char currentPath_[kPagePathSize] = {};
  BYTE changed_ = 0;
};

// The frame's "页面管理(&M)": the manager in its management use for the page
// open from `currentPagePath` (empty for none); when rows were deleted or
// moved, the index is written and the page menu rebuilt (gRebuildPageMenu
// with -1, the last-page choice).
void RunPageManager(const char* currentPagePath);
// gChoosePageName's answer: the manager in its save-as use.
bool ChoosePageNameInManager(PageNameChoice& choice);
