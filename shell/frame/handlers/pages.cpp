// The frame's page handling: the page menu built from the page index, and
// opening, creating, saving and stepping through pages.
#include <cstdio>
#include <cstring>

#include "formula/language/gbk_cut.h"
#include "marketdata/not_saved_notice.h"
#include "shell/frame/bars/status_bar.h"
#include "shell/frame/main_frame.h"
#include "shell/menus/menu_bar.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/file_names.h"
#include "shell/page/index.h"
#include "shell/page/stepping.h"
#include "shell/dialogs/shell_box.h"

namespace {

constexpr char kDefaultName[] = "Default";
constexpr char kAskSave[] = "是否保存当前页面？  ";
constexpr char kBlankView[] = "请先指定空白窗口的内容。  ";
constexpr char kPageMissing[] = "指定的页面不存在。  ";
constexpr size_t kPageTitleBytes = 28;

bool HasBlankView(TMultiViewMain* page) {
  for (TMultiViewChild* view : page->Views())
    if (view->Attr.kind == VIEW_KIND_NONE) return true;
  return false;
}

}  // namespace

void TMFrame::BuildPageMenu(int selectedTag) {
  if (menuBar_ && menuBar_->HoldRebuild([this, selectedTag] { BuildPageMenu(selectedTag); })) return;
  TMenuItem* popup = statusPanels_ ? statusPanels_->PopupMenu2->Items() : nullptr;
  ImportPageMenu->Clear();
  if (popup) popup->Clear();
  if (selectedTag == -1) selectedTag = LastPageRow();
  // A page whose file could not be read opened as the default page.
  if (selectedTag > 0 && page_ && IsDefaultPage(page_->PageFile().c_str())) selectedTag = 0;
  // A page's name is shown as it was typed; only the fixed items use the
  // menus' notation.
  auto add = [this](TMenuItem* parent, const char* caption, int tag, bool checked, bool named = true) {
    auto* item = new TMenuItem(this);
    if (named)
      item->SetTextCaption(caption);
    else
      item->SetCaption(caption);
    item->Tag = tag;
    item->SetChecked(checked);
    if (tag >= 0) item->OnClick = [this, item](TObject*) { OpenPageClick(item); };
    parent->Add(item);
  };
  for (TMenuItem* parent : {ImportPageMenu, popup}) {
    if (!parent) continue;
    add(parent, "默认页面(&D)", 0, selectedTag == 0, false);
    add(parent, "-", -1, false, false);
  }
  if (selectedTag == 0) SetPageTitle("▲ 默认页面");
  for (int i = 0; i < gPageCount; ++i) {
    if (!gPageIndex[i].path[0]) continue;
    for (TMenuItem* parent : {ImportPageMenu, popup})
      if (parent) add(parent, gPageIndex[i].name, i + 1, selectedTag == i + 1);
    if (selectedTag == i + 1) {
      // At most 28 bytes of the name, never half a character.
      const char* name = gPageIndex[i].name;
      const size_t shown = GbkPrefixLength(name, strnlen(name, sizeof gPageIndex[i].name), kPageTitleBytes);
      char title[sizeof pageTitle_];
      std::snprintf(title, sizeof title, "▲%.*s", static_cast<int>(shown), name);
      SetPageTitle(title);
    }
  }
}

// False when the user asked to save the page and it was not saved (a blank
// cell, a cancelled name, a failed write): the page stays open.
bool TMFrame::SaveCurrentFirst() {
  if (!page_ || !page_->PageFile().IsEmpty()) return true;
  if (ShellBox(kAskSave, "确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return true;
  if (HasBlankView(page_)) {
    ShellBox(kBlankView, "提示", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  return page_->SavePage(kSavePage) == SavePageResult::kSaved;
}

void TMFrame::ReplacePage(int mode, const char* path) {
  TMultiViewMain* old = page_;
  page_ = new TMultiViewMain(this, mode, path);
  if (old) {
    old->Perform(WM_CLOSE, 0, 0);
    delete old;
  }
  page_->FormCreate();
  page_->Show();
  page_->LayoutAll();
}

void TMFrame::NewPage(int mode) {
  if (!SaveCurrentFirst()) return;
  ReplacePage(mode, nullptr);
  BuildPageMenu(mode == kPageNew ? -2 : -1);
}

void TMFrame::OpenPageClick(TMenuItem* item) {
  const int tag = item ? item->Tag : wizardPage_;
  if (!SaveCurrentFirst()) return;
  const char* path = nullptr;
  if (tag > 0) {
    if (tag > gPageCount) return;
    char name[kPageNameSize];
    if (CheckPageFile(gPageIndex[tag - 1].path, name) != PageFileCheck::kValid) {
      // The menu is made again from the index as it is now: rows without a
      // file have no item, so an item's position need not be its tag + 1.
      LoadPageIndex();
      BuildPageMenu(-1);
      ShellBox(kPageMissing, "提示", MB_OK | MB_ICONERROR);
      return;
    }
    path = gPageIndex[tag - 1].path;
  }
  const std::string file = path ? path : "";
  ReplacePage(path ? kPageOpenFile : kPageDefault, path ? file.c_str() : nullptr);
  BuildPageMenu(tag);
  TellOnceIfNotSaved(WriteLastPage(path ? page_->PageFile().c_str() : kDefaultName), kLastPageNotSaved);
}

void TMFrame::SavePageClick(bool as) {
  if (!page_) return;
  if (HasBlankView(page_)) {
    ShellBox(kBlankView, "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  const bool isDefault = IsDefaultPage(page_->PageFile().c_str()) ||
                         _stricmp(page_->PageFile().c_str(), kDefaultName) == 0;
  (void)page_->SavePage(as || isDefault ? kSavePageAs : kSavePage);  // tells the user of a failure itself
}

void TMFrame::StepPage(bool backward) {
  if (gPageCount <= 0) return;
  int n = -1;
  const char* open = page_ ? page_->PageFile().c_str() : "";
  for (int i = 0; open[0] && i < gPageCount; ++i)
    if (_stricmp(gPageIndex[i].path, open) == 0) n = i;
  wizardPage_ = StepPageTag(n, gPageCount, backward);
  ToolBar1->Repaint();
  OpenPageClick(nullptr);
}
