// TReport: the quote list (view kind 8193). The live quotes of one block's
// members as a grid, one row per instrument, one column per quote field,
// with a strip of up to 64 block tabs under it. Rows flash for 1.6 s when
// their quote changes; the list sorts itself by order, name or code and asks
// the server to rank by any other field.
#pragma once

#include <memory>

#include "controls/custom/msg_draw_grid.h"
#include "marketdata/blocks/blocks.h"
#include "platform/win/input/input_flags.h"
#include "platform/win/shell/ole.h"
#include "shell/view/child_view.h"
#include "shell/view/command.h"
#include "shell/view/roads.h"
#include "shell/view/sorts.h"
#include "shell/view/state.h"

constexpr int kReportRows = 7168;
constexpr int kReportFonts = 3;  // name, number, title
// The quote field whose values come by request, not with the pushed quotes.
constexpr int kFastChangeField = 21;
constexpr char kTooManyTabs[] = "最多只能同时显示 64 个板块。要添加板块，请先移除一些不使用的板块。  ";
constexpr char kCannotPrint[] = "资源不足，无法打印。  ";

// Lays the columns of every list of `page` out again whose block takes
// column scheme `scheme` (every list for -1): the scheme is theirs, whoever
// changed it.
void LayOutListsOfScheme(TMultiViewMain* page, int scheme);

class TReport : public TChildView, public ViewCommandTarget, public ViewRoads, public CellStateSource {
 public:
  TReport(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history);
  ~TReport() override;
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history);

  // The view protocol.
  int Notify(int code, DWORD instrument, int a, LPARAM b) override;
  void Print() override;
  void LoadContent() override;
  void ApplyColors() override;
  void CollectSubscriptions(EArray<STKMS>& list) override;
  void UpdateHotkeyCaptions() override;
  void WndProc(TMessage& message) override;

  int RunViewCommand(int command, LPARAM arg) override;
  void RepaintGrid() override;
  bool ResortAfterReconnect() override;
  void CollectRowsNeedingData(EArray<STKMS>& list) override;
  void RemoveBlockTab(int blockId) override { CloseBlock(blockId); }
  // Draws the fast-change cells of the visible rows at once.
  void RepaintFastChangeColumn() override;
  void StoreCellState(MVCDATA_12& cellData) override;
  // What the list shows (report_statement.cpp).
  ViewStatement StateWhatItShows() const override;

  // Loads the block of tab `index` into the rows.
  void TabsChange(int index);
  void LayoutColumns();
  // After a layout of the same columns: `sort` stays the sort column when it
  // is still one of them.
  void KeepSortColumn(DWORD sort);
  // Sorts locally or asks the server for a ranking, by the sort column.
  void SortRows();
  // Reads a ranking answer into the rows (the block's members in request order).
  void ReadRankingFile(const char* path);
  // Draws grid row `row` at once; with the test only while it is on screen.
  void RepaintRow(int row, bool onlyIfVisible);
  void UpdateVertScrollBar();
  void UpdateHorzScrollBar();
  // Whether the row's change still flashes; an ended flash is cleared.
  bool IsRowFlashing(int gridRow);
  bool IsCellFlashing(int field, int gridRow);

  // Commands.
  void OpenChart();
  void N1Click();   // add a block tab
  void N3Click();   // close the current block tab
  void N8Click();   // add an alarm
  void N9Click();   // delete from the user block
  void N10Click();  // column editor
  // The block of the selected tab loads again.
  void ReloadShownBlock();
  // The other lists of the page showing this list's block load it again
  // (after its hidden codes changed).
  void ReloadOtherListsOfBlock();
  void H1Click();   // hide
  void W1Click();   // show all hidden
  void O1Click();   // wheel option
  void CloseBlock(int blockId);
  void AddRowToBlock(int blockId);
  // A drop handed over in file `number` at screen point (x, y): the
  // instrument inserted into or moved within the shown user block. 0 done,
  // -1 refused or unknown (the file is deleted either way).
  int DropInstrument(UINT number, int x, int y);
  // The block index a drop on grid row `row` asks PlaceDroppedInstrument
  // for, so that the contract lands on that row as the list is shown;
  // `member`: the contract is in the block already.
  int DropTargetIndex(int row, bool member) const;
  // Appends a tab for the block and selects it; false at 64 tabs.
  bool AppendBlockTab(int blockId);
  void SelectTab(int index);

  // Events.
  void DrawGrid1DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
  void DrawGrid1KeyDown(WORD& key, TShiftState shift);
  void DrawGrid1KeyDown2(WPARAM key, bool& handled);
  void DrawGrid1KeyUp2(WPARAM key, bool& handled);
  void DrawGrid1LButtonDown(int x, int y, bool& handled);
  void DrawGrid1LButtonUp(int x, int y, bool& handled);
  void DrawGrid1RButtonDown(int x, int y, bool& handled);
  // With the left button held after a press on a data row: drags the row.
  void DrawGrid1MouseMove(TShiftState shift);
  void DrawGrid1DblClick();
  void DrawGrid1ColumnMoved(int from, int to);
  void DrawGrid1TopLeftChanged();
  void ScrollBar1Scroll(TScrollCode code, int& position);
  void ScrollBar2Scroll(TScrollCode code, int& position);
  void PopupMenu1Popup();
  void Timer1Timer();
  void FormResize();

  // Components.
  TMsgDrawGrid* DrawGrid1 = nullptr;
  TPanel* ToolPanel = nullptr;
  TTabSet* Tabs = nullptr;
  TPanel* Panel1 = nullptr;
  TScrollBar* ScrollBar1 = nullptr;
  TPanel* Panel2 = nullptr;
  TPanel* Panel3 = nullptr;
  TScrollBar* ScrollBar2 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TTimer* Timer1 = nullptr;
  int flashWork_ = 0;  // the flashing rows' entry in the pending work
  TMenuItem* N1 = nullptr;
  TMenuItem* N3 = nullptr;
  TMenuItem* N6 = nullptr;
  TMenuItem* A1 = nullptr;
  TMenuItem* N8 = nullptr;
  TMenuItem* N9 = nullptr;
  TMenuItem* H1 = nullptr;
  TMenuItem* W1 = nullptr;
  TMenuItem* NSync = nullptr;

  // State.
  WORD FlashClock = 0;
  bool Direction = true;
  bool GoToTop = false;
  int TabCount = 0;
  WORD TabIds[kMaxBlockTabs] = {};
  bool GridLines = false;
  int RowCount = 0;
  int ActiveTab = 0;
  std::unique_ptr<STKITEM[]> Rows;
  std::unique_ptr<double[]> Keys;
  BLOCKINFO* CurrentBlock = nullptr;
  int InvertDisplay = 0;
  HFONT Fonts[kReportFonts] = {};
  int RequestCounter = 0;
  // 1 from a press on a row until its release or the drag it starts: a
  // move with the button held drags the row's instrument out.
  int GridTag = 0;
  platform::InputFlag rowPressHeld_{"quote list row press", [this] { return GridTag == 1; }, [this] { GridTag = 0; }};

 private:
  void BuildComponents();
  void BuildMenu();
  void MakeFonts();
  void ChooseInstrumentBlock();
  int TabOfBlock(int blockId) const;
  void AddTabText(int blockId);
  void RemoveTab(int index);
  // The grid's row count from the rows: at least 2.
  void SetGridRows();
  int VisibleRows() const;
  // The top row that shows grid row n a third of the page down.
  int OneThirdTop(int n) const;
  int FindRow(const STKPTR& instrument) const;
  // Selects the view's instrument's row (or row 1) after a sort.
  void SelectAfterSort(bool keepSavedTop);
  void SetInstrumentFromRow();
  // The list's instrument is the row selected, however the grid's selection
  // moved (its own Home, End and Ctrl keys, a click, code).
  void SetInstrumentFromRow(int row);
  void SelectQuietly(int row);
  void PostRebuild();
  void DrawHeaderCell(HDC dc, const RECT& rect, int col);
  void PrintTo(TPrinter& printer);
  bool SortRequested(int field);
  void AskFastChange();
  void HookScrollBar();
  void UnhookScrollBar();
  bool HandleTabKey(WORD key);
  void RegisterDropTarget();
  void RevokeDropTarget();

  IDropTarget* dropTarget_ = nullptr;
};

// Where pixel (x, y) of a view `height` pixels high goes in its printed
// picture: (x, y), or (height - 1 - y, x) when turned.
POINT PrintedPixel(int x, int y, int height, bool turned);

// The tab text of a block: its name without a trailing "市场".
void BlockTabLabel(const BLOCKINFO& block, char (&out)[kBlockNameSize]);
