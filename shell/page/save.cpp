// Saving a page into its file or under a name the user chooses.
#include <cstring>
#include <memory>

#include "foundation/files/file_io.h"
#include "marketdata/custom_messages.h"
#include "marketdata/cache/replace_file.h"
#include "marketdata/not_saved_notice.h"
#include "shell/entry/market_page_lookups.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/file_names.h"
#include "shell/page/file_writer.h"

bool (*gChoosePageName)(PageNameChoice& choice) = nullptr;
void (*gRebuildPageMenu)(int selectedTag) = nullptr;

namespace {

constexpr char kNoRoomForPages[] = "页面文件的数目已经达到上限，无法创建新页面。  ";
constexpr char kSaveFailed[] = "页面文件无法写入，页面没有保存。  ";
constexpr char kIndexNotSaved[] = "页面目录文件无法写入，页面目录的修改没有保存。  ";

void Tell(const char* text, const char* caption) {
  MessageBoxA(gMainFrameWnd, text, caption, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

// The name an existing page file carries; empty for a new file or one that
// is no page file.
void StoredPageName(const char* path, char (&name)[kPageNameSize]) {
  std::memset(name, 0, sizeof name);
  const int file = FileOpen(path, "rb");
  if (file == -1) return;
  BYTE header[kPageNameAt + kPageNameSize];
  if (FileRead(file, header, sizeof header, 1) == sizeof header && PageFileVersion(header)) {
    std::memcpy(name, header + kPageNameAt, kPageNameSize);
    name[kPageNameSize - 1] = 0;
  }
  FileClose(file);
}

// The file's tree of the page's subtree; each view first stores its state.
std::unique_ptr<PageFileNode> FileNodeOf(TMultiViewMain& page, const MVNODE& node) {
  auto out = std::make_unique<PageFileNode>();
  out->split = node.split;
  out->ratio = node.ratio;
  if (node.first && node.second) {
    out->first = FileNodeOf(page, *node.first);
    out->second = FileNodeOf(page, *node.second);
  } else if (TMultiViewChild* view = node.view) {
    page.StoreViewState(view);
    out->leaf = std::make_unique<PageLeaf>();
    out->leaf->attr = view->Attr;
    if (view->CellData) out->leaf->cell = *view->CellData;
  }
  return out;
}

// The whole file is replaced, so a failed write leaves the old one whole.
bool WritePage(TMultiViewMain& page, const char* path, const char (&name)[kPageNameSize]) {
  MVNODE* top = page.Tree().top();
  if (!top) return false;
  const std::unique_ptr<PageFileNode> tree = FileNodeOf(page, *top);
  tree->split = kSplitLeft;
  tree->ratio = 1.0f;
  const std::vector<BYTE> bytes = BuildPageFile(name, *tree, MarketPageLookups());
  return ReplaceFileContents(path, bytes.data(), bytes.size());
}

}  // namespace

SavePageResult TMultiViewMain::SavePage(int type) {
  const AnsiString own = pageFile_;
  if (type != kSavePageAs && own.Length() > 0) {
    if (IsDefaultPage(own.c_str())) return SavePageResult::kCancelled;
    char name[kPageNameSize];
    StoredPageName(own.c_str(), name);
    if (WritePage(*this, own.c_str(), name)) return SavePageResult::kSaved;
    // The save a page makes on its own as it closes says so once a run; one the user asks for, each time.
    if (type == kSavePageIfOwnFile)
      TellOnceIfNotSaved(false, kSaveFailed);
    else
      Tell(kSaveFailed, "错误");
    return SavePageResult::kFailed;
  }
  if (type == kSavePageIfOwnFile || !gChoosePageName) return SavePageResult::kCancelled;

  PageNameChoice choice;
  gInModal = 1;
  const bool chosen = gChoosePageName(choice);
  gInModal = 0;
  if (!chosen) return SavePageResult::kCancelled;
  choice.page.name[kPageNameSize - 1] = 0;
  choice.page.path[kPagePathSize - 1] = 0;

  const bool newFile = choice.page.path[0] == 0;
  char path[kPagePathSize];
  int row = choice.row;
  if (newFile) {
    if (gPageCount >= kMaxPageRows || !FreeUserPagePath(path, sizeof path)) {
      Tell(kNoRoomForPages, "提示");
      return SavePageResult::kFailed;
    }
    row = gPageCount;
  } else {
    std::memcpy(path, choice.page.path, sizeof path);
  }
  // The page first: the index and the last page name only a file that exists.
  if (!WritePage(*this, path, choice.page.name)) {
    Tell(kSaveFailed, "错误");
    return SavePageResult::kFailed;
  }
  pageFile_ = path;
  if (newFile) {
    CPageData added{};
    std::memcpy(added.name, choice.page.name, sizeof added.name);
    std::memcpy(added.path, path, sizeof added.path);
    gPageIndex[gPageCount++] = added;
    if (!SavePageIndex()) Tell(kIndexNotSaved, "错误");
    TellOnceIfNotSaved(WriteLastPage(path), kLastPageNotSaved);
  }
  LoadPageIndex();
  if (gRebuildPageMenu) gRebuildPageMenu(row + 1);
  return SavePageResult::kSaved;
}
