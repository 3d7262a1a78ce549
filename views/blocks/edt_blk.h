// TEdtBlk "编辑板块": the blocks of a range of origins, to pick one and, in
// an editing mode, to create, modify and delete the user's blocks. Mode 0
// only picks ("选择板块"); every other mode lists the user blocks alone and
// shows "新建", "修改" and "删除".
#pragma once

#include <vector>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "platform/vcl/vcl.h"

constexpr char kTooManyBlocks[] = "自定义板块个数达到上限，无法添加。   ";
constexpr char kConfirmDelete[] = "确实要删除选中的板块吗？  ";

class TEdtBlk : public TForm {
 public:
  // Lists the blocks in use whose origin lies between the two (either order).
  TEdtBlk(TComponent* owner, int highestOrigin, int lowestOrigin, int mode);

  void Button1Click();  // "确定"
  void NewClick();      // "新建"
  void ModifyClick();   // "修改"
  void DeleteClick();   // "删除"
  void ListBox1DblClick();

  bool Chosen() const { return chosen_; }
  int ChosenId() const { return chosenId_; }
  const std::vector<WORD>& LineIds() const { return ids_; }

  TXPListBox* ListBox1;
  TXPButton* OkButton;
  TXPButton* CancelButton;
  TXPButton* NewButton;
  TXPButton* ModifyButton;
  TXPButton* DeleteButton;

 private:
  int SelectedLine() const;

  int mode_;
  std::vector<WORD> ids_;
  bool chosen_ = false;
  WORD chosenId_ = 0;
};

// Runs the block editor modally, in mode 1 over the user blocks.
void RunBlockEditor(TComponent* owner);
// Lets the user pick a block of those origins (mode 0), titled `caption`
// when given; true with its id.
bool ChooseBlock(TComponent* owner, int highestOrigin, int lowestOrigin, int& blockId, const char* caption = nullptr);
// The quote board's chooser: user blocks, editable (mode 2), captioned
// "选择报价排板块"; true with the chosen id.
bool ChooseBoardBlock(TComponent* owner, int& blockId);
