// TReport: keys and mouse.
#include <algorithm>

#include "marketdata/custom_messages.h"
#include "shell/page/messages.h"
#include "shell/view/paging_flag.h"
#include "views/quotelist/column_schemes.h"
#include "views/quotelist/report.h"
#include "views/quotelist/row_paging.h"

namespace {

// Turns keys and mouse actions on the grid into tab changes, row selection, drags and column
// moves. A paging key works as a pair: key-down raises gPagingFlag and moves the selection, key-up
// lowers it and posts one rebuild, so holding the key does not rebuild at each step. Code that
// moves the tab or the row takes the control's event handler out first and puts it back
// afterwards, so its own change does not run it. GridTag carries the kind of press from
// button-down to the later mouse events.
constexpr WORD kKeyZ = 90;
constexpr TColor kBrowsingTabColor = clTeal;
constexpr int kTagNone = -1;
constexpr int kTagHeader = 0;
constexpr int kTagRow = 1;

bool PagingKey(WPARAM key) { return key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN; }

}  // namespace

// Left and Right only move the highlight, while Enter and End load the highlighted tab; true means
// the key is used up. The clamp stops at the ends: with five tabs and index 4, Right gives 5 and
// is held at 4. Enter on the active tab returns false, so the caller can go on to open the chart.
bool TReport::HandleTabKey(WORD key) {
  const int shown = Tabs->TabIndex();
  if (key == VK_LEFT || key == VK_RIGHT) {
    const int next = std::clamp(shown + (key == VK_RIGHT ? 1 : -1), 0, std::max(0, TabCount - 1));
    auto change = std::move(Tabs->OnChange);
    Tabs->OnChange = nullptr;
    Tabs->SetTabIndex(next);
    Tabs->OnChange = std::move(change);
    // The teal colour marks a tab that is highlighted but not loaded.
    Tabs->SetSelectedColor(next == ActiveTab ? clBtnFace : kBrowsingTabColor);
    return true;
  }
  if ((key == VK_RETURN || key == VK_END) && shown >= 0 && shown != ActiveTab) {
    TabsChange(shown);
    return true;
  }
  return false;
}

void TReport::DrawGrid1KeyDown(WORD& key, TShiftState shift) {
  // Enter and End load the browsed tab; any other key returns to the active one.
  const bool browsing = key == VK_RETURN || key == VK_END || key == VK_LEFT || key == VK_RIGHT;
  if (!browsing && Tabs->TabIndex() != ActiveTab && ActiveTab < TabCount) {
    auto change = std::move(Tabs->OnChange);
    Tabs->OnChange = nullptr;
    Tabs->SetTabIndex(ActiveTab);
    Tabs->OnChange = std::move(change);
    Tabs->SetSelectedColor(clBtnFace);
  }
  bool acted = true;
  // Tabs come before the chart: Enter opens the chart only when no other tab is being browsed.
  if (HandleTabKey(key)) {
    key = 0;
  } else if (key == VK_RETURN) {
    if (RowCount > 0 && DrawGrid1->Row() >= 1) OpenChart();
  } else if (key == kKeyZ && (shift & ssAlt)) {
    if (RowCount > 0) AddInstrumentToBlock(this, Attr.instrument.Packed());
  } else if (key == VK_ESCAPE) {
    PostToPage(WM_PAGE_BACK);
  } else if (PagingKey(key)) {
    // The move itself is made in DrawGrid1KeyDown2; here the key is only swallowed.
    key = 0;
  } else if (key == VK_DELETE) {
    N9Click();
  } else {
    acted = false;
  }
  if (acted) DrawGrid1->Invalidate();
}

// Finds the new top and row in one of three ways (single step, commodity jump, page), applies them
// with the scroll event detached, then repaints as little as it can.
void TReport::DrawGrid1KeyDown2(WPARAM key, bool& handled) {
  if (!PagingKey(key)) {
    handled = false;
    return;
  }
  gPagingFlag = true;
  const int left = DrawGrid1->LeftCol();
  const int oldTop = DrawGrid1->TopRow();
  const int oldRow = DrawGrid1->Row();
  const int gridRows = DrawGrid1->RowCount();
  const int visible = VisibleRows();
  auto topLeft = std::move(DrawGrid1->OnTopLeftChanged);
  DrawGrid1->OnTopLeftChanged = nullptr;
  int top = oldTop;
  int row = oldRow;
  const int sort = static_cast<int>(Attr.sortColumn);
  // The jump takes oldRow - 1 as an index into Rows, so the current row must hold an instrument.
  const bool commodity = (Attr.displayOptions & kOptionWheelInstrument) && BlockMarketType(CurrentBlock) == 2 &&
                         oldRow >= 1 && oldRow <= RowCount && (sort == 0 || sort == 1 || sort == 9);
  if (key == VK_UP || key == VK_DOWN) {
    row = StepRow(oldRow, key == VK_DOWN ? 1 : -1, gridRows);
  } else if (commodity) {
    const CommodityJump jump = JumpCommodity(Rows.get(), RowCount, oldRow - 1, key == VK_NEXT);
    // Jump indexes start at 0 and grid rows at 1, hence the + 1. If the whole group is already on
    // screen the view stays put; otherwise the target is centred. With 20 visible rows and target
    // 30, top becomes 1 + 30 - 10 = 21 and the row 31.
    const bool inside = jump.first + 1 >= oldTop && jump.last + 1 <= oldTop + visible - 1;
    if (!inside) top = 1 + std::max(0, jump.target - visible / 2);
    row = jump.target + 1;
  } else {
    const PageView to = PageRows({oldTop, oldRow}, visible, gridRows, key == VK_NEXT);
    top = to.top;
    row = to.current;
  }
  if (top != oldTop) DrawGrid1->SetTopRow(top);
  DrawGrid1->SetRow(row);
  if (DrawGrid1->TopRow() != top && top == oldTop) top = DrawGrid1->TopRow();
  SetInstrumentFromRow();
  DrawGrid1->SetLeftCol(left);
  UpdateVertScrollBar();
  DrawGrid1->OnTopLeftChanged = std::move(topLeft);
  // Without scrolling, only the old and new rows need painting. After a scroll the detached
  // handler is called by hand to bring the bars up to date; it posts no rebuild while gPagingFlag
  // is set.
  if (DrawGrid1->TopRow() == oldTop) {
    RepaintRow(oldRow, true);
    RepaintRow(DrawGrid1->Row(), true);
  } else {
    DrawGrid1->Invalidate();
    DrawGrid1TopLeftChanged();
    DrawGrid1->Update();
  }
  handled = true;
}

void TReport::DrawGrid1KeyUp2(WPARAM key, bool& handled) {
  if (!PagingKey(key)) {
    handled = false;
    return;
  }
  gPagingFlag = false;
  PostRebuild();
  handled = true;
}

// Selects a row without moving the columns sideways. Callers check the range first; a row that is
// already current is left alone.
void TReport::SelectQuietly(int row) {
  const int old = DrawGrid1->Row();
  if (row == old) return;
  const int left = DrawGrid1->LeftCol();
  const int top = DrawGrid1->TopRow();
  auto topLeft = std::move(DrawGrid1->OnTopLeftChanged);
  DrawGrid1->OnTopLeftChanged = nullptr;
  DrawGrid1->SetRow(row);
  DrawGrid1->SetLeftCol(left);
  DrawGrid1->OnTopLeftChanged = std::move(topLeft);
  SetInstrumentFromRow();
  RepaintRow(old, true);
  RepaintRow(row, true);
  // The handler was detached above, so it is run by hand, and only if the selection really
  // scrolled the grid.
  if (DrawGrid1->TopRow() != top || DrawGrid1->LeftCol() != left) DrawGrid1TopLeftChanged();
}

void TReport::DrawGrid1LButtonDown(int x, int y, bool& handled) {
  DrawGrid1->SetFocus();
  int col = -1, row = -1;
  DrawGrid1->MouseToCell(x, y, col, row);
  if (row == 0) {
    GridTag = kTagHeader;
    handled = false;
    return;
  }
  if (row >= 1 && col >= 0) {
    // Only a row that holds an instrument starts a drag; the empty row of an
    // empty block holds none.
    GridTag = row <= RowCount ? kTagRow : kTagNone;
    if (row <= RowCount) SelectQuietly(row);
    Activate();
    handled = true;
    return;
  }
  GridTag = kTagNone;
  handled = true;
}

// Only a press that began on the header goes on to the grid, which may have resized or moved a
// column, so the horizontal bar is worked out again. Other releases are swallowed.
void TReport::DrawGrid1LButtonUp(int, int, bool& handled) {
  if (GridTag != kTagHeader) {
    GridTag = kTagHeader;
    handled = true;
    return;
  }
  handled = false;
  UpdateHorzScrollBar();
  DrawGrid1->Invalidate();
}

void TReport::DrawGrid1RButtonDown(int x, int y, bool& handled) {
  int col = -1, row = -1;
  DrawGrid1->MouseToCell(x, y, col, row);
  if (row >= 1 && row <= RowCount) SelectQuietly(row);
  Activate();
  handled = false;
}

void TReport::DrawGrid1ColumnMoved(int from, int to) {
  // Both positions index Attr.columnIds, so they are checked against the columns in use and the
  // size of the array.
  const int count = static_cast<int>(std::min<DWORD>(Attr.columnCount, kMaxColumns));
  if (from >= 0 && from < count && to >= 0 && to < count && from != to) {
    // The scheme is every list's of its blocks: the column this list shows
    // moves there, and each of those lists shows the scheme as it now is.
    const int scheme = SchemeForBlock(CurrentBlock);
    MoveSchemeColumn(scheme, Attr.columnIds[from], from, to);
    LayOutListsOfScheme(Page, scheme);
  }
  DrawGrid1->Invalidate();
  UpdateHorzScrollBar();
}
