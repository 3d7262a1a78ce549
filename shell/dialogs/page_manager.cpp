/*
 * Lists the saved pages and serves two uses of one form, which a setter called before showing
 * selects. In the management use, deleting and moving change gPageIndex at once, with the list box
 * kept row for row in step; closing undoes nothing, and RunPageManager writes the index afterwards
 * if changed_ was set. In the save-as use the index is only read: ChooseForSave fills result_ and
 * selectedRow_, which ChoosePageNameInManager hands on after mrOk.
 */
#include "shell/dialogs/page_manager.h"

#include <cstdio>
#include <cstring>

#include "foundation/windows/place_control.h"
#include "foundation/files/gbk_text.h"
#include "foundation/files/text_buffer.h"
#include "shell/dialogs/modal_showing.h"
#include "shell/dialogs/shell_box.h"

namespace {

constexpr char kDeleteText[] = "删除";
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;

bool SamePath(const char* a, const char* b) { return _stricmp(a, b) == 0; }

}  // namespace

TPageMngr::TPageMngr(TComponent* owner) : TForm(owner) {
  SetCaption("页面管理");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(320);
  SetClientHeight(280);
  Label1 = PlaceControl<TLabel>(this, this, 12, 15, 80, 16);
  Label1->SetCaption("页面名称:");
  Edit1 = PlaceControl<TXPEdit>(this, this, 96, 12, 200, 21);
  Edit1->SetMaxLength(kPageNameEditLength);
  Label2 = PlaceControl<TLabel>(this, this, 12, 44, 120, 16);
  Label2->SetCaption("已保存的页面:");
  ListBox1 = PlaceControl<TXPListBox>(this, this, 12, 62, 200, 170);
  ListBox1->OnClick = [this](TObject*) { ListBox1Click(); };
  XPButton1 = PlaceControl<TXPButton>(this, this, 224, 62, 72, 25);
  XPButton1->SetCaption("上移");
  XPButton1->OnClick = [this](TObject*) { MoveSelected(-1); };
  XPButton2 = PlaceControl<TXPButton>(this, this, 224, 96, 72, 25);
  XPButton2->SetCaption("下移");
  XPButton2->OnClick = [this](TObject*) { MoveSelected(1); };
  Button1 = PlaceControl<TXPButton>(this, this, 64, 244, 72, 25);
  Button1->SetCaption("确定");
  Button1->SetDefault(true);
  Button1->ModalResult = mrOk;
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2 = PlaceControl<TXPButton>(this, this, 224, 244, 72, 25);
  Button2->SetCaption("取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  for (int i = 0; i < gPageCount; ++i) ListBox1->Items()->Add(gPageIndex[i].name);
  Created();
}

void TPageMngr::SetManagementUse(const char* currentPagePath) {
  Button1->SetLeft(144);
  // This caption is also the mode switch: Button1Click compares against it to tell deleting from
  // saving.
  Button1->SetCaption(kDeleteText);
  Button1->SetDefault(false);
  // Without this the first deletion would close the dialog.
  Button1->ModalResult = mrNone;
  Button2->SetDefault(true);
  Button2->SetCaption("关闭");
  Edit1->SetEnabled(false);
  CopyTextToBuffer(currentPagePath ? currentPagePath : "", currentPath_, sizeof currentPath_);
}

void TPageMngr::SetSaveAsUse() {
  XPButton1->SetVisible(false);
  XPButton2->SetVisible(false);
}

void TPageMngr::Button1Click() {
  if (Button1->Caption() == kDeleteText) {
    DeleteSelected();
  } else {
    ChooseForSave();
  }
}

void TPageMngr::DeleteSelected() {
  const int row = ListBox1->ItemIndex();
  if (row < 0 || row >= gPageCount) return;
  // The page in use is recognised by its path, letter case aside, since its name need not be
  // unique.
  if (SamePath(gPageIndex[row].path, currentPath_)) {
    ShellBox("您不能删除当前正在使用的页面。  ", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  char question[160];
  std::snprintf(question, sizeof question, "确定删除页面 %s 吗？  ", gPageIndex[row].name);
  if (ShellBox(question, "确认", kQuestion) != IDYES) return;
  (void)DeleteFileA(gPageIndex[row].path);  // the index no longer names it: a file left is unused
  // Closes the gap: with 5 pages and row 1 deleted, 5 - 1 - 1 = 3 records move from rows 2 to 4
  // into 1 to 3. For the last row the size is zero.
  std::memmove(&gPageIndex[row], &gPageIndex[row + 1], sizeof(CPageData) * (gPageCount - row - 1));
  --gPageCount;
  // Clears the record that fell out of use, which still holds a copy of the last page.
  std::memset(&gPageIndex[gPageCount], 0, sizeof(CPageData));
  ListBox1->Items()->Delete(row);
  changed_ = 1;
}

void TPageMngr::RefuseName() {
  ModalResult = mrNone;
  Edit1->SetFocus();
}

void TPageMngr::ChooseForSave() {
  // The name is kept as the list shows it: without blanks at its ends.
  const AnsiString text = Edit1->Text().Trim();
  if (text != Edit1->Text()) Edit1->SetText(text);
  if (text.IsEmpty()) {
    ShellBox("请指定页面文件的名称。  ", "未命名", MB_OK | MB_ICONWARNING);
    RefuseName();
    return;
  }
  // The path must start out empty: an empty path is what tells the caller to create a new page
  // file.
  std::memset(&result_, 0, sizeof result_);
  const std::string_view typed(text.c_str(), text.Length());
  // The name is cut to fit its buffer, one byte being held back for the terminator.
  AnsiStringToBuffer(typed.substr(0, WholeCharactersLength(typed, sizeof result_.name - 1)), result_.name,
                     sizeof result_.name);
  const int row = ListBox1->ItemIndex();
  selectedRow_ = row >= 0 && row < gPageCount ? row : -1;
  if (selectedRow_ < 0) {
    ModalResult = mrOk;
    return;
  }
  const CPageData& chosen = gPageIndex[selectedRow_];
  char question[256];
  if (std::strcmp(result_.name, chosen.name) != 0) {
    std::snprintf(question, sizeof question, "点击“是”覆盖已有页面 %s ，点击“否”创建新页面文件。  ", chosen.name);
    // On No the path stays empty, though selectedRow_ still names the row. On Yes the typed name
    // goes with the old page's path.
    if (ShellBox(question, "确认", kQuestion) == IDYES) std::memcpy(result_.path, chosen.path, sizeof result_.path);
    ModalResult = mrOk;
    return;
  }
  std::snprintf(question, sizeof question, "确定要覆盖页面 %s 吗？  ", chosen.name);
  if (ShellBox(question, "确认", kQuestion) == IDYES) {
    // Same name, same page: the whole record is taken over, not just name and path.
    result_ = chosen;
    ModalResult = mrOk;
  } else {
    RefuseName();
  }
}

void TPageMngr::ListBox1Click() {
  const int row = ListBox1->ItemIndex();
  if (row < 0) return;
  Edit1->SetText(ListBox1->Items()->Strings(row));
  // In the management use the edit is disabled and cannot take the focus.
  if (Edit1->Enabled()) Edit1->SetFocus();
}

void TPageMngr::MoveSelected(int step) {
  const int row = ListBox1->ItemIndex();
  const int other = row + step;
  // Covers no selection (-1) as well as a step off either end of the list.
  if (row < 0 || row >= gPageCount || other < 0 || other >= gPageCount) return;
  const CPageData held = gPageIndex[row];
  gPageIndex[row] = gPageIndex[other];
  gPageIndex[other] = held;
  ListBox1->Items()->Put(row, gPageIndex[row].name);
  ListBox1->Items()->Put(other, gPageIndex[other].name);
  // The selection follows the page, so repeated clicks keep moving the same one.
  ListBox1->SetItemIndex(other);
  changed_ = 1;
}

void RunPageManager(const char* currentPagePath) {
  TPageMngr dialog(nullptr);
  dialog.SetManagementUse(currentPagePath);
  ShowModalFlagged(dialog);
  if (!dialog.Changed()) return;
  if (!SavePageIndex()) ShellBox("页面目录文件无法写入，页面目录的修改没有保存。  ", "错误", MB_OK | MB_ICONERROR);
  // The menu follows the index in memory, so it is rebuilt even when the file could not be
  // written.
  if (gRebuildPageMenu) gRebuildPageMenu(-1);
}

bool ChoosePageNameInManager(PageNameChoice& choice) {
  TPageMngr dialog(nullptr);
  dialog.SetSaveAsUse();
  if (ShowModalFlagged(dialog) != mrOk) return false;
  choice.page = dialog.Result();
  choice.row = dialog.SelectedRow();
  return true;
}
