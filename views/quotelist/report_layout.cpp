// TReport: columns from the scheme, rows on screen, the scroll bars and the
// hook that lets a drag of the vertical bar rebuild the subscription once.
#include <algorithm>
#include <cstring>
#include <map>

#include "marketdata/custom_messages.h"
#include "shell/page/views.h"
#include "shell/view/paging_flag.h"
#include "shell/view/quote_fields.h"
#include "views/quotelist/column_schemes.h"
#include "views/quotelist/column_titles.h"
#include "views/quotelist/report.h"

namespace {

// Sizes the columns from the scheme, maps grid rows to instruments and keeps two separate scroll
// bars in step with the grid. Control runs both ways: the scroll handlers set TopRow or LeftCol
// from a bar, and the update methods turn the grid's position back into pixels for the bars. A
// scroll posts a rebuild of the subscription unless gPagingFlag is set; then the end of the drag
// or the release of the key asks for it.
constexpr int kCellPadding = 6;
constexpr int kFontName = 0;
constexpr int kFontNumber = 1;
constexpr int kFontTitle = 2;
constexpr int kNameField = 1;

// Scroll bar window -> its own window procedure.
std::map<HWND, WNDPROC>& HookMap() {
  // The hook procedure is a plain function that receives a window and no object, so the original
  // procedures are looked up by window here.
  static std::map<HWND, WNDPROC> map;
  return map;
}

// A standard scroll bar follows the mouse in its own message loop, so the end of a drag is taken
// from the loss of capture, not from a button-up. lParam is the window gaining the capture; if
// that is the bar itself, the drag goes on.
LRESULT CALLBACK ScrollBarHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    gPagingFlag = true;
  } else if (message == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lParam) != window) {
    gPagingFlag = false;
    if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
  }
  const auto it = HookMap().find(window);
  return it == HookMap().end() ? 0 : CallWindowProcA(it->second, window, message, wParam, lParam);
}

SIZE Extent(HDC dc, HFONT font, const char* text) {
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  return size;
}

}  // namespace

// Call once per bar window: a second call would store the hook as its own predecessor, and
// CallWindowProcA would recurse without end.
void TReport::HookScrollBar() {
  HWND bar = ScrollBar2->Handle();
  const auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ScrollBarHookProc)));
  HookMap()[bar] = previous;
}

// Does nothing for a bar that was not hooked or is already unhooked. The original procedure goes
// back before the entry is erased, because the hook answers 0 for a window it cannot find.
void TReport::UnhookScrollBar() {
  if (!ScrollBar2 || !ScrollBar2->HandleAllocated()) return;
  HWND bar = ScrollBar2->Handle();
  const auto it = HookMap().find(bar);
  if (it == HookMap().end()) return;
  SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second));
  HookMap().erase(it);
}

void TReport::LayoutColumns() {
  TABLEDEFS* tables = ColumnTables();
  if (!tables || !DrawGrid1) return;
  HDC dc = DrawGrid1->Canvas()->Handle();
  const SIZE titleChar = Extent(dc, Fonts[kFontTitle], "字");
  const SIZE nameChar = Extent(dc, Fonts[kFontName], "字");
  const SIZE digit = Extent(dc, Fonts[kFontNumber], "8");
  // Names mix characters and digits; where the font's digits are wider than
  // half a character the name column still holds `width` of its widest digit
  // (in a proportional face "4" can be wider than "8").
  LONG nameDigit = 0;
  for (const char* d : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
    nameDigit = std::max(nameDigit, Extent(dc, Fonts[kFontName], d).cx);
  const int s = SchemeForBlock(CurrentBlock);
  const int count = std::clamp(tables->count[s], 0, kSchemeColumns);
  Attr.columnCount = static_cast<DWORD>(count);
  // The fixed columns are dropped first and set again at the end, so an old fixed count cannot
  // clash with a smaller column count.
  DrawGrid1->SetFixedCols(0);
  DrawGrid1->SetColCount(std::max(count, 1));
  for (int j = 0; j < count; ++j) {
    // The column keeps a byte: an id past the fields must not wrap onto one.
    const int id = SchemeField(s, j);
    Attr.columnIds[j] = static_cast<BYTE>(id);
    // Scheme widths count digits, and a character counts as two. For the name column with width 8,
    // characters of 16 pixels and digits of 9, the choice is max(4 * 16, 8 * 9) = 72.
    const int width = std::clamp(tables->width[s][j], kColumnWidthMin, kColumnWidthMax);
    const int data =
        id == kNameField ? std::max<int>((width + 1) / 2 * nameChar.cx, width * nameDigit) : width * digit.cx;
    // Title length is in bytes: 4 bytes give (4 + 3) / 2 = 3 character widths, one more than two
    // double-byte characters need, as the header may add a sort mark.
    const int title = (static_cast<int>(std::strlen(SchemeColumnTitle(id, s))) + 3) / 2 * titleChar.cx;
    DrawGrid1->SetColWidths(j, std::max(data, title) + kCellPadding);
  }
  Attr.sortColumn = static_cast<DWORD>(std::max(tables->sortColumn[s], 0));
  // At least one column stays scrollable: with 5 columns a stored 9 becomes 4, and with one column
  // the result is 0.
  Attr.fixedColumns = count > 0 ? std::clamp(tables->fixed[s], 0, count - 1) : 0;
  DrawGrid1->SetFixedCols(Attr.fixedColumns);
  DrawGrid1->SetDefaultRowHeight(std::max({titleChar.cy, nameChar.cy, digit.cy}) + kCellPadding);
}

// A negative scheme means every list on the page; otherwise only lists whose block uses that
// scheme are laid out again.
void LayOutListsOfScheme(TMultiViewMain* page, int scheme) {
  ForPageViews(page, [scheme](TMultiViewChild& view) {
    auto* list = dynamic_cast<TReport*>(&view);
    if (!list || (scheme >= 0 && SchemeForBlock(list->CurrentBlock) != scheme)) return;
    // LayoutColumns overwrites the sort column with the scheme's, so the list's own is saved first
    // and passed to KeepSortColumn.
    const DWORD sort = list->Attr.sortColumn;
    list->LayoutColumns();
    list->KeepSortColumn(sort);
    list->UpdateHorzScrollBar();
    list->DrawGrid1->Invalidate();
  });
}

// Never less than 1, so paging moves at least one row even in a very low grid.
int TReport::VisibleRows() const { return std::max(1, DrawGrid1->VisibleRowCount()); }

// Gives the top row that puts row n a third of the way down, without leaving blank space at the
// end. With 100 rows and 30 visible, n = 50 gives 40, n = 5 gives 1, and n = 98 gives 88, pulled
// back to 71 so that rows 71 to 100 show.
int TReport::OneThirdTop(int n) const {
  const int visible = VisibleRows();
  if (RowCount <= visible) return 1;
  int top = n - visible / 3;
  if (top < 1) top = 1;
  if (top + visible > RowCount) top = RowCount - visible + 1;
  return top;
}

// One row for the titles plus the data; an empty list keeps one blank row below the header.
void TReport::SetGridRows() { DrawGrid1->SetRowCount(std::max(RowCount + 1, 2)); }

// Returns the grid row, counted from 1, or 0 when the instrument is not listed. Only market and
// index are compared, not cls.
int TReport::FindRow(const STKPTR& instrument) const {
  for (int i = 0; i < RowCount; ++i)
    if (Rows[i].market == instrument.market && Rows[i].index == instrument.index) return i + 1;
  return 0;
}

void TReport::SetInstrumentFromRow() { SetInstrumentFromRow(DrawGrid1->Row()); }

// A row without an instrument leaves the current instrument unchanged.
void TReport::SetInstrumentFromRow(int row) {
  if (row >= 1 && row <= RowCount) Attr.instrument = STKPTR(Rows[row - 1].market, Rows[row - 1].cls, Rows[row - 1].index);
}

void TReport::RepaintRow(int row, bool onlyIfVisible) {
  const int top = DrawGrid1->TopRow();
  // One row past the fully visible ones is let through, since it may show in part at the bottom.
  if (onlyIfVisible && (row < top || row > top + VisibleRows())) return;
  if (!DrawGrid1->HandleAllocated() || row < 1 || row >= DrawGrid1->RowCount() || row < top) return;
  // The row's band alone is painted again, at once, through the grid's own
  // painting (which hands the cells to DrawGrid1DrawCell).
  const int height = DrawGrid1->DefaultRowHeight();
  // The + 1 skips the header: with top 5, row 7 and height 20 the band starts at 60. This relies
  // on all rows having the default height.
  const int y = (row - top + 1) * height;
  const RECT band{0, y, DrawGrid1->ClientWidth(), y + height};
  InvalidateRect(DrawGrid1->Handle(), &band, FALSE);
  UpdateWindow(DrawGrid1->Handle());
}

void TReport::RepaintFastChangeColumn() {
  if (!DrawGrid1->HandleAllocated()) return;
  const int top = DrawGrid1->TopRow();
  const int last = std::min(top + VisibleRows(), RowCount);
  if (last < top) return;
  bool any = false;
  for (int c = 0; c < DrawGrid1->ColCount() && c < kMaxColumns; ++c) {
    if (Attr.columnIds[c] != kFastChangeField) continue;
    const TRect first = DrawGrid1->CellRect(c, top);
    if (first.Right <= first.Left) continue;  // scrolled out at the side
    const TRect end = DrawGrid1->CellRect(c, last);
    // The strip keeps at least the first cell's height, even if the last row's rectangle ends
    // higher.
    const RECT strip{first.Left, first.Top, first.Right, std::max(end.Bottom, first.Bottom)};
    InvalidateRect(DrawGrid1->Handle(), &strip, FALSE);
    any = true;
  }
  if (any) UpdateWindow(DrawGrid1->Handle());
}

void TReport::FormResize() {
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
  // A taller or shorter grid shows other rows: the push list must follow.
  if (Loaded) PostRebuild();
}

void TReport::UpdateVertScrollBar() {
  if (!DrawGrid1 || !Panel2) return;
  const int height = DrawGrid1->DefaultRowHeight();
  const int gridRows = DrawGrid1->RowCount();
  int top = DrawGrid1->TopRow();
  // The header does not scroll, so its height is taken off the area.
  const int area = DrawGrid1->ClientHeight() - height;
  if (top > 1 && height > 0) {
    // Pulls the list down when blank space has opened below the last row. With area 200, height
    // 20, 21 grid rows and top 15, six rows use 120; the free 80 moves top to 11, and ten rows
    // fill the area.
    const int free = area - (gridRows - top) * height;
    if (free >= height) DrawGrid1->SetTopRow(top = std::max(1, top - free / height));
  }
  const int b = (gridRows - 1) * height;
  if (area > 0 && b > area && height > 0) {
    Panel2->SetVisible(true);
    const int c = area < b ? area / height * height : b;
    // The leftover of a partly shown row is added to the range so the thumb can reach the last
    // full page. With height 20, area 210 and 30 data rows, b = 600 and d = 10; the maximum 609
    // less the page allows position 400, which is top row 21.
    const int d = c ? area - c : area - height;
    ScrollBar2->SetParams((top - 1) * height, 0, d + b - 1);
    ScrollBar2->SetPageSize(area);
    ScrollBar2->LargeChange = area;
    ScrollBar2->SmallChange = height;
  } else {
    Panel2->SetVisible(false);
  }
}

void TReport::UpdateHorzScrollBar() {
  if (!DrawGrid1 || !Panel1) return;
  const int fixed = DrawGrid1->FixedCols();
  const int cols = DrawGrid1->ColCount();
  int fixedWidth = 0;
  for (int c = 0; c < fixed; ++c) fixedWidth += DrawGrid1->ColWidths(c);
  const int area = DrawGrid1->ClientWidth() - fixedWidth;
  auto shownFrom = [&](int left) {
    int used = 0;
    for (int c = left; c < cols; ++c) used += DrawGrid1->ColWidths(c);
    return used;
  };
  // Scrolls back left for as long as the column before would fit too, so a wider window leaves no
  // needless gap on the right.
  while (DrawGrid1->LeftCol() > fixed && shownFrom(DrawGrid1->LeftCol() - 1) <= area)
    DrawGrid1->SetLeftCol(DrawGrid1->LeftCol() - 1);
  int all = 0;
  for (int c = fixed; c < cols; ++c) all += DrawGrid1->ColWidths(c);
  if (area > 0 && all > area) {
    Panel1->SetVisible(true);
    int s = 0;
    // Adds up the whole columns that fit at the right end; the remainder extends the range as in
    // the vertical bar. Four columns of 60 in an area of 130 give s = 120 and b = 250, so the last
    // position is 120, the left edge of the third column.
    for (int c = cols - 1; c >= fixed && s + DrawGrid1->ColWidths(c) <= area; --c) s += DrawGrid1->ColWidths(c);
    int b = s ? area - s : area - DrawGrid1->ColWidths(cols - 1);
    b += all;
    int position = 0;
    for (int c = fixed; c < DrawGrid1->LeftCol(); ++c) position += DrawGrid1->ColWidths(c);
    ScrollBar1->SetParams(position, 0, b - 1);
    ScrollBar1->SetPageSize(area);
  } else {
    Panel1->SetVisible(false);
  }
}

void TReport::DrawGrid1TopLeftChanged() {
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
  if (!gPagingFlag) PostRebuild();
}

void TReport::ScrollBar1Scroll(TScrollCode code, int& position) {
  const int fixed = DrawGrid1->FixedCols();
  const int cols = DrawGrid1->ColCount();
  int left = DrawGrid1->LeftCol();
  // Codes after scTrack, such as the end-of-scroll notice, need no move.
  if (code > scTrack) return;
  if (code == scLineDown || code == scPageDown) {
    if (left + DrawGrid1->VisibleColCount() < cols) ++left;
  } else if (code == scLineUp || code == scPageUp) {
    if (left > fixed) --left;
  } else {
    int before = 0;
    left = cols - 1;
    for (int c = fixed; c < cols; ++c) {
      // Picks the column whose left edge is nearest to the thumb. With widths of 60, position 70
      // fails 30 >= 70, passes 90 >= 70 and gives the second column.
      if (before + DrawGrid1->ColWidths(c) / 2 >= position) {
        left = c;
        break;
      }
      before += DrawGrid1->ColWidths(c);
    }
  }
  DrawGrid1->SetLeftCol(left);
  // During tracking the position is not snapped, so the thumb stays with the mouse; other moves
  // align it to a column edge.
  if (code == scTrack) return;
  int at = 0;
  for (int c = fixed; c < DrawGrid1->LeftCol(); ++c) at += DrawGrid1->ColWidths(c);
  position = at;
  DrawGrid1->SetFocus();
  Activate();
}

void TReport::ScrollBar2Scroll(TScrollCode code, int& position) {
  if (code > scTrack) return;
  const int height = std::max(1, DrawGrid1->DefaultRowHeight());
  const int visible = VisibleRows();
  const int gridRows = DrawGrid1->RowCount();
  int top = DrawGrid1->TopRow();
  switch (code) {
    case scLineUp: if (top > 1) --top; break;
    case scLineDown: if (top + visible < gridRows) ++top; break;
    case scPageUp: top = std::max(top - visible, 1); break;
    // The limit is the top row of the last full page: 31 grid rows with 10 visible stop at 21.
    case scPageDown: top = std::max(1, std::min(top + visible, gridRows - visible)); break;
    // Rounds the thumb to the nearest row: with height 20, position 49 gives row 3 and position 50
    // gives row 4.
    default: top = std::min((position + height / 2) / height + 1, gridRows - 1); break;
  }
  DrawGrid1->SetTopRow(top);
  if (code == scTrack) return;
  position = (DrawGrid1->TopRow() - 1) * height;
  DrawGrid1->SetFocus();
  Activate();
}
