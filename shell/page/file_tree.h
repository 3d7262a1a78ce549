// A page's cell tree as a page file holds it, apart from any window: what
// the reader gives the page and the writer takes from it.
#pragma once

#include <memory>

#include "shell/page/cell_data.h"
#include "shell/page/file_format.h"
#include "shell/page/tree.h"

// Chart and F10 kinds keep navigation fields where other kinds keep block ids.
inline bool KeepsNavigation(int kind) {
  return kind == VIEW_KIND_TREND || kind == VIEW_KIND_KLINE || kind == VIEW_KIND_F10;
}

// One cell's view record and cell data.
struct PageLeaf {
  VIEW_ATTR_12 attr;
  MVCDATA_12 cell;
};

// A leaf holds a record (null: a blank cell that makes its own defaults); an
// inner node holds two children whose split kinds are left and right, or top
// and bottom.
struct PageFileNode {
  int split = kSplitLeft;
  float ratio = 1.0f;
  std::unique_ptr<PageLeaf> leaf;
  std::unique_ptr<PageFileNode> first;
  std::unique_ptr<PageFileNode> second;

  bool IsLeaf() const { return !first; }
};

struct PageFileContent {
  int version = 0;
  char name[kPageNameSize] = {};  // zero-terminated
  std::unique_ptr<PageFileNode> top;
};
