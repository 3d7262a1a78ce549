// TReport: local sorts, server rankings and their answers.
#include <algorithm>
#include <cstring>

#include "feed/link/normal_clnt.h"
#include "feed/requests/request_operations.h"
#include "foundation/containers/guarded_heap.h"
#include "views/quotelist/hidden_codes.h"
#include "views/quotelist/ranking_file.h"
#include "views/quotelist/report.h"

namespace {

// Field numbers from 30 up are ignored by the header double click: 29 passes this test, while 30
// returns before the sort state changes.
constexpr int kFirstUnsortableTitle = 30;

}  // namespace

// Puts the selection back on Attr.instrument after the rows have moved. When FindRow gives no data
// row, the top and the selection both go to row 1. The saved top in Attr.periodN is used only from
// n - VisibleRows() (at least 1) up to the one-third top: for row 30 with 20 visible rows, 9 is
// too small and 10 is the lower limit.
void TReport::SelectAfterSort(bool keepSavedTop) {
  const int n = FindRow(Attr.instrument);
  if (n < 1) {
    DrawGrid1->SetTopRow(1);
    DrawGrid1->SetRow(1);
    return;
  }
  int top = OneThirdTop(n);
  const int saved = Attr.periodN;
  if (keepSavedTop && saved >= std::max(n - VisibleRows(), 1) && saved <= top) top = saved;
  DrawGrid1->SetTopRow(top);
  DrawGrid1->SetRow(n);
}

// Fields 0, 1 and 9 are sorted here at once. Other sortable fields are only requested, and the
// rows keep their order until ReadRankingFile applies an answer.
void TReport::SortRows() {
  const int s = static_cast<int>(Attr.sortColumn);
  const int rows = DrawGrid1->RowCount() - 1;
  if (s == 0 || s == 1 || s == 9) {
    const int count = std::min(rows, RowCount);
    if (s == 0)
      SortRowsByCode(this, Rows.get(), count, Direction);
    else
      SortRowsByName(this, Rows.get(), count, Direction);
    if (GoToTop) {
      DrawGrid1->SetTopRow(1);
      DrawGrid1->SetRow(1);
      if (s == 0 || Tabs->TabIndex() >= 0) GoToTop = false;
    } else {
      SelectAfterSort(s == 0);
    }
    SetInstrumentFromRow();
    return;
  }
  if (IsUnsortedField(s)) return;
  SortRequested(s);
}

// Returns false when there is no client or no block with members. Blocks with an origin up to
// kBlockClass are named by id alone; others send one key per member, cut at kMaxKeysPerList, so
// members past that limit are not in the request.
bool TReport::SortRequested(int field) {
  if (!gNormalClnt || !CurrentBlock || !CurrentBlock->members || CurrentBlock->memberCount == 0) return false;
  if (CurrentBlock->origin <= kBlockClass)
    return RequestSortData(static_cast<DWORD>(RequestCounter), static_cast<DWORD>(field), CurrentBlock->blockId,
                           nullptr, RequestTag, 0);
  const int count = std::min<int>(CurrentBlock->memberCount, kMaxKeysPerList);
  auto* keys = static_cast<STKMS*>(MemAlloc(sizeof(STKMS) * count));
  if (!keys) return false;
  for (int i = 0; i < count; ++i) keys[i] = STKMS{CurrentBlock->members[i].market, CurrentBlock->members[i].instrument};
  return RequestSortData(static_cast<DWORD>(RequestCounter), static_cast<DWORD>(field), count, keys, RequestTag, 0);
}

void TReport::ReadRankingFile(const char* path) {
  if (!CurrentBlock || !CurrentBlock->members || CurrentBlock->memberCount == 0) return;
  const int field = static_cast<int>(Attr.sortColumn);
  const int count = std::min<int>(CurrentBlock->memberCount, kReportRows);
  // The answer is read against this copy of the full member list, so a failed read leaves Rows and
  // RowCount as they were.
  std::unique_ptr<STKITEM[]> fresh = std::make_unique<STKITEM[]>(count);
  for (int i = 0; i < count; ++i) {
    const BLOCKMEMBER& member = CurrentBlock->members[i];
    fresh[i] = STKITEM{member.market, member.cls, member.instrument, member.order, 0, 0};
  }
  if (RankingRecordSize(field) == 0) return;
  if (ReadRankingKeys(path, field, Direction, fresh.get(), count, Keys.get())) {
    std::memcpy(Rows.get(), fresh.get(), sizeof(STKITEM) * count);
    RowCount = count;
    SortRowsByKey(this, Rows.get(), Keys.get(), RowCount, Direction);
    // Keys runs parallel to the full member list, so hidden rows go only after the sort. Removing
    // them earlier would pair the remaining rows with the wrong keys.
    if (CurrentBlock->origin < kBlockUser)
      RowCount = RemoveHiddenRows(Rows.get(), RowCount, ReadHiddenCodes(CurrentBlock->name));
    SetGridRows();
    if (GoToTop) {
      DrawGrid1->SetTopRow(1);
      DrawGrid1->SetRow(1);
      GoToTop = false;
    } else {
      SelectAfterSort(false);
    }
    SetInstrumentFromRow();
    UpdateVertScrollBar();
    DrawGrid1->Invalidate();
    PostRebuild();
  }
  if (DrawGrid1->HandleAllocated() && IsWindowVisible(DrawGrid1->Handle())) DrawGrid1->SetFocus();
}

void TReport::DrawGrid1DblClick() {
  POINT p;
  GetCursorPos(&p);
  ::ScreenToClient(DrawGrid1->Handle(), &p);
  int col = -1, row = -1;
  DrawGrid1->MouseToCell(p.x, p.y, col, row);
  if (row == 0 && col >= 0 && col < kMaxColumns) {
    const int field = Attr.columnIds[col];
    if (field >= kFirstUnsortableTitle || Tabs->TabIndex() < 0) return;
    GoToTop = true;
    if (static_cast<DWORD>(field) == Attr.sortColumn)
      Direction = !Direction;
    else
      Attr.sortColumn = static_cast<DWORD>(field);
    // Raised before SortRows so that a request made there carries the new number.
    ++RequestCounter;
    SortRows();
    // A requested ranking repaints when ReadRankingFile applies it; a local sort has to repaint
    // here.
    if (IsLocalSortField(field) || !gNormalClnt) DrawGrid1->Invalidate();
    return;
  }
  if (row >= 1 && RowCount > 0) OpenChart();
}
