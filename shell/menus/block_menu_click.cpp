/*
 * Shows a block picked by its id in a quote list of the page. ShowBlockFromMenu passes the id to
 * ShowInList when the page has such a list, else to ReplaceActiveByList, which puts a new list in
 * the active cell. The tabs are kept in the view's Attr, which is changed before the view is told
 * by command.
 */
#include "shell/menus/block_menu_click.h"

#include <algorithm>

#include "marketdata/blocks/block_group.h"
#include "shell/entry/block_catalogue.h"
#include "shell/commands/executor.h"
#include "shell/page/multi_view_main.h"
#include "shell/dialogs/shell_box.h"
#include "shell/view/command.h"
#include "shell/view/defaults.h"

namespace {

// Ids are stored as WORD, so a larger one would be cut to a different block.
constexpr int kLargestBlockId = 0xFFFF;

void RunInView(TMultiViewChild& view, int command, LPARAM arg) {
  // A view that takes no commands is passed over silently.
  if (auto* target = dynamic_cast<ViewCommandTarget*>(&view)) target->RunViewCommand(command, arg);
}

void ShowInList(TMultiViewChild& list, int blockId) {
  list.Activate();
  VIEW_ATTR_12& attr = list.Attr;
  const DWORD count = std::min<DWORD>(attr.blockTabCount, kMaxBlockTabs);
  for (DWORD i = 0; i < count; ++i) {
    if (attr.blockIds[i] == blockId) {
      RunInView(list, kCmdSelectBlockTab, static_cast<LPARAM>(i));
      return;
    }
  }
  if (count >= kMaxBlockTabs) {
    ShellBox(kTooManyBlockTabs, "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // With 3 tabs open the id goes to slot 3, the count becomes 4 and tab 3 is selected.
  attr.blockIds[count] = static_cast<WORD>(blockId);
  attr.blockTabCount = count + 1;
  char text[kBlockNameSize] = {};
  if (const BLOCKINFO* block = gBlockGroup ? gBlockGroup->FindBlockById(blockId) : nullptr)
    BlockTabText(block->name, text);
  // The text lives in this function's buffer, so its address is good only during the call.
  RunInView(list, kCmdAppendBlockTab, reinterpret_cast<LPARAM>(text));
  RunInView(list, kCmdSelectBlockTab, static_cast<LPARAM>(count));
}

void ReplaceActiveByList(TMultiViewMain& page, int blockId) {
  TMultiViewChild* active = page.ActiveView();
  MVNODE* cell = active ? active->Cell() : nullptr;
  if (!cell) return;
  ViewRecord record;
  SetViewAttrDefaults(VIEW_KIND_REPORT, &record.attr);
  record.attr.blockTabCount = 1;
  record.attr.blockIds[0] = static_cast<WORD>(blockId);
  record.attr.currentBlock = static_cast<DWORD>(blockId);
  // The cell's own tab data is set to the same single block as the record, before the view is
  // replaced.
  MVCDATA_12& cellData = *active->CellData;
  cellData.blockTabCount = 1;
  cellData.currentBlock = 0;
  cellData.blockIds[0] = static_cast<WORD>(blockId);
  page.ReplaceView(*cell, record, false);
}

}  // namespace

void ShowBlockFromMenu(TMultiViewMain* page, int blockId) {
  if (!page || blockId < 0 || blockId > kLargestBlockId) return;
  if (TMultiViewChild* list = page->FindView(VIEW_KIND_REPORT, true)) {
    ShowInList(*list, blockId);
  } else {
    ReplaceActiveByList(*page, blockId);
  }
}
