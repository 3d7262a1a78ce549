/*
 * Lists blocks for picking and, in the editing modes, changes the user's blocks in the shared
 * tables. The constructor fills the list and ids_ in step, and the click handlers turn the
 * selected line into an id and look the block up again. New and Modify run TModiBk on a copy of
 * the members and write back after it is confirmed; changes are then saved and the main frame is
 * told. The free functions at the end choose the mode and run the dialog modally.
 */
#include "views/blocks/edt_blk.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/windows/place_control.h"
#include "marketdata/blocks/block_group.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/entry/block_catalogue.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/window/messages.h"
#include "views/blocks/modi_bk.h"

namespace {

constexpr int kNotifyBlockChanged = 10;

TXPButton* Button(TForm* form, int left, int top, const char* caption) {
  auto* button = PlaceControl<TXPButton>(form, form, left, top, 75, 25);
  button->SetCaption(caption);
  return button;
}

// Takes over the editor's name, origin and members. The count is capped at kMaxBlockMembers, the
// limit assumed here for the block's member array.
void CopyIntoBlock(BLOCKINFO& block, const TModiBk& editor) {
  SetBlockName(block, editor.Name(), kBlockNameSize - 1);
  block.origin = editor.Origin();
  const std::vector<BLOCKMEMBER>& members = editor.Members();
  const int count = std::min<int>(static_cast<int>(members.size()), kMaxBlockMembers);
  std::copy(members.begin(), members.begin() + count, block.members);
  block.memberCount = static_cast<WORD>(count);
}

// Runs the member editor on the block (-1 new); null unless confirmed.
std::unique_ptr<TModiBk> EditMembers(TComponent* owner, int blockId) {
  auto editor = std::make_unique<TModiBk>(owner);
  editor->Load(blockId);
  // Ok() is set by the editor's own checks in OkClick, so both it and the modal result must agree.
  if (editor->ShowModal() != mrOk || !editor->Ok()) return nullptr;
  return editor;
}

}  // namespace

TEdtBlk::TEdtBlk(TComponent* owner, int highestOrigin, int lowestOrigin, int mode) : TForm(owner), mode_(mode) {
  SetCaption(mode == 0 ? "选择板块" : "编辑板块");
  SetBorderStyle(bsDialog);
  Position = poOwnerFormCenter;
  SetClientWidth(470);
  SetClientHeight(300);
  ListBox1 = PlaceControl<TXPListBox>(this, this, 10, 10, 450, 240);
  ListBox1->SetColumns(4);
  OkButton = Button(this, 305, 264, "确定");
  OkButton->SetDefault(true);
  CancelButton = Button(this, 385, 264, "取消");
  CancelButton->Cancel = true;
  CancelButton->ModalResult = mrCancel;
  NewButton = Button(this, 10, 264, "新建");
  ModifyButton = Button(this, 90, 264, "修改");
  DeleteButton = Button(this, 170, 264, "删除");
  for (TXPButton* b : {NewButton, ModifyButton, DeleteButton}) b->SetVisible(mode != 0);
  OkButton->OnClick = [this](TObject*) { Button1Click(); };
  NewButton->OnClick = [this](TObject*) { NewClick(); };
  ModifyButton->OnClick = [this](TObject*) { ModifyClick(); };
  DeleteButton->OnClick = [this](TObject*) { DeleteClick(); };
  ListBox1->OnDblClick = [this](TObject*) { ListBox1DblClick(); };

  // The editing modes ignore the origins passed in, since the handlers below work on user blocks.
  if (mode != 0) highestOrigin = lowestOrigin = kBlockUser;
  const int low = std::min(highestOrigin, lowestOrigin), high = std::max(highestOrigin, lowestOrigin);
  for (int i = 0; i < gBlockCount && static_cast<int>(ids_.size()) < kMaxBlocks; ++i) {
    const BLOCKINFO& block = gBlocks[i];
    if (!block.inUse || block.origin < low || block.origin > high) continue;
    // Line i of the list box belongs to ids_[i]; code that adds or deletes a line must do the same
    // to ids_.
    ids_.push_back(block.blockId);
    ListBox1->Items()->Add(block.name);
  }
  if (!ids_.empty()) ListBox1->SetItemIndex(0);
  Created();
}

// Gives -1 for no selection or a line without an id, so callers may index ids_ with any other
// result.
int TEdtBlk::SelectedLine() const {
  const int line = ListBox1->ItemIndex();
  return line >= 0 && line < static_cast<int>(ids_.size()) ? line : -1;
}

// Closes with mrOk even when no line is selected; chosen_ tells the caller whether there is an id
// to use.
void TEdtBlk::Button1Click() {
  const int line = SelectedLine();
  chosen_ = line >= 0;
  chosenId_ = chosen_ ? ids_[line] : 0;
  ModalResult = mrOk;
}

void TEdtBlk::ListBox1DblClick() {
  // Mode 1 edits on a double click; modes 0 and 2 are choosers, so there it confirms.
  if (mode_ == 1)
    ModifyClick();
  else
    Button1Click();
}

void TEdtBlk::NewClick() {
  if (gBlockCount >= kMaxBlocks || !gBlockGroup) {
    MessageBoxA(Handle(), kTooManyBlocks, "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
    return;
  }
  // The set is found before the editor opens, so the user does not type a block that has no set to
  // go into.
  BLOCKSET* set = gBlockGroup->FindLastUserBlockSet();
  if (!set || set->blockCount >= kMaxBlocks) return;
  std::unique_ptr<TModiBk> editor = EditMembers(this, -1);
  if (!editor) return;
  // Allocated after confirmation, so a cancelled editor leaves no empty block behind.
  BLOCKINFO* block = gBlockGroup->AllocBlock();
  if (!block) {
    MessageBoxA(Handle(), kTooManyBlocks, "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
    return;
  }
  CopyIntoBlock(*block, *editor);
  block->setId = set->setId;
  // Key and slot both use the count before it grows: in a set of 3 blocks the new one gets key 3
  // and blockIds[3], and the count becomes 4.
  block->key = set->blockCount;
  set->blockIds[set->blockCount++] = block->blockId;
  (void)gBlockGroup->SaveUserBlocks();  // tells the user itself; the blocks stay changed in memory
  ids_.push_back(block->blockId);
  ListBox1->Items()->Add(block->name);
  ListBox1->SetItemIndex(ListBox1->Count() - 1);
  if (gMainFrame) gMainFrame->BuildCustomBlockMenu();
}

void TEdtBlk::ModifyClick() {
  const int line = SelectedLine();
  BLOCKINFO* block = line >= 0 && gBlockGroup ? gBlockGroup->FindBlockById(ids_[line]) : nullptr;
  // Blocks of other origins are left alone, as are blocks without a member array to write to.
  if (!block || block->origin != kBlockUser || !block->members) return;
  std::unique_ptr<TModiBk> editor = EditMembers(this, block->blockId);
  if (!editor) return;
  // Lines kept for instruments not known now stay: the editor never showed them.
  CopyIntoBlock(*block, *editor);
  (void)gBlockGroup->SaveUserBlocks();  // tells the user itself; the blocks stay changed in memory
  // The name may have changed in the editor, so the line is rewritten in place and keeps its
  // index.
  ListBox1->Items()->Put(line, block->name);
  if (gMainFrame) gMainFrame->NotifyViews(kNotifyBlockChanged, 0, block->blockId, 0);
}

void TEdtBlk::DeleteClick() {
  const int line = SelectedLine();
  BLOCKINFO* block = line >= 0 && gBlockGroup ? gBlockGroup->FindBlockById(ids_[line]) : nullptr;
  if (!block || block->origin != kBlockUser) return;
  if (MessageBoxA(Handle(), kConfirmDelete, "确认", MB_YESNO | MB_ICONWARNING | MB_TOPMOST) != IDYES) return;
  // Kept apart from the block for the set search and for the message to the frame.
  const WORD id = block->blockId;
  ids_.erase(ids_.begin() + line);
  ListBox1->Items()->Delete(line);
  if (ListBox1->Count() > 0) ListBox1->SetItemIndex(0);
  // Frees the entry; the constructor's listing skips blocks that are not in use.
  block->inUse = 0;
  if (BLOCKSET* set = gBlockGroup->FindLastUserBlockSet()) {
    WORD* end = set->blockIds + set->blockCount;
    WORD* found = std::find(set->blockIds, end, id);
    if (found != end) {
      // Closes the gap in order: {4, 7, 9} without 7 becomes {4, 9}. Copying forward is right here
      // because the target lies before the source.
      std::copy(found + 1, end, found);
      --set->blockCount;
      (void)gBlockGroup->SaveUserBlocks();  // tells the user itself; the blocks stay changed in memory
    }
  }
  if (gMainFrame) {
    gMainFrame->BuildCustomBlockMenu();
    // Sent rather than posted, so the frame has handled the deletion when this returns.
    SendMessageA(gMainFrame->Handle(), WM_BLOCK_DELETED, id, 0);
  }
}

void RunBlockEditor(TComponent* owner) {
  TEdtBlk dialog(owner, kBlockUser, kBlockUser, 1);
  dialog.ShowModal();
}

namespace {

bool RunChooser(TEdtBlk& dialog, int& blockId) {
  // The earlier value is put back instead of 0, so a chooser opened inside another modal state
  // does not end that state.
  const BYTE wasModal = gInModal;
  gInModal = 1;
  const bool chosen = dialog.ShowModal() == mrOk && dialog.Chosen();
  gInModal = wasModal;
  // `blockId` keeps the caller's value when the dialog is cancelled or nothing was selected.
  if (chosen) blockId = dialog.ChosenId();
  return chosen;
}

}  // namespace

bool ChooseBlock(TComponent* owner, int highestOrigin, int lowestOrigin, int& blockId, const char* caption) {
  TEdtBlk dialog(owner, highestOrigin, lowestOrigin, 0);
  // Replaces the caption the constructor gave for mode 0.
  if (caption) dialog.SetCaption(caption);
  return RunChooser(dialog, blockId);
}

bool ChooseBoardBlock(TComponent* owner, int& blockId) {
  TEdtBlk dialog(owner, kBlockUser, kBlockUser, 2);
  dialog.SetCaption("选择报价排板块");
  return RunChooser(dialog, blockId);
}
