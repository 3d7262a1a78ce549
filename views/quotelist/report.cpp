// TReport: construction, loading, colours and fonts, notifications, the
// flash clock and what the frame asks of a quote list.
#include "views/quotelist/report.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "feed/link/normal_clnt.h"
#include "foundation/containers/guarded_heap.h"
#include "foundation/windows/own_messages.h"
#include "feed/requests/request_operations.h"
#include "marketdata/blocks/block_group.h"
#include "shell/entry/block_catalogue.h"
#include "marketdata/custom_messages.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/theme.h"
#include "platform/win/process/pending_work.h"
#include "shell/entry/user_files.h"
#include "shell/frame/main_frame.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/view/defaults.h"
#include "shell/view/paging_flag.h"
#include "views/quotelist/column_schemes.h"
#include "views/quotelist/flash.h"
#include "views/quotelist/quote_cell.h"
#include "views/quotelist/ranking_file.h"

namespace {

constexpr int kNotifyQuote = 0;
constexpr int kNotifyShow = 1;
constexpr int kNotifyHeartbeat = 8;
constexpr int kNotifyBlockChanged = 10;
constexpr int kNotifyZoom = 15;
constexpr int kBeatPageCycle = 0;
constexpr int kBeatResort = 1;
constexpr int kBeatRefresh = 2;
// The font table counts from 0, so index 11 is FONT12.
constexpr int kFirstThemeFont = 11;  // FONT12-FONT14: name, number, title
constexpr int kBold = 700;
constexpr int kNormal = 400;
constexpr BYTE kSwissPitch = 32;

bool RequestClientExists() { return gNormalClnt != nullptr; }

}  // namespace

TMultiViewChild* TReport::Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history) {
  return new TReport(page, record, cellData, history);
}

// Settings are layered in order: the saved record or the defaults of the kind, then the tabs and
// columns of the page cell where it has some, then the block that suits the instrument. The
// components must exist before ApplyColors, which lays out the grid and colours the tabs.
TReport::TReport(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history)
    : TChildView(page, cellData, history) {
  if (record)
    Attr = record->attr;
  else
    SetViewAttrDefaults(VIEW_KIND_REPORT, &Attr);
  Attr.kind = VIEW_KIND_REPORT;
  FontStep = std::clamp(Attr.fontStep, kFontStepMin, kFontStepMax);
  const MVCDATA_12& cell = *CellData;
  if (cell.blockTabCount > 0) {
    // The count is capped because it later serves as a bound for walking the fixed array of block
    // ids.
    Attr.blockTabCount = std::min<DWORD>(cell.blockTabCount, kMaxBlockTabs);
    std::memcpy(Attr.blockIds, cell.blockIds, sizeof Attr.blockIds);
    bool held = false;
    for (DWORD i = 0; i < Attr.blockTabCount; ++i) held |= Attr.blockIds[i] == cell.currentBlock;
    // The current block must be one of the tabs. With tabs 5 and 8, a stored current block of 9
    // becomes 5.
    Attr.currentBlock = held ? cell.currentBlock : Attr.blockIds[0];
  }
  if (cell.columnCount > 0) {
    Attr.columnCount = std::min<DWORD>(cell.columnCount, kMaxColumns);
    std::memcpy(Attr.columnIds, cell.columnIds, sizeof Attr.columnIds);
    Attr.sortColumn = cell.sortColumn;
    Attr.fixedColumns = cell.fixedColumns;
  }
  // Comes after the cell's tabs are copied, since it searches them and may add one.
  ChooseInstrumentBlock();
  LoadColumnTables(CellData);
  Rows = std::make_unique<STKITEM[]>(kReportRows);
  Keys = std::make_unique<double[]>(kReportRows);
  GridLines = gMainFrame && gMainFrame->N51 && gMainFrame->N51->Checked();
  InvertDisplay = GetPrivateProfileIntA("Parameter", "InvertDisplay", 0, kProgramSettingIni);
  BuildComponents();
  // The list's keys are its grid's: the form gives the keyboard to the grid
  // whenever it gets it (the page activating the view, the frame after a dialog).
  SetActiveControl(DrawGrid1);
  HookScrollBar();
  ApplyColors();
  Direction = true;
  RequestCounter = 0;
  UpdateHotkeyCaptions();
}

TReport::~TReport() {
  // The pending-work callback holds this view and reads its grid and rows, so it is taken out
  // before anything it uses goes away.
  platform::RemovePendingWork(flashWork_);
  RevokeDropTarget();
  UnhookScrollBar();
  for (HFONT& font : Fonts) {
    if (font) DeleteObject(font);
    font = nullptr;
  }
}

// Keeps the current block if it holds the instrument, else takes the first tab whose block does,
// else turns to the block of the instrument's market. Without an instrument nothing changes.
void TReport::ChooseInstrumentBlock() {
  const STKPTR& instrument = Attr.instrument;
  auto holds = [&](int blockId) {
    const BLOCKINFO* block = gBlockGroup ? gBlockGroup->FindBlockById(blockId) : nullptr;
    return block && BlockMemberIndex(*block, instrument.market, instrument.index) >= 0;
  };
  if (instrument.index == STKPTR::kNoIndex || holds(static_cast<int>(Attr.currentBlock))) return;
  const DWORD count = std::min<DWORD>(Attr.blockTabCount, kMaxBlockTabs);
  for (DWORD i = 0; i < count; ++i) {
    if (holds(Attr.blockIds[i])) {
      Attr.currentBlock = Attr.blockIds[i];
      return;
    }
  }
  // The market's own block, whose id is the market number.
  const DWORD slot = count < kMaxBlockTabs ? count : kMaxBlockTabs - 1;
  // With three tabs the new block takes slot 3 and the count becomes 4. When all tabs are taken it
  // replaces the last one, so the count stays within kMaxBlockTabs.
  Attr.blockIds[slot] = instrument.market;
  Attr.blockTabCount = slot + 1;
  Attr.currentBlock = instrument.market;
}

// Each component is created with this form as owner, and the owner frees it, so the destructor
// deletes only the fonts. The handlers capture this view and pass the events on to its methods.
void TReport::BuildComponents() {
  ToolPanel = new TPanel(this);
  ToolPanel->SetParent(this);
  ToolPanel->SetAlign(alBottom);
  ToolPanel->SetHeight(19);
  ToolPanel->SetBevelOuter(bvNone);
  Panel1 = new TPanel(this);
  Panel1->SetParent(ToolPanel);
  Panel1->SetAlign(alRight);
  Panel1->SetWidth(60);
  Panel1->SetBevelOuter(bvNone);
  ScrollBar1 = new TScrollBar(this);
  ScrollBar1->SetParent(Panel1);
  ScrollBar1->SetAlign(alClient);
  ScrollBar1->OnScroll = [this](TObject*, TScrollCode code, int& position) { ScrollBar1Scroll(code, position); };
  Tabs = new TTabSet(this);
  Tabs->SetParent(ToolPanel);
  Tabs->SetAlign(alClient);
  Tabs->Font()->SetName("Verdana");
  Tabs->Font()->SetHeight(-12);
  Tabs->OnChange = [this](TObject*, int tab, bool&) { TabsChange(tab); };
  Tabs->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Activate(); };
  Panel2 = new TPanel(this);
  Panel2->SetParent(this);
  Panel2->SetAlign(alRight);
  Panel2->SetWidth(18);
  Panel2->SetBevelOuter(bvNone);
  Panel3 = new TPanel(this);
  Panel3->SetParent(Panel2);
  Panel3->SetAlign(alTop);
  Panel3->SetHeight(18);
  Panel3->SetBevelOuter(bvNone);
  ScrollBar2 = new TScrollBar(this);
  ScrollBar2->SetParent(Panel2);
  ScrollBar2->SetKind(sbVertical);
  ScrollBar2->SetAlign(alClient);
  ScrollBar2->OnScroll = [this](TObject*, TScrollCode code, int& position) { ScrollBar2Scroll(code, position); };
  DrawGrid1 = new TMsgDrawGrid(this);
  DrawGrid1->SetParent(this);
  DrawGrid1->SetAlign(alClient);
  DrawGrid1->SetBorderStyle(bsNone);
  DrawGrid1->SetScrollBars(ssNone);
  DrawGrid1->SetColor(clBlack);
  DrawGrid1->SetDefaultColWidth(80);
  DrawGrid1->SetDefaultRowHeight(20);
  DrawGrid1->SetGridLineWidth(0);
  DrawGrid1->SetOptions(goColSizing | goColMoving | goThumbTracking);
  DrawGrid1->SetFixedCols(0);
  // Grid row 0 is the header, so grid row r shows Rows[r - 1]. Two rows are the least that one
  // fixed row allows.
  DrawGrid1->SetRowCount(2);
  DrawGrid1->SetFixedRows(1);
  // The grid paints no cell contents of its own; they come from the draw handler below.
  DrawGrid1->DefaultDrawing = false;
  DrawGrid1->Font()->SetName("黑体");
  DrawGrid1->Font()->SetHeight(-15);
  DrawGrid1->OnDrawCell = [this](TObject*, int col, int row, TRect rect, TGridDrawState state) {
    DrawGrid1DrawCell(col, row, rect, state);
  };
  DrawGrid1->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { DrawGrid1KeyDown(key, shift); };
  DrawGrid1->OnKeyDown2 = [this](TObject*, WPARAM key, bool& handled) { DrawGrid1KeyDown2(key, handled); };
  DrawGrid1->OnKeyUp2 = [this](TObject*, WPARAM key, bool& handled) { DrawGrid1KeyUp2(key, handled); };
  DrawGrid1->OnLButtonDown = [this](TObject*, int x, int y, bool& handled) { DrawGrid1LButtonDown(x, y, handled); };
  DrawGrid1->OnLButtonUp = [this](TObject*, int x, int y, bool& handled) { DrawGrid1LButtonUp(x, y, handled); };
  DrawGrid1->OnRButtonDown = [this](TObject*, int x, int y, bool& handled) { DrawGrid1RButtonDown(x, y, handled); };
  DrawGrid1->OnDblClick = [this](TObject*) { DrawGrid1DblClick(); };
  DrawGrid1->OnMouseMove = [this](TObject*, TShiftState shift, int, int) { DrawGrid1MouseMove(shift); };
  DrawGrid1->OnColumnMoved = [this](TObject*, int from, int to) { DrawGrid1ColumnMoved(from, to); };
  DrawGrid1->OnTopLeftChanged = [this](TObject*) { DrawGrid1TopLeftChanged(); };
  // Keeps the view's instrument in step with the selected row, whether the keyboard, the mouse or
  // code moved the selection.
  DrawGrid1->OnSelectCell = [this](TObject*, int, int row, bool&) { SetInstrumentFromRow(row); };
  OnResize = [this](TObject*) { FormResize(); };
  OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Activate(); };
  BuildMenu();
  DrawGrid1->PopupMenu = PopupMenu1;
  Timer1 = new TTimer(this);
  Timer1->SetInterval(kFlashTimerMs);
  Timer1->OnTimer = [this](TObject*) { Timer1Timer(); };
  // A shown row's flash is under way until the flash timer has drawn it plain.
  flashWork_ = platform::AddPendingWork([this] {
    const int top = DrawGrid1->TopRow();
    for (int r = top; r <= std::min(top + VisibleRows(), RowCount); ++r)
      if (r >= 1 && Rows[r - 1].flashValue != 0) return std::string("a quote list's changed cells flashing");
    return std::string();
  });
}

// Builds the name, number and title fonts from the theme and the view's font step. It runs again
// after a theme change or a zoom, so each old handle is deleted before its place is filled, or it
// would leak.
void TReport::MakeFonts() {
  for (int n = 0; n < kReportFonts; ++n) {
    if (Fonts[n]) DeleteObject(Fonts[n]);
    const FONTREC& theme = gFontTable[kFirstThemeFont + n];
    // Step 1 leaves the theme's height as it is, and step 3 adds 2 to it.
    Fonts[n] = CreateFontA(theme.height + FontStep - 1, 0, 0, 0, theme.bold == 1 ? kBold : kNormal, 0, 0, 0,
                           DEFAULT_CHARSET, 0, 0, 0, kSwissPitch, theme.face);
  }
}

// Puts a saved sort column back after a new layout, but only if the list still shows that column.
// Otherwise the one the layout left stays, so the header does not name a hidden column.
void TReport::KeepSortColumn(DWORD sort) {
  for (DWORD j = 0; j < Attr.columnCount && j < kMaxColumns; ++j)
    if (Attr.columnIds[j] == sort) Attr.sortColumn = sort;
}

void TReport::ApplyColors() {
  // New fonts lay the same columns out again: the rows keep their order, and
  // so the header its sort column.
  const DWORD sort = Attr.sortColumn;
  // The layout measures with the new fonts, so they are made first.
  MakeFonts();
  LayoutColumns();
  KeepSortColumn(sort);
  UpdateHorzScrollBar();
  // The theme's fonts set the row height, and so how many rows are shown.
  if (Loaded) PostRebuild();
  DrawGrid1->SetFixedColor(static_cast<TColor>(ListColor(kKeyHeaderBack)));
  DrawGrid1->SetColor(static_cast<TColor>(ListColor(kKeyOddRow)));
  Tabs->SetBackgroundColor(static_cast<TColor>(ListColor(kKeyOddRow)));
  DrawGrid1->Invalidate();
  // The command box does not exist all the time, so it is recoloured only when there is one.
  if (CmdBox) {
    CmdBox->background = ListColor(kKeyOddRow);
    CmdBox->Refresh();
  }
}

// Fills the tab strip and shows the block, sort order and row that the view's attributes name. It
// then asks for the rows' ranking and for a new subscription, both of which depend on the rows
// being in place.
void TReport::LoadContent() {
  RegisterDropTarget();
  Attr.blockTabCount = std::min<DWORD>(Attr.blockTabCount, kMaxBlockTabs);
  TabCount = 0;
  Tabs->Tabs()->Clear();
  for (DWORD i = 0; i < Attr.blockTabCount; ++i) {
    const BLOCKINFO* block = gBlockGroup ? gBlockGroup->FindBlockById(Attr.blockIds[i]) : nullptr;
    // Blocks that are gone or no longer in use get no tab. The others close up, so ids 4, 7 and 9
    // without 7 become 4 and 9.
    if (!block || !block->inUse) continue;
    TabIds[TabCount++] = Attr.blockIds[i];
    AddTabText(Attr.blockIds[i]);
  }
  // The shortened list goes back into the attributes, so that a tab's place means the same block
  // in the strip, in TabIds and in Attr.blockIds.
  Attr.blockTabCount = static_cast<DWORD>(TabCount);
  std::memcpy(Attr.blockIds, TabIds, sizeof TabIds);
  // Taken before a tab is selected and the columns are laid out, since either may replace it.
  const DWORD sort = Attr.sortColumn;
  const int current = TabOfBlock(static_cast<int>(Attr.currentBlock));
  if (current >= 0)
    SelectTab(current);
  else if (TabCount > 0)
    SelectTab(0);
  LayoutColumns();
  KeepSortColumn(sort);
  const int n = FindRow(Attr.instrument);
  if (n > 0) {
    const int top = OneThirdTop(n);
    // In this view periodN holds the top row that StoreCellState saved. It is reused only while it
    // still suits the instrument: with row 50 and 20 visible rows it must be at least 30 and at
    // most the usual one-third position.
    const int saved = Attr.periodN;
    const int low = std::max(1, n - VisibleRows());
    DrawGrid1->SetTopRow(saved >= low && saved <= top ? saved : top);
    DrawGrid1->SetRow(n);
  } else {
    DrawGrid1->SetTopRow(1);
    DrawGrid1->SetRow(1);
  }
  SetInstrumentFromRow();
  // The counter numbers the requests. Raising it before SortRows makes an answer with an earlier
  // number fail the test in WndProc, so a late ranking cannot be applied to rows it was not asked
  // for.
  ++RequestCounter;
  SortRows();
  DrawGrid1->Invalidate();
  PostRebuild();
}

// Takes the page's notifications. What a and the instrument mean depends on the code, and the
// result is 1 in each case, unknown codes included.
int TReport::Notify(int code, DWORD instrument, int a, LPARAM b) {
  (void)b;
  const STKPTR key = STKPTR::FromPacked(instrument);
  switch (code) {
    case kNotifyQuote: {
      for (int i = 0; i < RowCount; ++i) {
        if (Rows[i].market != key.market || Rows[i].index != key.index) continue;
        // The change bits and the present tick start a flash. With a at 0 the row is only
        // repainted, and a flash already running keeps its time.
        if (a != 0) {
          Rows[i].flashValue = a;
          Rows[i].flashTick = FlashClock;
        }
        RepaintRow(i + 1, true);
        break;
      }
      return 1;
    }
    case kNotifyShow: {
      // The block id is in the low 16 bits: 0x10005 names block 5.
      const int blockId = a & 0xFFFF;
      if (key.index != STKPTR::kNoIndex) Attr.instrument = key;
      const int tab = TabOfBlock(blockId);
      if (tab >= 0) {
        SelectTab(tab);
      } else if (!AppendBlockTab(blockId)) {
        // No tab was appended for the block, so no new sort is started.
        return 1;
      }
      ++RequestCounter;
      SortRows();
      // A local sort is finished here and can be drawn at once. A ranked order arrives later with
      // WM_SORT_DATA_READY.
      if (IsLocalSortField(static_cast<int>(Attr.sortColumn))) DrawGrid1->Invalidate();
      return 1;
    }
    case kNotifyHeartbeat:
      if (a == kBeatPageCycle) {
        // Pages on by posting a Page Down press to the grid, so the move takes the same path as
        // the user's key. From the last row it starts again at row 1 and asks for the new rows'
        // subscription.
        if (DrawGrid1->Row() < DrawGrid1->RowCount() - 1) {
          PostMessageA(DrawGrid1->Handle(), WM_KEYDOWN, VK_NEXT, 0);
          PostMessageA(DrawGrid1->Handle(), WM_KEYUP, VK_NEXT, 0);
        } else {
          DrawGrid1->SetRow(1);
          PostRebuild();
        }
      } else if (a == kBeatResort) {
        const TMultiViewChild* maximised = Page ? Page->MaximisedView() : nullptr;
        const int sort = static_cast<int>(Attr.sortColumn);
        // Only server rankings are repeated. Block order, name and code (0, 1 and 9) do not change
        // with the quotes, and a view hidden behind a maximised one does not ask.
        if ((!maximised || maximised == this) && sort > 1 && sort != 9 && RequestClientExists()) {
          ++RequestCounter;
          SortRows();
        }
      } else if (a == kBeatRefresh) {
        AskFastChange();
      }
      return 1;
    case kNotifyBlockChanged: {
      BLOCKINFO* block = gBlockGroup ? gBlockGroup->FindBlockById(a) : nullptr;
      if (!block) return 1;
      const int tab = TabOfBlock(a);
      if (tab >= 0) {
        char label[kBlockNameSize];
        BlockTabLabel(*block, label);
        Tabs->Tabs()->Put(tab, label);
        Tabs->Invalidate();
      }
      // The tab stays the same, but its handler runs again because the block behind it has
      // changed.
      if (block == CurrentBlock && Tabs->TabIndex() >= 0) TabsChange(Tabs->TabIndex());
      return 1;
    }
    case kNotifyZoom:
      // When StepFont reports no change there is nothing to lay out. Otherwise the step is kept in
      // the attributes and everything that depends on the row height follows: columns, both scroll
      // bars and the subscription.
      if (StepFont(a > 0 ? 1 : -1)) {
        const DWORD sort = Attr.sortColumn;
        Attr.fontStep = FontStep;
        MakeFonts();
        LayoutColumns();
        KeepSortColumn(sort);
        UpdateVertScrollBar();
        UpdateHorzScrollBar();
        DrawGrid1->Invalidate();
        PostRebuild();
      }
      return 1;
    default:
      return 1;
  }
}

// Asks the server for the fast change of the rows in view, when that column is shown. A list
// sorted by the column is left out, because its own sort already asks for that ranking, and so is
// a view hidden behind a maximised one.
void TReport::AskFastChange() {
  const TMultiViewChild* maximised = Page ? Page->MaximisedView() : nullptr;
  bool shown = false;
  for (DWORD j = 0; j < Attr.columnCount && j < kMaxColumns; ++j) shown |= Attr.columnIds[j] == kFastChangeField;
  if (Tabs->TabIndex() < 0 || !shown || Attr.sortColumn == kFastChangeField || !RequestClientExists() ||
      (maximised && maximised != this))
    return;
  EArray<STKMS> keys(kMaxKeysPerList);
  CollectSubscriptions(keys);
  if (keys.GetCount() == 0) return;
  // The keys move to a heap block that this method does not free, because the array's own storage
  // ends with the method.
  auto* list = static_cast<STKMS*>(MemAlloc(sizeof(STKMS) * keys.GetCount()));
  if (!list) return;
  std::memcpy(list, keys.GetData(), sizeof(STKMS) * keys.GetCount());
  RequestSortData(0, kFastChangeField, keys.GetCount(), list, RequestTag, 1);
}

void TReport::WndProc(TMessage& message) {
  // The private messages below name files, fields and screen positions to act on, so one sent by
  // another program is dropped before the switch.
  if (OwnMessageFromOtherProgram(message.Msg)) return;
  switch (message.Msg) {
    case WM_SORT_DATA_READY: {
      // The folder is shorter than MAX_PATH, and the 16 extra bytes hold the rest: at most five
      // digits, ".tmp" and the terminator make 10.
      char path[MAX_PATH + 16];
      if (!RankingAnswerPath(LOWORD(message.WParam), path, sizeof path)) return;
      if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return;
      // The low word of WParam is the file's number, LParam the request it answers. An answer to
      // an older request is not read, but its file is deleted all the same.
      if (static_cast<int>(message.LParam) == RequestCounter) ReadRankingFile(path);
      (void)DeleteFileA(path);  // an answer already read; the next answer replaces it
      return;
    }
    case WM_INSTRUMENT_DROP:
      Activate();
      message.Result = DropInstrument(static_cast<UINT>(message.WParam), GET_X_LPARAM(message.LParam),
                                      GET_Y_LPARAM(message.LParam));
      return;
    case WM_REPORT_SORT:
      // A sort asked for by message starts afresh: from the top, in the set direction, by the
      // field in WParam.
      GoToTop = true;
      Direction = true;
      Attr.sortColumn = static_cast<DWORD>(message.WParam);
      ++RequestCounter;
      SortRows();
      DrawGrid1->Invalidate();
      return;
    default:
      TMultiViewChild::WndProc(message);
  }
}

// Besides answering, this clears a flash that has run out. Without that an old tick would look new
// again when the clock comes round, after 65,000 ticks of 100 ms or about 108 minutes.
bool TReport::IsRowFlashing(int gridRow) {
  if (gridRow < 1 || gridRow > RowCount) return false;
  STKITEM& row = Rows[gridRow - 1];
  if (row.flashValue == 0) return false;
  // The test holds across the wrap: a tick of 64,990 seen at clock 5 is 5 + 65,000 - 64,990 = 15
  // ticks old and still flashes.
  if (FlashActive(FlashClock, row.flashTick)) return true;
  row.flashValue = 0;
  return false;
}

bool TReport::IsCellFlashing(int field, int gridRow) {
  const DWORD bit = FlashBitOf(field);
  if (!bit || gridRow < 1 || gridRow > RowCount) return false;
  // The bit is read before IsRowFlashing, which may set the row's flashValue to 0.
  return (static_cast<DWORD>(Rows[gridRow - 1].flashValue) & bit) && IsRowFlashing(gridRow);
}

void TReport::Timer1Timer() {
  // The clock moves before the rows are tested. A change stored at tick 10 ends on the step to 26,
  // and since IsRowFlashing then clears it, the row is repainted plain just once.
  FlashClock = NextFlashClock(FlashClock);
  const int top = DrawGrid1->TopRow();
  const int last = std::min(top + VisibleRows(), RowCount);
  for (int r = top; r <= last; ++r)
    if (Rows[r - 1].flashValue != 0 && !IsRowFlashing(r)) RepaintRow(r, false);
}

// Adds the instruments of the rows in view to a list that may already hold others, so doubles are
// skipped and the total stays within kMaxKeysPerList. Rows without the market right are left out,
// and so is the whole view while another one is maximised.
void TReport::CollectSubscriptions(EArray<STKMS>& list) {
  const TMultiViewChild* maximised = Page ? Page->MaximisedView() : nullptr;
  if (maximised && maximised != this) return;
  const int top = DrawGrid1->TopRow();
  // Both ends count: from top row 1 with 20 visible rows it takes rows 1 to 21, or fewer when the
  // list is shorter.
  for (int r = top; r <= top + VisibleRows() && r <= RowCount && list.GetCount() < kMaxKeysPerList; ++r) {
    const STKITEM& row = Rows[r - 1];
    if (!HasMarketRight(row.market, row.cls)) continue;
    const STKMS key{row.market, row.index};
    bool held = false;
    for (int i = 0; i < list.GetCount() && !held; ++i) held = list.GetData()[i] == key;
    if (!held) list.Add(key);
  }
}

// Walks the same rows under the same rules as CollectSubscriptions, but takes only instruments
// whose info record is not filled yet.
void TReport::CollectRowsNeedingData(EArray<STKMS>& list) {
  const TMultiViewChild* maximised = Page ? Page->MaximisedView() : nullptr;
  if (maximised && maximised != this) return;
  const int top = DrawGrid1->TopRow();
  for (int r = top; r <= top + VisibleRows() && r <= RowCount && list.GetCount() < kMaxKeysPerList; ++r) {
    const STKITEM& row = Rows[r - 1];
    const TMarketData* market = MarketAt(row.market);
    // The index is checked against capacity before the record is read. A market without an info
    // table has nothing to fill, so its rows are passed over.
    if (!market || !market->infos || row.index >= market->capacity || market->infos[row.index].filled) continue;
    if (!HasMarketRight(row.market, row.cls)) continue;
    const STKMS key{row.market, row.index};
    bool held = false;
    for (int i = 0; i < list.GetCount() && !held; ++i) held = list.GetData()[i] == key;
    if (!held) list.Add(key);
  }
}

void TReport::RepaintGrid() { DrawGrid1->Invalidate(); }

// A new connection calls for a new ranking only where the order comes from the server. False means
// that nothing was asked and the rows stand as they are.
bool TReport::ResortAfterReconnect() {
  const int sort = static_cast<int>(Attr.sortColumn);
  if (IsLocalSortField(sort) || sort == 22 || sort == 23 || sort == 30 || sort == 31) return false;
  ++RequestCounter;
  SortRows();
  return true;
}

// Hands the tabs, columns and sort order to the page cell, from which the constructor of a later
// view takes them. The tabs come from TabIds, the list that matches the strip.
void TReport::StoreCellState(MVCDATA_12& cellData) {
  cellData.blockTabCount = static_cast<DWORD>(TabCount);
  std::memcpy(cellData.blockIds, TabIds, sizeof cellData.blockIds);
  cellData.currentBlock = Attr.currentBlock;
  cellData.columnCount = Attr.columnCount;
  std::memcpy(cellData.columnIds, Attr.columnIds, sizeof cellData.columnIds);
  cellData.fixedColumns = Attr.fixedColumns;
  cellData.sortColumn = Attr.sortColumn;
  // The top row goes into the view's own attributes, not the cell, and LoadContent reads it back.
  Attr.periodN = DrawGrid1->TopRow();
}

// Runs a command from the shell. The meaning of arg changes with the command: a tab's place, a
// block, a flag, or a pointer to text or to a vector. 0 means the command is not known here.
int TReport::RunViewCommand(int command, LPARAM arg) {
  switch (command) {
    case kCmdAddBlockTab: N1Click(); return 1;
    case kCmdCloseBlockTab: N3Click(); return 1;
    case kCmdSelectBlockTab:
      if (arg >= 0 && arg < TabCount) SelectTab(static_cast<int>(arg));
      return 1;
    case kCmdDropLastBlockTab:
      if (TabCount > 0) RemoveTab(TabCount - 1);
      return 1;
    case kCmdAppendBlockTab: {
      // The shell put the block at the end of the record's list.
      const DWORD count = std::min<DWORD>(Attr.blockTabCount, kMaxBlockTabs);
      if (count == 0 || TabCount >= kMaxBlockTabs) return 1;
      // Takes the new id from the end of the record's list, then writes the whole of TabIds back,
      // so the two agree again even if they differed before.
      TabIds[TabCount++] = Attr.blockIds[count - 1];
      // A null arg gives a tab with empty text, so the strip still has one entry per id.
      Tabs->Tabs()->Add(arg ? reinterpret_cast<const char*>(arg) : "");
      Attr.blockTabCount = static_cast<DWORD>(TabCount);
      std::memcpy(Attr.blockIds, TabIds, sizeof TabIds);
      return 1;
    }
    case kCmdAddToBlock: AddRowToBlock(static_cast<int>(arg)); return 1;
    case kCmdRowInstruments: {
      auto* out = reinterpret_cast<std::vector<STKPTR>*>(arg);
      if (out) {
        out->clear();
        // Takes all rows, not just those in view. Entry i is grid row i + 1, so a returned row of
        // 3 means entry 2.
        for (int i = 0; i < RowCount; ++i) out->push_back(STKPTR(Rows[i].market, Rows[i].cls, Rows[i].index));
      }
      return DrawGrid1->Row();
    }
    case kCmdColumnEditor: N10Click(); return 1;
    case kCmdGridLines:
      GridLines = arg != 0;
      DrawGrid1->Invalidate();
      return 1;
    default: return 0;
  }
}

void TReport::PostRebuild() {
  // The message is posted, not sent, so the frame collects the subscriptions only after the
  // present handler has finished moving rows and scrolling.
  if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
}
