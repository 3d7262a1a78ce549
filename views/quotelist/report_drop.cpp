// The quote list as the source and the target of instrument drags.
#include <cstdio>

#include "marketdata/blocks/block_group.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "shell/entry/block_catalogue.h"
#include "shell/frame/main_frame.h"
#include "views/dragdrop/block_drop.h"
#include "views/dragdrop/drag_objects.h"
#include "views/quotelist/report.h"

namespace {

constexpr int kNotifyBlockChanged = 10;
constexpr int kTagDragDone = 0;
constexpr int kTagRow = 1;

}  // namespace

void TReport::RegisterDropTarget() {
  if (dropTarget_) return;
  dropTarget_ = new CReportViewDropTarget(Handle());
  if (RegisterDragDrop(DrawGrid1->Handle(), dropTarget_) != S_OK) {
    dropTarget_->Release();
    dropTarget_ = nullptr;
  }
}

void TReport::RevokeDropTarget() {
  if (!dropTarget_) return;
  if (DrawGrid1->HandleAllocated()) RevokeDragDrop(DrawGrid1->Handle());
  dropTarget_->Release();
  dropTarget_ = nullptr;
}

void TReport::DrawGrid1MouseMove(TShiftState shift) {
  if (GridTag != kTagRow || !(shift & ssLeft)) return;
  const TMarketData* market = MarketAt(Attr.instrument.market);
  if (!market || Attr.instrument.index >= market->count) return;
  char text[kDropFileBytes];
  std::snprintf(text, sizeof text, "%s,%s", market->description.directory, market->names[Attr.instrument.index].code);
  GridTag = kTagDragDone;
  DragInstrumentText(text);
}

int TReport::DropTargetIndex(int row, bool member) const {
  const BLOCKINFO& block = *CurrentBlock;
  // The list shows the block's order backwards after a second double click
  // on its order column: rows below the list then mean the block's front.
  const bool backwards = Attr.sortColumn == 0 && !Direction;
  if (row < 1 || row > RowCount) return backwards ? 0 : -1;
  const STKITEM& shown = Rows[row - 1];
  const int index = BlockMemberIndex(block, shown.market, shown.index);
  if (index < 0) return -1;
  // A new member goes before the shown one in the block, so after it in a
  // backwards list; one inserted behind the shown one lands on its row then.
  return backwards && !member ? index + 1 : index;
}

int TReport::DropInstrument(UINT number, int x, int y) {
  char marketName[kDropTextSize], code[kDropTextSize];
  const bool read = ReadDropFile(number, marketName, code);
  TMarketData* market = read ? FindMarketByName(marketName) : nullptr;
  const STKNAME* name = market ? market->FindInstrument(code) : nullptr;
  if (!name || !CurrentBlock || !gBlockGroup) return -1;
  POINT at{x, y};
  ::ScreenToClient(DrawGrid1->Handle(), &at);
  int col = -1, row = -1;
  DrawGrid1->MouseToCell(at.x, at.y, col, row);
  const STKPTR dropped(name->market, name->cls, name->index);
  const bool member = BlockMemberIndex(*CurrentBlock, name->market, name->index) >= 0;
  const int target = DropTargetIndex(row, member);
  const BLOCKINFO* block = CurrentBlock;
  const DropPlacement placed = PlaceDroppedInstrument(*CurrentBlock, name->market, name->cls, name->index, target);
  switch (placed.outcome) {
    case DropOutcome::kRefusedSilently:
      return -1;
    case DropOutcome::kRefusedFull:
    case DropOutcome::kRefusedSystem:
      MessageBoxA(Handle(), placed.outcome == DropOutcome::kRefusedFull ? kUserBlockFull : kSystemBlockRefused, "错误",
                  MB_OK | MB_ICONERROR | MB_TOPMOST);
      return -1;
    case DropOutcome::kSelected:
      break;
    case DropOutcome::kMoved:
    case DropOutcome::kInserted:
      (void)gBlockGroup->SaveUserBlocks();  // tells the user itself; the blocks stay changed in memory
      GoToTop = false;
      // The reload re-sorts the rows and selects the list's instrument: the
      // dropped one, wherever its row is now.
      Attr.instrument = dropped;
      if (gMainFrame)
        gMainFrame->NotifyViews(kNotifyBlockChanged, dropped.Packed(), block->blockId, 0);
      else
        Notify(kNotifyBlockChanged, 0, block->blockId, 0);
      break;
  }
  const int shownAt = FindRow(dropped);
  if (shownAt >= 1) SelectQuietly(shownAt);
  DrawGrid1->Repaint();
  SetInstrumentFromRow();
  return 0;
}
