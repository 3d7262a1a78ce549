// What the quote list states it shows (shell/view/statement.h): the block of
// its active tab against the block its rows came from, its rows against the
// block's members now (less the hidden codes), the row selected against the
// instrument its commands open, the selected row within the rows; and which
// navigation keys can move it (Up and Down step rows, wrapping; Left and Right
// browse the tabs).
#include <algorithm>
#include <memory>

#include "marketdata/blocks/blocks.h"
#include "shell/view/statement.h"
#include "views/quotelist/hidden_codes.h"
#include "views/quotelist/report.h"

namespace {

unsigned long long RowId(const STKITEM& row) { return (static_cast<unsigned long long>(row.market) << 16) | row.index; }

}  // namespace

ViewStatement TReport::StateWhatItShows() const {
  ViewStatement s;
  s.kind = Attr.kind;
  s.loaded = Loaded;
  s.actsOn = Attr.instrument;
  if (ActiveTab >= 0 && ActiveTab < TabCount) s.tab = TabIds[ActiveTab];
  if (CurrentBlock) s.dataTab = CurrentBlock->blockId;
  const int row = DrawGrid1->Row();
  if (row >= 1 && row <= RowCount) s.selected = STKPTR(Rows[row - 1].market, Rows[row - 1].cls, Rows[row - 1].index);
  // The rows as a set: their order is the sort's.
  std::vector<unsigned long long> shown;
  for (int i = 0; i < RowCount; ++i) shown.push_back(RowId(Rows[i]));
  std::sort(shown.begin(), shown.end());
  s.filledFrom = StateList(shown);
  if (CurrentBlock && CurrentBlock->members) {
    const int count = std::min<int>(CurrentBlock->memberCount, kReportRows);
    auto members = std::make_unique<STKITEM[]>(static_cast<size_t>(std::max(count, 1)));
    for (int i = 0; i < count; ++i) {
      const BLOCKMEMBER& m = CurrentBlock->members[i];
      members[i] = STKITEM{m.market, m.cls, m.instrument, m.order, 0, 0};
    }
    int kept = count;
    if (CurrentBlock->origin < kBlockUser) kept = RemoveHiddenRows(members.get(), count, ReadHiddenCodes(CurrentBlock->name));
    std::vector<unsigned long long> now;
    for (int i = 0; i < kept; ++i) now.push_back(RowId(members[i]));
    std::sort(now.begin(), now.end());
    s.sourceNewest = StateList(now);
  }
  s.cursor.what = "row";
  s.cursor.shown = RowCount > 0;
  s.cursor.at = row;
  s.cursor.first = 1;
  s.cursor.last = RowCount;
  const int browsed = Tabs->TabIndex();
  s.position = {row, DrawGrid1->TopRow(), browsed, ActiveTab, static_cast<long long>(Attr.instrument.Packed())};
  s.canMove[kMoveUp] = s.canMove[kMoveDown] = RowCount > 1;
  s.canMove[kMoveLeft] = browsed > 0;
  s.canMove[kMoveRight] = browsed >= 0 && browsed < TabCount - 1;
  return s;
}
