/*
 * Docks a grid of instrument cells and a splitter at the frame's right edge and keeps its size,
 * subscription and picture in step. The layout is worked out from blockId and columns: a menu
 * handler changes one, calls Arrange, has the frame rebuild the subscription and then repaints.
 * MeasureCell has to run before Arrange, which divides by the measured cell size. Cells are
 * painted on two paths, the grid's draw event and RepaintItem for a single instrument, and both
 * end in DrawBoardCell.
 */
#include "views/board/quote_board.h"

#include <algorithm>
#include <memory>

#include "marketdata/blocks/block_group.h"
#include "marketdata/custom_messages.h"
#include "shell/entry/block_catalogue.h"
#include "marketdata/theme.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/frame/main_frame.h"
#include "shell/page/multi_view_main.h"
#include "shell/view/child_view.h"
#include "shell/view/defaults.h"
#include "shell/view/open_view_request.h"
#include "views/blocks/edt_blk.h"

namespace {

constexpr int kBoardBack = 16;  // COLOR17
constexpr int kFrameMargin = 30;
constexpr int kSplitterWidth = 3;

}  // namespace

std::unique_ptr<QuoteBoard> TQuoteBoard::Make(TComponent* frame) {
  auto* main = dynamic_cast<TMFrame*>(frame);
  if (!main) return nullptr;
  return std::make_unique<TQuoteBoard>(main);
}

TQuoteBoard::TQuoteBoard(TMFrame* frame) : frame_(frame) {
  DrawGrid1 = new TDrawGrid(frame);
  DrawGrid1->SetParent(frame);
  DrawGrid1->SetAlign(alRight);
  DrawGrid1->SetBorderStyle(bsNone);
  DrawGrid1->SetScrollBars(ssNone);
  // With no fixed cells and no grid lines, cell (c, r) starts exactly at c cell widths and r cell
  // heights, which RepaintItem relies on.
  DrawGrid1->SetFixedCols(0);
  DrawGrid1->SetFixedRows(0);
  DrawGrid1->SetGridLineWidth(0);
  DrawGrid1->SetOptions(0);
  DrawGrid1->SetColor(clBlack);
  DrawGrid1->DefaultDrawing = false;
  DrawGrid1->SetVisible(false);
  DrawGrid1->OnDrawCell = [this](TObject*, int col, int row, TRect rect, TGridDrawState) {
    DrawGrid1DrawCell(col, row, RECT{rect.Left, rect.Top, rect.Right, rect.Bottom});
  };
  DrawGrid1->OnClick = [this](TObject*) { DrawGrid1Click(); };
  // The rows follow the height the frame gives the grid.
  DrawGrid1->OnResize = [this](TObject*) { ArrangeRows(); };
  DrawGrid1->OnDblClick = [this](TObject*) { DrawGrid1DblClick(); };
  // The splitter joins after the grid, so it stands on the grid's left.
  Splitter1 = new TSplitter(frame);
  Splitter1->SetParent(frame);
  Splitter1->SetAlign(alRight);
  Splitter1->SetWidth(kSplitterWidth);
  Splitter1->SetVisible(false);
  Splitter1->OnMoved = [this](TObject*) { Splitter1Moved(); };

  PopupMenu3 = new TPopupMenu(frame);
  PopupMenu3->OnPopup = [this](TObject*) { PopupMenu3Popup(); };
  auto add = [&](const char* caption, std::function<void()> click) {
    auto* item = new TMenuItem(frame);
    item->SetCaption(caption);
    if (click) item->OnClick = [click](TObject*) { click(); };
    PopupMenu3->Items()->Add(item);
    return item;
  };
  add("选择商品(&B)", [this] { N34Click(); });
  add("-", nullptr);
  const char* columnCaptions[kMaxBoardColumns] = {"1列(&1)", "2列(&2)", "3列(&3)"};
  for (int n = 1; n <= kMaxBoardColumns; ++n) {
    ColumnItems[n - 1] = add(columnCaptions[n - 1], [this, n] { N110Click(n); });
    // PopupMenu3Popup compares this Tag with columns to place the radio mark.
    ColumnItems[n - 1]->Tag = n;
    ColumnItems[n - 1]->SetRadioItem(true);
  }
  add("-", nullptr);
  add("关闭(&C)", [this] { N41Click(); });
  // The grid's own menu, so that the frame's menu does not open with it.
  DrawGrid1->PopupMenu = PopupMenu3;
}

// The handlers capture this; left in place, a resize or click after the board is gone would call
// into a destroyed object.
TQuoteBoard::~TQuoteBoard() {
  // The grid, splitter and menu belong to the frame and outlive the board.
  DrawGrid1->OnDrawCell = nullptr;
  DrawGrid1->OnResize = nullptr;
  DrawGrid1->OnClick = nullptr;
  DrawGrid1->OnDblClick = nullptr;
  Splitter1->OnMoved = nullptr;
  PopupMenu3->OnPopup = nullptr;
  for (int i = 0; i < PopupMenu3->Items()->Count(); ++i) PopupMenu3->Items()->Items(i)->OnClick = nullptr;
  FreeBoardFonts(look_);
}

// Looked up by id at each use, so no pointer is kept that a change of the blocks could leave
// dangling. A negative blockId means no block.
const BLOCKINFO* TQuoteBoard::Block() const {
  return gBlockGroup && blockId >= 0 ? gBlockGroup->FindBlockById(blockId) : nullptr;
}

void TQuoteBoard::MeasureCell() {
  MakeBoardFonts(look_);
  HDC dc = GetDC(DrawGrid1->Handle());
  MeasureBoardCell(dc, look_);
  ReleaseDC(DrawGrid1->Handle(), dc);
  DrawGrid1->SetDefaultColWidth(look_.cellWidth);
  DrawGrid1->SetDefaultRowHeight(look_.cellHeight);
}

// With fitWidth the columns set the width: 2 columns of 120 give 240. Without it the width sets
// the columns: 290 / 120 gives 2 and the width stays 290, while 100 gives 0, is clamped to 1, and
// the grid is widened to 120.
void TQuoteBoard::Arrange(bool fitWidth) {
  const int cell = std::max(look_.cellWidth, 1);
  columns = std::clamp(columns, 1, kMaxBoardColumns);
  if (fitWidth) {
    DrawGrid1->SetWidth(cell * columns);
  } else {
    columns = std::clamp(DrawGrid1->Width() / cell, 1, kMaxBoardColumns);
    if (DrawGrid1->Width() < cell) DrawGrid1->SetWidth(cell);
  }
  DrawGrid1->SetColCount(columns);
  ArrangeRows();
}

void TQuoteBoard::ArrangeRows() {
  const BLOCKINFO* block = Block();
  const int fitting = DrawGrid1->ClientHeight() / std::max(look_.cellHeight, 1);
  int rows = 1;
  // Rounds up: 5 members on 2 columns need (5 + 1) / 2 = 3 rows. If only 2 whole rows fit, the
  // fifth member is not shown; if none fits, the grid still gets 1 row.
  if (block && block->memberCount > 0) rows = std::min((block->memberCount + columns - 1) / columns, fitting);
  const int shown = CellCount();
  DrawGrid1->SetRowCount(std::max(rows, 1));
  // Cells a taller frame or a smaller font brings in must be pushed too; the
  // callers that change the block or the columns rebuild on their own.
  if (visible && CellCount() != shown && gMainFrameWnd)
    PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
}

int TQuoteBoard::CellCount() const { return DrawGrid1->ColCount() * DrawGrid1->RowCount(); }

void TQuoteBoard::SetShown(bool shown) {
  visible = shown;
  DrawGrid1->SetVisible(shown);
  Splitter1->SetVisible(shown);
  // A splitter shown again must stand left of the grid.
  if (shown) Splitter1->SetLeft(DrawGrid1->Left() - kSplitterWidth);
}

void TQuoteBoard::ApplyColors() {
  DrawGrid1->SetColor(static_cast<TColor>(gColorTable[kBoardBack]));
  Repaint();
}

void TQuoteBoard::Repaint() { DrawGrid1->Invalidate(); }

int TQuoteBoard::MemberAt(int column, int row) const {
  const BLOCKINFO* block = Block();
  if (!block || !block->members || column < 0 || row < 0 || column >= columns) return -1;
  // Counts row by row: on 2 columns cell (0, 2) is member 4, and (1, 2) would be 5, which gives -1
  // in a block of 5. Refusing column >= columns above keeps an index from running on into the next
  // row.
  const int n = row * columns + column;
  return n < block->memberCount ? n : -1;
}

void TQuoteBoard::DrawGrid1DrawCell(int column, int row, const RECT& rect) {
  HDC dc = DrawGrid1->Canvas()->Handle();
  const BLOCKINFO* block = Block();
  if (!block || block->memberCount == 0) {
    if (column == 0 && row == 0) DrawBoardHint(dc, rect, block != nullptr);
    return;
  }
  const int n = MemberAt(column, row);
  if (n < 0) return;
  const BLOCKMEMBER& m = block->members[n];
  STKPTR s(m.market, m.cls, m.instrument);
  s.cls = m.cls;
  DrawBoardCell(dc, rect, look_, s, column, row);
}

void TQuoteBoard::RepaintItem(STKPTR instrument) {
  const BLOCKINFO* block = Block();
  if (!visible || !block || !block->members || !DrawGrid1->HandleAllocated()) return;
  // Only members that have a cell are searched, and the search ends at the first match.
  const int shown = std::min<int>(CellCount(), block->memberCount);
  for (int i = 0; i < shown; ++i) {
    const BLOCKMEMBER& m = block->members[i];
    if (m.market != instrument.market || m.instrument != instrument.index) continue;
    const int column = i % columns;
    const int row = i / columns;
    // This draws straight to the window without a paint message, so the rectangle is worked out
    // here: member 4 on 2 columns lies at column 0, row 2.
    const RECT rect{column * look_.cellWidth, row * look_.cellHeight, (column + 1) * look_.cellWidth,
                    (row + 1) * look_.cellHeight};
    HDC dc = GetDC(DrawGrid1->Handle());
    STKPTR s(m.market, m.cls, m.instrument);
    s.cls = m.cls;
    DrawBoardCell(dc, rect, look_, s, column, row);
    ReleaseDC(DrawGrid1->Handle(), dc);
    return;
  }
}

void TQuoteBoard::PopupMenu3Popup() {
  const int checked = columns >= 1 && columns <= kMaxBoardColumns ? columns : 1;
  for (TMenuItem* item : ColumnItems) item->SetChecked(item->Tag == checked);
}

void TQuoteBoard::N34Click() {
  int chosen = -1;
  const bool ok = ChooseBoardBlock(frame_, chosen);
  // Looked up after the chooser closes, since blocks can be edited in it. A cancel, an unknown id
  // or the same block changes nothing.
  const BLOCKINFO* block = gBlockGroup && chosen >= 0 ? gBlockGroup->FindBlockById(chosen) : nullptr;
  if (!ok || !block || chosen == blockId) return;
  blockId = chosen;
  // Arranging first gives the grid its new cells before the subscription is rebuilt.
  Arrange(true);
  frame_->RebuildSubscription(1);
  Repaint();
}

void TQuoteBoard::N110Click(int n) {
  // Refused without any change when the frame is too narrow: 3 cells of 100 need a frame wider
  // than 330.
  if (n * look_.cellWidth >= frame_->Width() - kFrameMargin) return;
  columns = n;
  Arrange(true);
  frame_->RebuildSubscription(1);
  Repaint();
}

void TQuoteBoard::N41Click() {
  // The menu item and tool button are cleared to match the hidden board; blockId and columns stay
  // for the next showing.
  frame_->Q1->SetChecked(false);
  frame_->QuoteBoardButton->SetDown(false);
  SetShown(false);
  frame_->RebuildSubscription(1);
}

void TQuoteBoard::Splitter1Moved() {
  // The dragged width now decides the columns, not the other way round.
  Arrange(false);
  frame_->RebuildSubscription(1);
  Repaint();
}

void TQuoteBoard::FocusActiveView() {
  TMultiViewMain* page = frame_->Page();
  if (page && page->ActiveView() && page->ActiveView()->HandleAllocated()) page->ActiveView()->SetFocus();
}

void TQuoteBoard::DrawGrid1Click() { FocusActiveView(); }

void TQuoteBoard::DrawGrid1DblClick() {
  POINT p;
  // The event passes no position, so the cell is found from the cursor.
  GetCursorPos(&p);
  ::ScreenToClient(DrawGrid1->Handle(), &p);
  int column = -1, row = -1;
  DrawGrid1->MouseToCell(p.x, p.y, column, row);
  const int n = MemberAt(column, row);
  const BLOCKINFO* block = Block();
  if (n >= 0 && block) {
    ViewRecord record;
    const bool trendFirst = frame_->MenuItem94 && frame_->MenuItem94->Checked();
    SetViewAttrDefaults(trendFirst ? VIEW_KIND_TREND : VIEW_KIND_KLINE, &record.attr);
    // The list holds the whole block in its order, members without a cell included, so n indexes
    // both and serves as the start position.
    auto navigation = std::make_shared<NavigationList>();
    navigation->instruments.reserve(block->memberCount);
    for (int i = 0; i < block->memberCount; ++i) {
      const BLOCKMEMBER& m = block->members[i];
      STKPTR s(m.market, m.cls, m.instrument);
      s.cls = m.cls;
      navigation->instruments.push_back(s);
    }
    record.attr.instrument = navigation->instruments[n];
    record.attr.currentBlock = static_cast<DWORD>(blockId);
    record.navigation = navigation;
    record.attr.SetNavigationPosition(n);
    SendOpenView(record);
  }
  FocusActiveView();
}
