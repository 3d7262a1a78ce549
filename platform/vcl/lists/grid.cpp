/*
 * Runs a grid on two GridAxis objects, one for the columns and one for the rows, so that counting,
 * fixing and scrolling share code that takes the axis. Setters change an axis and call Changed,
 * which renews the line widths, lays out the scroll bars and repaints. Scrolling, by code or by
 * bar, ends in SetTopLeft. Setting Row or Col goes through MoveCurrent, where SelectCell can
 * refuse the move before anything has changed.
 */
#include "platform/vcl/lists/grid.h"

#include <algorithm>

#include "platform/vcl/lists/grid_axis.h"
#include "platform/vcl/lists/grid_editor.h"
#include "platform/vcl/drawn/scrollbar.h"
#include "platform/win/window/window_system.h"

using platform::vcl::GridAxis;

namespace {

constexpr int kDefaultCount = 5;
constexpr int kDefaultFixed = 1;
constexpr int kDefaultColWidth = 64;
constexpr int kDefaultRowHeight = 24;
constexpr int kDefaultWidth = 320;
constexpr int kDefaultHeight = 120;
constexpr TGridOptions kDefaultOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;

void InitAxis(GridAxis& axis, int size) {
  axis.defaultSize = size;
  axis.Resize(kDefaultCount);
  axis.fixed = kDefaultFixed;
  axis.first = axis.current = kDefaultFixed;
}

}  // namespace

TDrawGrid::TDrawGrid(TComponent* owner)
    : TCustomControl(owner),
      cols_(std::make_unique<GridAxis>()),
      rows_(std::make_unique<GridAxis>()),
      options_(kDefaultOptions) {
  InitAxis(*cols_, kDefaultColWidth);
  InitAxis(*rows_, kDefaultRowHeight);
  TabStop = true;
  SetColor(clWindow);
  Changed();
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
}

// Defined here because unique_ptr needs the complete GridAxis type to delete it.
TDrawGrid::~TDrawGrid() = default;

int TDrawGrid::ColCount() const { return cols_->Count(); }
int TDrawGrid::RowCount() const { return rows_->Count(); }
int TDrawGrid::FixedCols() const { return cols_->fixed; }
int TDrawGrid::FixedRows() const { return rows_->fixed; }
int TDrawGrid::DefaultColWidth() const { return cols_->defaultSize; }
int TDrawGrid::DefaultRowHeight() const { return rows_->defaultSize; }
int TDrawGrid::ColWidths(int col) const { return cols_->Size(col); }
int TDrawGrid::RowHeights(int row) const { return rows_->Size(row); }
int TDrawGrid::TopRow() const { return rows_->first; }
int TDrawGrid::LeftCol() const { return cols_->first; }
int TDrawGrid::Row() const { return rows_->current; }
int TDrawGrid::Col() const { return cols_->current; }
int TDrawGrid::VisibleRowCount() const { return rows_->FullyVisible(AreaHeight()); }
int TDrawGrid::VisibleColCount() const { return cols_->FullyVisible(AreaWidth()); }

void TDrawGrid::SetCount(GridAxis& axis, int count) {
  count = std::max(count, 1);
  if (count == axis.Count()) return;
  axis.Resize(count);
  // At least one cell stays outside the fixed ones. Going from 5 cells to 3 with fixed 1 and
  // current 4 keeps fixed at 1 and moves current to 2, without asking SelectCell.
  axis.fixed = std::min(axis.fixed, count - 1);
  axis.current = std::clamp(axis.current, axis.fixed, count - 1);
  // Fewer cells scroll back as far as the area can be filled again.
  int extent = &axis == rows_.get() ? AreaHeight() : AreaWidth();
  int first = std::clamp(axis.first, axis.fixed, std::max(axis.MaxFirst(extent), axis.fixed));
  SizeChanged();
  Changed();
  // The new first cell is applied through SetFirst, not written to the axis, so that
  // OnTopLeftChanged runs, and only once the counts are in order.
  SetFirst(axis, first);
  // SetTopLeft places the editor only when the grid scrolled, but the current cell may have moved
  // without that.
  if (editing_) PlaceEditor();
}

void TDrawGrid::SetColCount(int count) { SetCount(*cols_, count); }
void TDrawGrid::SetRowCount(int count) { SetCount(*rows_, count); }

void TDrawGrid::SetFixed(GridAxis& axis, int count) {
  count = std::clamp(count, 0, axis.Count() - 1);
  if (count == axis.fixed) return;
  // A grid not scrolled stays so: its first scrolled cell (and the current
  // cell when it is that one) follows the fixed count.
  int oldFixed = axis.fixed;
  axis.fixed = count;
  // Raising fixed from 1 to 3 with first and current at 1 brings both to 3. Lowering it from 3 to
  // 1 takes a first cell of 3 back to 1, but leaves one of 5 where it is.
  axis.current = axis.current == oldFixed ? count : std::max(axis.current, count);
  int first = axis.first == oldFixed ? count : std::max(axis.first, count);
  Changed();
  SetFirst(axis, first);
}

void TDrawGrid::SetFixedCols(int count) { SetFixed(*cols_, count); }
void TDrawGrid::SetFixedRows(int count) { SetFixed(*rows_, count); }

void TDrawGrid::SetDefaultColWidth(int width) {
  cols_->defaultSize = std::max(width, 0);
  // Widths set one by one are overwritten too, so a caller who wants both must set the default
  // first.
  std::fill(cols_->sizes.begin(), cols_->sizes.end(), cols_->defaultSize);
  Changed();
}

void TDrawGrid::SetDefaultRowHeight(int height) {
  rows_->defaultSize = std::max(height, 0);
  std::fill(rows_->sizes.begin(), rows_->sizes.end(), rows_->defaultSize);
  Changed();
}

void TDrawGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= ColCount() || cols_->Size(col) == std::max(width, 0)) return;
  cols_->sizes[static_cast<size_t>(col)] = std::max(width, 0);
  Changed();
}

void TDrawGrid::SetRowHeights(int row, int height) {
  if (row < 0 || row >= RowCount() || rows_->Size(row) == std::max(height, 0)) return;
  rows_->sizes[static_cast<size_t>(row)] = std::max(height, 0);
  Changed();
}

void TDrawGrid::SetGridLineWidth(int width) {
  gridLineWidth_ = std::max(width, 0);
  Changed();
}

void TDrawGrid::SetOptions(TGridOptions options) {
  if (options == options_) return;
  options_ = options;
  // The editor is hidden before the new layout and shown only after it, so that it is placed by
  // the new line widths.
  if (!(options_ & goEditing)) HideEditor();
  Changed();
  if ((options_ & goEditing) && (options_ & goAlwaysShowEditor) && Focused()) ShowEditor();
}

void TDrawGrid::SetFixedColor(TColor color) {
  fixedColor_ = color;
  Invalidate();
}

void TDrawGrid::SetScrollBars(TScrollStyle style) {
  scrollBars_ = style;
  Changed();
}

void TDrawGrid::SetBorderStyle(TBorderStyle style) { borderStyle_ = style == bsNone ? bsNone : bsSingle; }

void TDrawGrid::SetFirst(GridAxis& axis, int first) {
  if (&axis == cols_.get()) SetTopLeft(first, TopRow());
  else SetTopLeft(LeftCol(), first);
}

void TDrawGrid::SetTopLeft(int left, int top) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  left = std::clamp(left, cols_->fixed, std::max(ColCount() - 1, cols_->fixed));
  top = std::clamp(top, rows_->fixed, std::max(RowCount() - 1, rows_->fixed));
  // Returning when nothing moves keeps the event to real scrolls, and ends the recursion when two
  // grids set each other's TopRow from OnTopLeftChanged.
  if (left == LeftCol() && top == TopRow()) return;
  cols_->first = left;
  rows_->first = top;
  Invalidate();
  Layout();
  if (editing_) PlaceEditor();
  // Comes last, so that a handler finds the bars and the editor already in their new places.
  TopLeftChanged();
}

void TDrawGrid::SetTopRow(int row) { SetFirst(*rows_, row); }
void TDrawGrid::SetLeftCol(int col) { SetFirst(*cols_, col); }
void TDrawGrid::SetRow(int row) { MoveCurrent(Col(), row); }
void TDrawGrid::SetCol(int col) { MoveCurrent(col, Row()); }

TGridRect TDrawGrid::Selection() const {
  // The far edges name the last cells inside, unlike those of CellRect: 5 columns with 1 fixed
  // give 1 to 4.
  if (options_ & goRowSelect) return TGridRect{FixedCols(), Row(), ColCount() - 1, Row()};
  return TGridRect{Col(), Row(), Col(), Row()};
}

void TDrawGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

bool TDrawGrid::SelectCell(int col, int row) {
  // Without a handler every cell can be selected.
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, col, row, can);
  return can;
}

AnsiString TDrawGrid::GetEditText(int col, int row) {
  AnsiString value;
  if (OnGetEditText) OnGetEditText(this, col, row, value);
  return value;
}

void TDrawGrid::SetEditText(int col, int row, const AnsiString& value) {
  if (OnSetEditText) OnSetEditText(this, col, row, value);
}

void TDrawGrid::ColumnMoved(int from, int to) {
  if (OnColumnMoved) OnColumnMoved(this, from, to);
}

void TDrawGrid::MoveColumn(int from, int to) {
  int n = ColCount();
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
  std::vector<int>& w = cols_->sizes;
  int width = w[static_cast<size_t>(from)];
  w.erase(w.begin() + from);
  // After the erase, the index to is already the column's final place: widths {10, 20, 30, 40}
  // with 0 moved to 2 become {20, 30, 10, 40}.
  w.insert(w.begin() + to, width);
  int& current = cols_->current;
  // The current cell stays with its column. Moving 1 to 3 turns current 1 into 3, 2 into 1 and 3
  // into 2; moving 3 to 1 turns 1 into 2 and 2 into 3.
  if (current == from) current = to;
  else if (from < current && current <= to) --current;
  else if (to <= current && current < from) ++current;
  Changed();
  ColumnMoved(from, to);
}

TRect TDrawGrid::CellRect(int col, int row) const {
  int x = cols_->Start(col, AreaWidth()), y = rows_->Start(row, AreaHeight());
  // A negative start on either axis gives the empty rectangle, which InvalidateCell takes as
  // nothing to repaint.
  if (x < 0 || y < 0) return TRect{};
  return Rect(x, y, x + cols_->Size(col), y + rows_->Size(row));
}

void TDrawGrid::MouseToCell(int x, int y, int& col, int& row) const {
  TGridCoord c = MouseCoord(x, y);
  col = c.X;
  row = c.Y;
}

TGridCoord TDrawGrid::MouseCoord(int x, int y) const {
  int col = cols_->IndexAt(x, AreaWidth()), row = rows_->IndexAt(y, AreaHeight());
  // A miss on one axis gives -1 for both, so a caller can test either.
  if (col < 0 || row < 0) return TGridCoord{-1, -1};
  return TGridCoord{col, row};
}

void TDrawGrid::InvalidateCell(int col, int row) {
  if (!HandleAllocated()) return;
  TRect r = CellRect(col, row);
  if (r.Width() <= 0 && r.Height() <= 0) return;
  // The cell's lines and a focus frame around it go too.
  RECT rect{r.Left, r.Top, r.Right + gridLineWidth_, r.Bottom + gridLineWidth_};
  InvalidateRect(Handle(), &rect, FALSE);
}

void TDrawGrid::InvalidateRow(int row) {
  if (!HandleAllocated()) return;
  int y = rows_->Start(row, AreaHeight());
  if (y < 0) return;
  RECT rect{0, y, AreaWidth(), y + rows_->Size(row) + gridLineWidth_};
  InvalidateRect(Handle(), &rect, FALSE);
}

// ---- layout and scroll bars

int TDrawGrid::AreaWidth() const {
  // The bars are made when first needed, so the pointer may still be null; a hidden bar takes no
  // room.
  return std::max(ClientWidth() - (vbar_ && vbar_->Visible() ? vbar_->Width() : 0), 0);
}

int TDrawGrid::AreaHeight() const {
  return std::max(ClientHeight() - (hbar_ && hbar_->Visible() ? hbar_->Height() : 0), 0);
}

// The greatest first cell the user can scroll to; the fixed count when nothing scrolls.
int TDrawGrid::Scrollable(const GridAxis& axis, int extent) const {
  // Code may set a first cell beyond MaxFirst, up to the last cell, and the bar's range must still
  // hold it: with MaxFirst 12 and TopRow 15 this gives 15.
  return std::max(axis.MaxFirst(extent), axis.first);
}

int TDrawGrid::LineAfter(bool columns, bool) const {
  TGridOptions lines = columns ? goFixedVertLine | goVertLine : goFixedHorzLine | goHorzLine;
  return options_ & lines ? gridLineWidth_ : 0;
}

void TDrawGrid::Changed() {
  // The line widths come before Layout, which measures the cells with them.
  cols_->fixedLine = LineAfter(true, true);
  cols_->line = LineAfter(true, false);
  rows_->fixedLine = LineAfter(false, true);
  rows_->line = LineAfter(false, false);
  Layout();
  Invalidate();
}

void TDrawGrid::Layout() {
  // Placing and showing the bars can lead back here through the resize handlers; the flag makes
  // such an inner call do nothing.
  if (laying_) return;
  laying_ = true;
  bool wantV = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
  bool wantH = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
  int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
  // Each bar takes room from the other direction: decide twice.
  bool v = false, h = false;
  // Say the rows just fill the height and the columns are too wide: the first pass wants only the
  // horizontal bar, and the second, with the height less that bar, wants the vertical one too. Two
  // passes are enough, because a bar only ever takes room away.
  for (int pass = 0; pass < 2; ++pass) {
    int width = ClientWidth() - (v ? barWidth : 0), height = ClientHeight() - (h ? barHeight : 0);
    v = wantV && Scrollable(*rows_, height) > rows_->fixed;
    h = wantH && Scrollable(*cols_, width) > cols_->fixed;
  }
  int width = std::max(ClientWidth() - (v ? barWidth : 0), 0);
  int height = std::max(ClientHeight() - (h ? barHeight : 0), 0);
  // A bar once made is kept and hidden when not needed, so it is placed in either case.
  if (v || vbar_) {
    if (!vbar_) vbar_ = new TScrollBar(this);
    vbar_->SetKind(sbVertical);
    vbar_->SetBounds(width, 0, barWidth, height);
  }
  if (h || hbar_) {
    if (!hbar_) hbar_ = new TScrollBar(this);
    hbar_->SetBounds(0, height, width, barHeight);
  }
  UpdateScrollBar(vbar_, v, *rows_, height, true);
  UpdateScrollBar(hbar_, h, *cols_, width, false);
  laying_ = false;
}

void TDrawGrid::UpdateScrollBar(TScrollBar*& bar, bool shown, const GridAxis& axis, int extent, bool vertical) {
  if (!bar) return;
  // A bar with no parent has just been made, so its scroll handler is attached only once.
  if (!bar->Parent()) {
    bar->SetParent(this);
    bar->OnScroll = [this, vertical](TObject*, TScrollCode code, int& pos) { BarScrolled(vertical, code, pos); };
  }
  bar->SetVisible(shown);
  if (!shown) return;
  int page = axis.PageCells(extent);
  int last = Scrollable(axis, extent);
  bar->SmallChange = 1;
  bar->LargeChange = page;
  bar->SetPageSize(page);
  // The thumb covers a page, so its position stops at the maximum less the page plus 1. With fixed
  // 1, last 11 and a page of 10 the range is 1 to 20, and the thumb stops at 11.
  bar->SetParams(axis.first, axis.fixed, last + page - 1);
}

void TDrawGrid::BarScrolled(bool vertical, int code, int& pos) {
  GridAxis& axis = vertical ? *rows_ : *cols_;
  int extent = vertical ? AreaHeight() : AreaWidth();
  int last = std::max(axis.MaxFirst(extent), axis.fixed);
  int first = axis.first;
  switch (code) {
    case scLineUp: first -= 1; break;
    case scLineDown: first += 1; break;
    case scPageUp: first -= axis.PageCells(extent); break;
    case scPageDown: first += axis.PageCells(extent); break;
    case scTrack:
      // Without goThumbTracking the grid stands still during the drag and moves on scPosition.
      if (!(options_ & goThumbTracking)) return;
      first = pos;
      break;
    case scPosition: first = pos; break;
    case scTop: first = axis.fixed; break;
    case scBottom: first = last; break;
    default: return;
  }
  // The usual upper limit is last, but a grid that code has scrolled beyond it may stay or come
  // back step by step. With last 12 and first 15, a line down stays at 15 and a line up gives 14;
  // from first 5, a wish for 16 stops at 12.
  first = std::clamp(first, axis.fixed, std::max(last, std::min(axis.first, first)));
  SetFirst(axis, first);
  // The cell really reached goes back to the caller, so the thumb can stand where the grid
  // stopped.
  pos = axis.first;
}

void TDrawGrid::ScrollMessage(bool vertical, WPARAM wParam) {
  int pos = static_cast<short>(HIWORD(wParam));
  // The code is passed on as it came, so the TScrollCode values must number as the SB_ codes do.
  BarScrolled(vertical, LOWORD(wParam), pos);
}

void TDrawGrid::ClientResized() {
  TCustomControl::ClientResized();
  Layout();
  if (editing_) PlaceEditor();
}

void TDrawGrid::BoundsChanged() {
  TCustomControl::BoundsChanged();
  Layout();
}

void TDrawGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  Layout();
}

void TDrawGrid::CreateParams(DWORD* style, DWORD* exStyle) {
  TCustomControl::CreateParams(style, exStyle);
  if (borderStyle_ == bsSingle) *exStyle |= WS_EX_CLIENTEDGE;
}

TRect TDrawGrid::FrameInsets() const {
  auto* self = const_cast<TDrawGrid*>(this);
  DWORD style = 0, exStyle = 0;
  // An existing window is asked for its real styles; before that, CreateParams tells which ones it
  // would be made with.
  if (self->HandleAllocated()) {
    style = static_cast<DWORD>(GetWindowLongA(self->Handle(), GWL_STYLE));
    exStyle = static_cast<DWORD>(GetWindowLongA(self->Handle(), GWL_EXSTYLE));
  } else {
    self->CreateParams(&style, &exStyle);
  }
  QMargins m = platform::ChildBorder(style, exStyle);
  return TRect{m.left(), m.top(), m.right(), m.bottom()};
}

// ---- the current cell

bool TDrawGrid::MoveCurrent(int col, int row, int top) {
  // A fixed or absent cell becomes the nearest one that can be current: row 99 of 5 rows gives 4.
  col = std::clamp(col, cols_->fixed, ColCount() - 1);
  row = std::clamp(row, rows_->fixed, RowCount() - 1);
  if (col != Col() || row != Row()) {
    // Asked only when the cell changes, and before anything is touched, so a refusal leaves the
    // scroll position alone too. A move to the same cell still scrolls it into view.
    if (!SelectCell(col, row)) return false;
    if (options_ & goRowSelect) {
      // The old and the new place are both marked by the positions before scrolling; if the grid
      // then scrolls, SetTopLeft repaints it whole.
      InvalidateRow(Row());
      InvalidateRow(row);
    } else {
      InvalidateCell(Col(), Row());
      InvalidateCell(col, row);
    }
    cols_->current = col;
    rows_->current = row;
  }
  // With whole rows selected the column does not matter, so the grid keeps its place sideways. A
  // top of 0 or more replaces the present top row as the starting point for the rows.
  int left = (options_ & goRowSelect) ? LeftCol() : cols_->FirstShowing(col, LeftCol(), AreaWidth());
  SetTopLeft(left, rows_->FirstShowing(row, top >= 0 ? top : TopRow(), AreaHeight()));
  // Needed even after SetTopLeft, which returns early when the new cell was already in view.
  if (editing_) PlaceEditor();
  return true;
}
