/*
 * Edits the indicator store through a tree of groups and two flat lists, whose items carry raw
 * pointers to the store's own objects. A change therefore has to reach both the store and the
 * controls, and an item has to go before the object it points at is deleted. The tab decides which
 * control supplies the selection, and the commands and the help memo ask for it through ShownList
 * and SelectedIndex. Commands that alter the store set changed_, which RunIndexManagerDlg reads to
 * start a save once the dialog is gone and the lock released.
 */
#include "formula/dialogs/index_manager_dlg.h"

#include <cstdio>
#include <cstring>

#include "foundation/windows/place_control.h"
#include "formula/language/gbk_cut.h"
#include "formula/dialogs/index_editor_dlg.h"
#include "formula/store/indicator_edit.h"
#include "formula/dialogs/input_text_dlg.h"
#include "formula/store/index_record.h"
#include "formula/store/store_messages.h"

namespace {

constexpr char kOtherGroup[] = "其它";
// One byte less than the field, which leaves room for the closing zero.
constexpr int kGroupNameChars = CZtIndexGroup::kNameSize - 1;
constexpr int kPasswordChars = CZtIndex::kPasswordSize - 1;
// The two sets differ: "K" is in both, TWR, BAR and OX can be deleted but not modified, and VOL
// can be modified but not deleted. Names are compared without regard to case.
constexpr const char* kUnmodifiable[] = {"K", "TWR", "BAR", "OX"};
constexpr const char* kUndeletable[] = {"K", "VOL"};

// A list item's object slot takes a TObject pointer, so the indicator's address travels under that
// type. It is not a TObject, and has to be turned back with IndexOfItem before it is used.
TObject* AsItem(CZtIndex* index) { return reinterpret_cast<TObject*>(index); }
CZtIndex* IndexOfItem(TObject* item) { return reinterpret_cast<CZtIndex*>(item); }

bool NameIn(const char* name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (_stricmp(name, n) == 0) return true;
  return false;
}

void RemoveListItem(TListBox* list, CZtIndex* index) {
  // An indicator that the list does not hold, such as a system one in ListBox2, gives -1 and is
  // passed over.
  const int at = list->Items()->IndexOfObject(AsItem(index));
  if (at >= 0) list->Items()->Delete(at);
}

}  // namespace

TIndexManagerDlg::TIndexManagerDlg(int pickMode, TComponent* owner) : TForm(owner), pickMode_(pickMode) {
  SetCaption(pickMode ? "选择指标" : "指标管理");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(420);
  SetClientHeight(420);
  TabControl1 = PlaceControl<TXPTabControl>(this, this, 8, 8, 300, 24);
  for (const char* tab : {"分组", "全部", "自编"}) TabControl1->Tabs()->Add(tab);
  TabControl1->OnChange = [this](TObject*) { TabControl1Change(); };
  TListBox** lists[] = {reinterpret_cast<TListBox**>(&ListBox1), reinterpret_cast<TListBox**>(&ListBox2)};
  for (TListBox** list : lists) {
    auto* box = PlaceControl<TXPListBox>(this, this, 8, 32, 300, 280);
    box->SetSorted(true);
    box->SetMultiSelect(true);
    box->OnClick = [this](TObject*) { ShowHelpOfSelection(); };
    *list = box;
  }
  // Made after the lists, so that the groups tab's tree lies above them.
  TreeView1 = PlaceControl<TXPTreeView>(this, this, 8, 32, 300, 280);
  TreeView1->OnChange = [this](TObject*, TTreeNode*) { ShowHelpOfSelection(); };
  Memo1 = PlaceControl<TXPMemo>(this, this, 8, 320, 404, 92);
  Memo1->SetReadOnly(true);
  Memo1->SetScrollBars(ssVertical);
  const char* captions[] = {"新建", "修改", "删除", "确定", "取消"};
  TXPButton** buttons[] = {&Button1, &Button2, &Button3, &Button4, &Button5};
  // The first three buttons stand at 32, 66 and 100; the last two get 120 more and stand at 254
  // and 288.
  for (int i = 0; i < 5; ++i) {
    *buttons[i] = PlaceControl<TXPButton>(this, this, 324, 32 + i * 34 + (i >= 3 ? 120 : 0), 88, 25);
    (*buttons[i])->SetCaption(captions[i]);
  }
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  Button3->OnClick = [this](TObject*) { Button3Click(); };
  Button4->SetDefault(true);
  Button4->OnClick = [this](TObject*) { Button4Click(); };
  Button5->Cancel = true;
  Button5->ModalResult = mrCancel;
  // Outside pick mode a double click modifies the indicator. In pick mode it confirms the choice,
  // but a double click on a group node, which also opens or closes it, has no indicator and must
  // not bring up the message of Button4Click.
  auto doubleClick = [this](TObject*) {
    if (!pickMode_) return Button2Click();
    if (!SelectedIndex()) return;
    Button4->SetFocus();
    Button4Click();
  };
  TreeView1->OnDblClick = doubleClick;
  ListBox1->OnDblClick = doubleClick;
  ListBox2->OnDblClick = doubleClick;
  BuildMenu();
  FillTree();
  TabControl1->SetTabIndex(kGroupsTab);
  TabControl1Change();
  Created();
}

void TIndexManagerDlg::BuildMenu() {
  MainMenu1 = new TMainMenu(this);
  // A null click makes a heading without a handler; the item is returned so that it can be the
  // parent of further ones.
  auto add = [this](TMenuItem* parent, const char* caption, void (TIndexManagerDlg::*click)()) {
    auto* item = new TMenuItem(MainMenu1);
    item->SetCaption(caption);
    if (click) item->OnClick = [this, click](TObject*) { (this->*click)(); };
    parent->Add(item);
    return item;
  };
  TMenuItem* groups = add(MainMenu1->Items(), "分组管理(&G)", nullptr);
  NewGroupItem = add(groups, "新建分组(&C)", &TIndexManagerDlg::NewGroupClick);
  DeleteGroupItem = add(groups, "删除分组(&D)", &TIndexManagerDlg::DeleteGroupClick);
  TMenuItem* files = add(MainMenu1->Items(), "导入导出(&P)", nullptr);
  ImportItem = add(files, "导入(&I)", &TIndexManagerDlg::ImportClick);
  ExportItem = add(files, "导出(&O)", &TIndexManagerDlg::ExportClick);
  SetMenu(MainMenu1);
}

int TIndexManagerDlg::Box(const char* text, const char* caption, UINT type) {
  return MessageBoxA(Handle(), text, caption, type | MB_TOPMOST);
}

// Rebuilds the tree and both lists from the store. The old items are dropped first, so that after
// an import none is left with a pointer taken before it.
void TIndexManagerDlg::FillTree() {
  TreeView1->Items()->Clear();
  ListBox1->Clear();
  ListBox2->Clear();
  for (CZtIndexGroup* group = gIndexManager.FirstGroup(); group; group = group->next) {
    TTreeNode* node = TreeView1->Items()->AddObject(nullptr, group->name, group);
    for (CZtIndex* index = group->first; index; index = index->next) {
      char text[CZtIndex::kNameSize + CZtIndex::kDescriptionSize + 2];
      std::snprintf(text, sizeof text, "%s %s", index->name, index->description);
      TreeView1->Items()->AddChildObject(node, index->name, index);
      ListBox1->Items()->AddObject(text, AsItem(index));
      if (!(index->flags & kIndexSystem)) ListBox2->Items()->AddObject(text, AsItem(index));
    }
  }
  for (TListBox* list : {static_cast<TListBox*>(ListBox1), static_cast<TListBox*>(ListBox2)}) {
    // In a multi-select list the current row and the selected rows are separate states.
    // SelectedIndex wants both, so row 0 is made current and selected; an empty list gets -1.
    list->SetItemIndex(list->Count() > 0 ? 0 : -1);
    if (list->Count() > 0) list->SetSelected(0, true);
  }
}

TXPListBox* TIndexManagerDlg::ShownList() const {
  const int tab = TabControl1->TabIndex();
  // Null stands for the groups tab, and callers use it as the test for that tab.
  return tab == kAllTab ? ListBox1 : tab == kUserTab ? ListBox2 : nullptr;
}

void TIndexManagerDlg::TabControl1Change() {
  const int tab = TabControl1->TabIndex();
  TreeView1->SetVisible(tab == kGroupsTab);
  ListBox1->SetVisible(tab == kAllTab);
  ListBox2->SetVisible(tab == kUserTab);
  // A control cannot take the focus while its form is not shown, so a call made before that sets
  // just the visibility.
  if (Visible()) {
    if (TXPListBox* list = ShownList())
      list->SetFocus();
    else
      TreeView1->SetFocus();
  }
  ShowHelpOfSelection();
}

CZtIndex* TIndexManagerDlg::SelectedIndex() const {
  if (TXPListBox* list = ShownList()) {
    const int at = list->ItemIndex();
    // Ctrl+click can leave the current row unselected. The result is then null, even when other
    // rows of the list are selected.
    return at >= 0 && list->Selected(at) ? IndexOfItem(list->Items()->Objects(at)) : nullptr;
  }
  TTreeNode* node = TreeView1->Selected();
  // Data holds a group at level 0 and an indicator at level 1, so the level has to be tested
  // before the cast.
  return node && node->Level() == 1 ? static_cast<CZtIndex*>(node->Data) : nullptr;
}

void TIndexManagerDlg::ShowHelpOfSelection() {
  const CZtIndex* index = SelectedIndex();
  Memo1->SetText(index ? index->HelpText() : "");
}

TTreeNode* TIndexManagerDlg::GroupNode(const CZtIndexGroup* group) const {
  // Groups are the top-level nodes, so a walk along the siblings is enough. A group without a node
  // gives null.
  for (TTreeNode* node = TreeView1->Items()->GetFirstNode(); node; node = node->GetNextSibling())
    if (node->Data == group) return node;
  return nullptr;
}

// Finds the group or makes it, in the store and in the tree at once, so that GroupNode succeeds
// right afterwards. changed_ is left to the callers, which set it themselves.
CZtIndexGroup* TIndexManagerDlg::OtherGroup() {
  if (CZtIndexGroup* other = gIndexManager.FindGroup(kOtherGroup)) return other;
  auto* other = new CZtIndexGroup(kOtherGroup);
  gIndexManager.AddGroup(other);
  TreeView1->Items()->AddObject(nullptr, other->name, other);
  return other;
}

void TIndexManagerDlg::NewGroupClick() {
  // The groups tab is brought up first, since the new group appears in the tree alone.
  TabControl1->SetTabIndex(kGroupsTab);
  TabControl1Change();
  TInputTextDlg input(this);
  input.Setup("新建指标分组", "请输入指标分组名称:", nullptr, 0, kGroupNameChars);
  // Each refused name opens the dialog again; Cancel ends the loop with no group made.
  while (input.ShowModal() == mrOk) {
    // Kept without blanks at its ends, so that the menus show it as it is
    // found; a name of blanks only names nothing.
    const AnsiString name = input.Edit1->Text().Trim();
    if (name.IsEmpty()) {
      Box("请指定指标分组的名称。  ", "错误", MB_OK | MB_ICONWARNING);
      continue;
    }
    if (gIndexManager.FindGroup(name.c_str())) {
      Box("同名的指标分组已经存在。  ", "错误", MB_OK | MB_ICONWARNING);
      continue;
    }
    if (!IsNameField(reinterpret_cast<const BYTE*>(name.c_str()), static_cast<size_t>(name.Length()))) {
      char text[96];
      std::snprintf(text, sizeof text, store_msg::kUnstorableField, "分组名称");
      Box(text, "错误", MB_OK | MB_ICONWARNING);
      continue;
    }
    auto* group = new CZtIndexGroup(name.c_str());
    gIndexManager.AddGroup(group);
    TreeView1->SetSelected(TreeView1->Items()->AddObject(nullptr, group->name, group));
    changed_ = true;
    return;
  }
}

void TIndexManagerDlg::DeleteGroupClick() {
  // On the list tabs the tree is hidden, so its selection does not count there.
  TTreeNode* node = TabControl1->TabIndex() == kGroupsTab ? TreeView1->Selected() : nullptr;
  if (!node) {
    Box("请先选中要删除的指标组。  ", "提示", MB_OK);
    return;
  }
  // An indicator node stands for its group. The tree has two levels, so one step up is enough.
  if (node->Level() > 0) node = node->Parent();
  auto* group = static_cast<CZtIndexGroup*>(node->Data);
  if (std::strcmp(group->name, kOtherGroup) == 0) {
    Box("分组“其它”不可删除。  ", "错误", MB_OK | MB_ICONERROR);
    return;
  }
  char question[160];
  std::snprintf(question, sizeof question, "确定要删除指标组“%s”吗？\r\n\r\n删除后，其中的指标将被移至“其它”组中。",
                group->name);
  if (Box(question, "确认", MB_YESNO) != IDYES) return;
  // An empty group needs no place for its contents, so deleting one does not create "其它" as a side
  // effect.
  if (group->first || !group->kept.empty()) {
    CZtIndexGroup* other = OtherGroup();
    TTreeNode* otherNode = GroupNode(other);
    for (CZtIndex* index = group->first; index; index = index->next)
      TreeView1->Items()->AddChildObject(otherNode, index->name, index);
    // The whole chain is hung behind the last indicator, or becomes the chain of an empty group.
    // No indicator is copied, so the pointers in the lists stay valid. With 2 indicators there and
    // 3 moved, the count becomes 5.
    if (CZtIndex* last = other->Last())
      last->next = group->first;
    else
      other->first = group->first;
    other->count += group->count;
    // Entries kept as read move too, so that the next save still writes them.
    for (OpaqueIndexRecord& record : group->kept) other->kept.push_back(std::move(record));
    // The group gives up its chain before it is deleted, because the indicators now belong to the
    // other group.
    group->first = nullptr;
    group->count = 0;
  }
  gIndexManager.RemoveGroup(group);
  changed_ = true;
  // Deleting the node takes its child nodes along; the indicators already have new nodes under
  // "其它". The group itself goes last, since the node's Data points at it.
  TreeView1->Items()->Delete(node);
  delete group;
}

// The group must have its node already, as GroupNode would give null otherwise. NewGroupClick and
// OtherGroup add that node together with the group.
void TIndexManagerDlg::AddIndexItems(CZtIndex* index, CZtIndexGroup* group, const char* listText) {
  TreeView1->Items()->AddChildObject(GroupNode(group), index->name, index);
  ListBox1->Items()->AddObject(listText, AsItem(index));
  if (!(index->flags & kIndexSystem)) ListBox2->Items()->AddObject(listText, AsItem(index));
}

void TIndexManagerDlg::Button1Click() {
  TIndexEditorDlg editor(this);
  if (editor.ShowModal() != mrOk) return;
  // The store gets an object of its own, since the editor is local and ends with this method.
  auto* index = new CZtIndex;
  index->Assign(editor.WorkingIndex());
  CZtIndexGroup* group = nullptr;
  // On the groups tab the new indicator joins the selected group, or the group of the selected
  // indicator. With no selection, or on a list tab, it goes to "其它".
  if (TTreeNode* node = TabControl1->TabIndex() == kGroupsTab ? TreeView1->Selected() : nullptr)
    group = static_cast<CZtIndexGroup*>((node->Level() > 0 ? node->Parent() : node)->Data);
  if (!group) group = OtherGroup();
  group->AddIndex(index);
  AddIndexItems(index, group, index->name);
  changed_ = true;
  // Announced last, when the store and the controls already hold the indicator.
  NoteIndicatorAdded(index->name);
}

bool TIndexManagerDlg::AskPassword(const CZtIndex& index, const char* prompt, const char* checkCaption,
                                   bool* remember) {
  TInputTextDlg input(this);
  input.Setup("输入密码", prompt, checkCaption, TInputTextDlg::kPasswordMode, kPasswordChars);
  while (input.ShowModal() == mrOk) {
    // Case does not matter here: "abc" matches a stored "ABC". remember is written after a match
    // and not on Cancel, so the caller has to give it a starting value; it may be null.
    if (_stricmp(input.Edit1->Text().c_str(), index.password) == 0) {
      if (remember) *remember = input.CheckBox1->Checked();
      return true;
    }
    input.Setup("输入密码", prompt, checkCaption, TInputTextDlg::kPasswordMode, kPasswordChars);
  }
  return false;
}

// The checks run from the cheapest to the editor itself: a fixed name ends the command, a system
// indicator asks for confirmation, and a protected one asks for its password. The store is not
// touched before the editor returns mrOk.
void TIndexManagerDlg::Button2Click() {
  CZtIndex* index = SelectedIndex();
  if (!index) return;
  char text[96];
  if (NameIn(index->name, {kUnmodifiable[0], kUnmodifiable[1], kUnmodifiable[2], kUnmodifiable[3]})) {
    std::snprintf(text, sizeof text, "指标 %s 不可修改。  ", index->name);
    Box(text, "提示", MB_OK | MB_ICONWARNING);
    return;
  }
  if ((index->flags & kIndexSystem) &&
      Box("确定要修改系统指标吗？指标修改后不可恢复，并且修改的内容有可能在软件更新时被覆盖。  ", "确认",
          MB_YESNO) != IDYES)
    return;
  if ((index->flags & kIndexHasPassword) && !AskPassword(*index, "请输入指标公式的密码:", nullptr, nullptr)) return;
  TIndexEditorDlg editor(this);
  editor.LoadIndex(*index);
  if (editor.ShowModal() != mrOk) return;
  ReplaceStoredIndicator(*index, editor.WorkingIndex(), false);
  changed_ = true;
}

// Removes one indicator from the controls and the store, without asking. False means that the name
// is protected and nothing was changed.
bool TIndexManagerDlg::DeleteIndex(CZtIndex* index) {
  if (NameIn(index->name, {kUndeletable[0], kUndeletable[1]})) {
    char text[64];
    std::snprintf(text, sizeof text, "指标 %s 不可删除。  ", index->name);
    Box(text, "提示", MB_OK | MB_ICONWARNING);
    return false;
  }
  // GetNext also steps into child nodes, unlike the sibling walk in GroupNode. The loop has to
  // stop after the deletion, because node is gone then.
  for (TTreeNode* node = TreeView1->Items()->GetFirstNode(); node; node = node->GetNext()) {
    if (node->Data == index) {
      TreeView1->Items()->Delete(node);
      break;
    }
  }
  RemoveListItem(ListBox1, index);
  RemoveListItem(ListBox2, index);
  changed_ = true;
  // The store changes first: the charts told then find the indicator gone.
  char name[CZtIndex::kNameSize];
  // The name is copied out because the indicator is deleted before NoteIndicatorDeleted needs it.
  std::memcpy(name, index->name, sizeof name);
  if (CZtIndexGroup* group = gIndexManager.GroupOf(index)) group->Unlink(index);
  delete index;
  NoteIndicatorDeleted(name);
  return true;
}

void TIndexManagerDlg::Button3Click() {
  TXPListBox* list = ShownList();
  if (!list) {
    CZtIndex* index = SelectedIndex();
    if (!index) {
      Box("请先选中要删除的指标。  ", "提示", MB_OK);
      return;
    }
    char question[64];
    std::snprintf(question, sizeof question, "确实要删除指标 %s 吗？  ", index->name);
    if (Box(question, "确认", MB_YESNO) == IDYES) DeleteIndex(index);
    ShowHelpOfSelection();
    return;
  }
  if (list->SelCount() == 0) {
    Box("请先选中要删除的指标。  ", "提示", MB_OK);
    return;
  }
  if (Box("确实要删除选中的指标吗？  ", "确认", MB_YESNO) != IDYES) return;
  // The pointers are gathered before anything is deleted, because each deletion moves the later
  // rows up. With rows 2 and 3 selected, deleting row 2 during the walk would put the other at 2,
  // and the walk would miss it.
  std::vector<CZtIndex*> chosen;
  for (int i = 0; i < list->Count(); ++i)
    if (list->Selected(i)) chosen.push_back(IndexOfItem(list->Items()->Objects(i)));
  // A protected indicator shows its message and stays; the rest of the selection is still deleted.
  for (CZtIndex* index : chosen) DeleteIndex(index);
  ShowHelpOfSelection();
}

void TIndexManagerDlg::Button4Click() {
  if (!pickMode_) {
    ModalResult = mrOk;
    return;
  }
  const CZtIndex* index = SelectedIndex();
  // ModalResult stays unset here, so the dialog remains open for another choice.
  if (!index) {
    Box("请先选择一个指标。  ", "提示", MB_OK | MB_ICONWARNING);
    return;
  }
  std::memcpy(PickedName, index->name, sizeof PickedName);
  ModalResult = mrOk;
}

int RunIndexManagerDlg(TComponent* owner, int pickMode, char* picked) {
  gIndexManager.Lock();
  int result;
  bool changed;
  {
    // The inner block destroys the dialog, and with it the pointers into the store, before the
    // lock is released. The results are therefore copied out inside the block.
    TIndexManagerDlg dialog(pickMode, owner);
    result = dialog.ShowModal();
    changed = dialog.Changed();
    // Copies the whole name field, so picked needs room for kNameSize bytes however short the name
    // is. After any result but mrOk it is left as it was.
    if (picked && result == mrOk) std::memcpy(picked, dialog.PickedName, sizeof dialog.PickedName);
  }
  gIndexManager.Unlock();
  if (changed) (void)gIndexManager.SaveAsync();  // the save reports its failure itself
  return result;
}
