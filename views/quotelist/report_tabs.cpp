// TReport: the block tabs and loading a block into the rows.
#include <algorithm>
#include <cstring>

#include "marketdata/blocks/block_group.h"
#include "shell/entry/block_catalogue.h"
#include "shell/dialogs/shell_box.h"
#include "shell/view/defaults.h"
#include "views/blocks/edt_blk.h"
#include "views/quotelist/hidden_codes.h"
#include "views/quotelist/report.h"

namespace {

// Two characters of two bytes each in GBK, hence the four bytes compared and cut.
constexpr char kMarketSuffix[] = "市场";
constexpr int kSuffixBytes = 4;

}  // namespace

// Reads at most kBlockNameSize - 1 bytes, which leaves room in out for the terminator. "上海市场" has
// 8 bytes and its last 4 match, so 4 are kept; a name made of the suffix alone gives an empty
// label.
void BlockTabLabel(const BLOCKINFO& block, char (&out)[kBlockNameSize]) {
  const size_t length = strnlen(block.name, kBlockNameSize - 1);
  size_t keep = length;
  if (length >= kSuffixBytes && std::memcmp(block.name + length - kSuffixBytes, kMarketSuffix, kSuffixBytes) == 0)
    keep = length - kSuffixBytes;
  std::memcpy(out, block.name, keep);
  out[keep] = 0;
}

int TReport::TabOfBlock(int blockId) const {
  for (int i = 0; i < TabCount; ++i)
    if (TabIds[i] == blockId) return i;
  return -1;
}

void TReport::AddTabText(int blockId) {
  char label[kBlockNameSize] = {};
  // A block that is not found still gets a tab, with an empty label, so that the tab strip and
  // TabIds stay in step index for index.
  if (const BLOCKINFO* block = gBlockGroup ? gBlockGroup->FindBlockById(blockId) : nullptr) BlockTabLabel(*block, label);
  Tabs->Tabs()->Add(label);
}

void TReport::SelectTab(int index) {
  if (index < 0 || index >= TabCount) return;
  // When the control already stands on this tab its index would not change, so the block is loaded
  // by calling TabsChange directly.
  if (Tabs->TabIndex() == index)
    TabsChange(index);
  else
    Tabs->SetTabIndex(index);
}

bool TReport::AppendBlockTab(int blockId) {
  if (TabCount >= kMaxBlockTabs) {
    ShellBox(kTooManyTabs, "提示", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  TabIds[TabCount++] = static_cast<WORD>(blockId);
  Attr.blockTabCount = static_cast<DWORD>(TabCount);
  std::memcpy(Attr.blockIds, TabIds, sizeof TabIds);
  AddTabText(blockId);
  // SelectTab refuses an index at or past TabCount, so the count, the id and the tab text must be
  // in place before this call.
  SelectTab(TabCount - 1);
  return true;
}

// Takes a tab out without loading another block. An index out of range is ignored, which lets
// CloseBlock pass on the -1 of TabOfBlock. If the removed tab is the active one, the caller must
// select another, as N3Click does.
void TReport::RemoveTab(int index) {
  if (index < 0 || index >= TabCount) return;
  // With 4 tabs, removing index 1 moves 4 - 1 - 1 = 2 ids down one place; removing the last tab
  // moves none.
  std::memmove(&TabIds[index], &TabIds[index + 1], sizeof(WORD) * (TabCount - index - 1));
  TabIds[--TabCount] = 0;
  Attr.blockTabCount = static_cast<DWORD>(TabCount);
  std::memcpy(Attr.blockIds, TabIds, sizeof TabIds);
  // The handler is detached while the strip and the indexes change, so that no block is loaded
  // from a half-updated state.
  auto change = std::move(Tabs->OnChange);
  Tabs->OnChange = nullptr;
  const int shown = Tabs->TabIndex();
  Tabs->Tabs()->Delete(index);
  // Tabs behind the removed one have moved down by one, so the browsed index and ActiveTab each
  // follow their own tab.
  if (shown > index) Tabs->SetTabIndex(shown - 1);
  if (ActiveTab > index) --ActiveTab;
  Tabs->OnChange = std::move(change);
}

void TReport::TabsChange(int index) {
  Tabs->SetSelectedColor(clBtnFace);
  ++RequestCounter;
  if (index < 0 || index >= TabCount) return;
  ActiveTab = index;
  Attr.currentBlock = TabIds[index];
  CurrentBlock = gBlockGroup ? gBlockGroup->FindBlockById(TabIds[index]) : nullptr;
  // The active tab and Attr.currentBlock have already changed here, but Rows and RowCount still
  // hold the former block when this returns.
  if (!CurrentBlock || !CurrentBlock->members) return;
  LayoutColumns();
  RowCount = std::min<int>(CurrentBlock->memberCount, kReportRows);
  for (int i = 0; i < RowCount; ++i) {
    const BLOCKMEMBER& member = CurrentBlock->members[i];
    Rows[i] = STKITEM{member.market, member.cls, member.instrument, member.order, 0, 0};
  }
  if (CurrentBlock->origin < kBlockUser) RowCount = RemoveHiddenRows(Rows.get(), RowCount, ReadHiddenCodes(CurrentBlock->name));
  // Looked up after the hidden rows are gone, so the row number fits the final list. An instrument
  // that is not in the block falls back to row 1.
  int found = FindRow(Attr.instrument);
  if (found < 1) found = 1;
  SetGridRows();
  DrawGrid1->SetCol(std::min(DrawGrid1->FixedCols(), DrawGrid1->ColCount() - 1));
  DrawGrid1->SetRow(found);
  DrawGrid1->SetTopRow(OneThirdTop(found));
  SetInstrumentFromRow();
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
  if (Loaded) {
    SortRows();
    PostRebuild();
  }
  DrawGrid1->Invalidate();
  if (DrawGrid1->HandleAllocated() && IsWindowVisible(DrawGrid1->Handle())) DrawGrid1->SetFocus();
}

void TReport::N1Click() {
  if (TabCount >= kMaxBlockTabs) {
    ShellBox(kTooManyTabs, "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  int blockId = -1;
  if (!ChooseBlock(this, kBlockUser, kBlockMarket, blockId) || blockId < 0) return;
  // A block that already has a tab is selected instead of being added a second time.
  const int tab = TabOfBlock(blockId);
  if (tab >= 0)
    SelectTab(tab);
  else
    AppendBlockTab(blockId);
}

void TReport::N3Click() {
  if (TabCount < 2) return;
  const int tab = TabOfBlock(static_cast<int>(Attr.currentBlock));
  if (tab < 0) return;
  // The left neighbour takes over, or the right one when the first tab closes. Its id is kept
  // because RemoveTab shifts indexes: after tab 0 is closed, the neighbour at 1 is found at 0.
  const int next = tab == 0 ? 1 : tab - 1;
  const WORD nextId = TabIds[next];
  RemoveTab(tab);
  SelectTab(TabOfBlock(nextId));
}

// A block that is not current only loses its tab, and a current one hands over to a neighbour
// through N3Click. The last tab is never just removed: it is replaced by the first system block,
// or by id 0 when none is found.
void TReport::CloseBlock(int blockId) {
  if (blockId != static_cast<int>(Attr.currentBlock)) {
    RemoveTab(TabOfBlock(blockId));
    return;
  }
  if (TabCount > 1) {
    N3Click();
    return;
  }
  const std::vector<std::string> names = SystemBlockNames();
  const BLOCKINFO* first = gBlockGroup && !names.empty() ? gBlockGroup->FindBlockByName(names.front().c_str()) : nullptr;
  const WORD id = first ? first->blockId : 0;
  // Clearing the strip must not reach the handler while TabCount and TabIds still describe the old
  // tab; SelectTab(0) loads the new block once all is set.
  auto change = std::move(Tabs->OnChange);
  Tabs->OnChange = nullptr;
  Tabs->Tabs()->Clear();
  Tabs->OnChange = std::move(change);
  TabCount = 0;
  TabIds[TabCount++] = id;
  Attr.blockTabCount = 1;
  std::memcpy(Attr.blockIds, TabIds, sizeof TabIds);
  AddTabText(id);
  SelectTab(0);
}
