// Opening a page from its file.
#include <cstring>
#include <memory>

#include "foundation/files/set_aside.h"
#include "shell/entry/market_page_lookups.h"
#include "shell/entry/user_files.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/file_names.h"
#include "shell/page/file_open.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"

namespace {

// The view of a leaf: of its record's kind with its cell data; a blank cell,
// which makes its own defaults, for a record of no kind in the view table.
TMultiViewChild* CreateLeafView(TMultiViewMain& page, const PageLeaf* leaf) {
  if (!leaf || !IsViewKind(leaf->attr.kind)) return CreateViewForKind(&page, nullptr, nullptr, nullptr);
  ViewRecord record;
  record.attr = leaf->attr;
  return CreateViewForKind(&page, &record, new MVCDATA_12(leaf->cell), nullptr);
}

// The page's node for the file's node, as the next child of `parent`, with
// its subtree and views. A view finds its cell in the tree, so the node is in
// place before its view is made.
void BuildNode(TMultiViewMain& page, const PageFileNode& source, MVNODE* parent) {
  auto* node = new MVNODE;
  node->parent = parent;
  node->split = source.split;
  node->ratio = source.ratio;
  (parent->first ? parent->second : parent->first) = node;
  PageTree::PlaceFromParent(*node);
  if (source.IsLeaf()) {
    node->view = CreateLeafView(page, source.leaf.get());
    return;
  }
  BuildNode(page, *source.first, node);
  BuildNode(page, *source.second, node);
}

}  // namespace

void TMultiViewMain::LoadPageFile(const char* path) {
  EndDrag();
  PageFileContent content;
  const PageFileStatus status = path ? ReadPageFile(path, MarketPageLookups(), content) : PageFileStatus::kMissing;
  // A page of the user's that the reader refuses is never opened as another
  // page, nor saved over: it is set aside, and the user told, before the
  // default page shows. The installation's pages are left alone.
  if (status == PageFileStatus::kDamaged && _strnicmp(path, gUserDir, std::strlen(gUserDir)) == 0)
    (void)SetFileAside(path);
  if (status == PageFileStatus::kRead) {
    pageFile_ = path;
    building_ = true;
    BuildNode(*this, *content.top, &tree_.root());
    building_ = false;
  } else {
    pageFile_ = kDefaultPageText;
    ViewRecord record;
    SetViewAttrDefaults(VIEW_KIND_REPORT, &record.attr);
    AddView(tree_.root(), record, 1.0f, kSplitLeft);
  }
  if (!views_.empty()) views_.front()->Activate();
}
