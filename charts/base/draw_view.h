// TDrawView: the form every chart view derives from. Beside the chart it
// keeps the side panel (the information panel with the instrument's quote
// over the detail grid of its ticks, index rows or broker queue), the
// chart's context menu, a caption box stepping through the instrument list
// the view was opened from, a drop target for instruments and printing of
// the window. It draws no chart itself: the derived charts fill in the
// virtual operations after the view protocol.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/vcl/vcl.h"
#include "platform/win/input/input_flags.h"
#include "shell/view/child_view.h"
#include "shell/view/command.h"
#include "shell/view/roads.h"
#include "shell/view/state.h"

class TMVCmdBox;
class TPaintBox;
class TPanel;
class TStringGrid;
class TPopupMenu;
class TMenuItem;
class TPrintDialog;
class TDbfTable;
class CDrawViewDropTarget;
class EToolTip;

constexpr int kPanelItems = 32;
// Render flags the derived charts read while painting.
constexpr DWORD kRenderPrinting = 0x1;
constexpr DWORD kRenderPending = 0x2;
constexpr int kIndexRows = 64;
constexpr int kBigOrderMax = 32767;
constexpr int kBrokerRows = 41;
// Grid columns of the modes.
constexpr int kTickColumnsFutures = 5;

// Posted to the view to keep the detail grid's newest row in view.
constexpr UINT WM_CHART_RELAYOUT = WM_USER + 1103;

// The broker list the broker queue names its seats from.
extern TDbfTable* gBrokerTable;
extern const char kBrokerListFile[];

class TDrawView : public TChildView, public ViewCommandTarget, public ViewRoads, public CellStateSource {
 public:
  TDrawView(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history);
  ~TDrawView() override;

  // The view protocol.
  int Notify(int code, DWORD instrument, int a, LPARAM b) override;
  void Print() override;
  void LoadContent() override;
  void ApplyColors() override;
  void UpdateHotkeyCaptions() override;
  void WndProc(TMessage& message) override;

  // The chart's own operations, in the order the derived charts fill them.
  virtual void PopupMenuAt(int x, int y);
  void ResetDay() override {}
  virtual void MoveCrossHair(int mode, int x, int y, bool noErase);
  virtual void LayoutChanged() {}
  virtual void ReloadData() {}
  virtual void ShowSubView(int /*code*/) {}
  // Keys of the view (and the caption box's paging buttons as Shift+Left
  // and Shift+Right).
  virtual void FormKeyDown(WORD& key, TShiftState shift);
  // A paging key is down on the chart: it has stepped to another instrument
  // and finishes the step (loads what it shows of it) when the key comes up.
  // The frame's busy command answers 1 meanwhile. The key let go anywhere,
  // in another window or another program, ends it as the chart's own key-up
  // does: EndPaging, which a chart that finishes the step overrides.
  bool Paging() const { return paging_; }
  void BeginPaging() { paging_ = true; }
  virtual void EndPaging() { paging_ = false; }

  // ViewCommandTarget, ViewRoads, CellStateSource.
  int RunViewCommand(int command, LPARAM arg) override;
  void RepaintInfoPanel() override;
  void StoreCellState(MVCDATA_12& cellData) override;

  // In broker mode, asks for a forex instrument's information record (its
  // broker queue) unless that request is still outstanding.
  void RequestInstrumentDetail();
  // The same ask, in any mode (turning broker mode on).
  void AskInstrumentDetail();
  // Adds the view's instrument to the user block (unless it is a member or
  // the block is full) and tells every view.
  void AppendToBlock(int blockId);
  void HideCrossHair();

  // The information panel and the detail grid.
  void FormatQuoteItem(int type, char* text, int size, COLORREF& colour) const;
  void PaintQuotePanel();
  // Notify 17 (the previous day's record arrived): while the flag is clear,
  // it is set once the market holds the instrument's record, and a shown
  // panel and its detail grid are repainted then. False when the flag was
  // already set for the view's present instrument.
  bool TakePreviousDayRecord();
  void FillDetailGrid(bool force);
  void ScrollDetailGrid();
  void StepDetailGridRow(WORD key);
  void DrawCellText(HDC dc, const RECT& r, const char* text, int alignment) const;
  bool LookupBrokerName(int side, int row, char* text, int size);
  // The tick behind a grid row, or -1.
  int TickOfRow(int row) const;
  // The open-interest change the grid shows for a tick of its series.
  double DetailTickChange(int tick) const;
  int PanelWidth() const { return panelWidth_; }
  // What the charts state in common (ViewStatement): the quote panel's
  // instrument while it is shown, and the instrument a paging key goes to
  // from the view's own (delta -1 back, +1 on): the next of the list the
  // view was opened from, else of its block, else of its market.
  void StatePanel(ViewStatement& statement) const;
  STKPTR PagingNeighbour(int delta) const;

  // Menu commands.
  void N5Click();
  void dadantiquClick();
  void showbrokerClick();
  void A2Click();
  void N2Click();
  void PopupMenu1Popup();

  // Form components.
  TPanel* WatchPage = nullptr;
  TPanel* Panel1 = nullptr;
  TPaintBox* MsgPage = nullptr;
  TStringGrid* StringGrid1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TPrintDialog* PrintDialog1 = nullptr;
  TMenuItem *Back = nullptr, *Changeform = nullptr, *Repfm = nullptr, *Tickfm = nullptr, *Minfm = nullptr,
            *Keckfm = nullptr, *Newsfm = nullptr, *Detailfm = nullptr, *Barfm = nullptr, *N2 = nullptr,
            *AddBk = nullptr, *A2 = nullptr, *Nanaly = nullptr, *N3 = nullptr, *N6 = nullptr, *N7 = nullptr,
            *N8 = nullptr, *N9 = nullptr, *N10 = nullptr, *N5 = nullptr, *dadantiqu = nullptr,
            *showbroker = nullptr, *NSync = nullptr, *prt = nullptr, *NProperty = nullptr;

  // State the derived charts share.
  RECT ChartRect{};
  int TrendAgentTicks = -1;
  int TrendAgentTickSummary = -1;
  int TrendAgentMinutes = -1;
  DWORD RenderFlags = 0;
  bool BrokerMode = false;
  bool GridFrozen = false;
  // The previous-day record of the instrument's extra quote record is valid.
  bool PreviousDayValid = false;
  int BigOrderThreshold = 0;
  int PanelHeight = 0;
  BYTE PanelItems[kPanelItems] = {};
  int IndexList[kIndexRows] = {};
  int IndexCount = 0;
  TMVCmdBox* PagingBox = nullptr;
  bool CrossHairEnabled = false;
  bool CrossHairShown = false;
  bool CrossHairArmed = false;
  // The instrument the quote panel was last drawn with; none before.
  std::optional<STKPTR> PanelDrawn;
  POINT LastCrossHair{-1, -1};
  POINT LastMouse{-1, -1};

 protected:
  void FormResize();
  void PlacePagingBox();
  void MsgPagePaint();
  // The information panel into `dc`, the panel's top left at (0, 0).
  void DrawQuotePanel(HDC dc);
  void Panel1Resize();
  void StringGrid1DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
  void StringGrid1DblClick();
  void StringGrid1MouseMove(int x, int y);
  void OnInstrumentDrop(WPARAM number);
  // Releases the drop target, agents and buffers; safe to call twice.
  void ReleaseChart();
  // Pages through the instrument list: -1 previous, +1 next.
  void PageStep(int delta);
  void RepositionGrid();

 private:
  void BuildMenu();
  void RebuildBlockMenu();
  void CollectBigOrders(const void* ticks, int count, float unit);

  int panelWidth_ = 0;
  int gridRowHeight_ = 0;
  int frozenOffset_ = 0;
  // Indexes of the ticks that pass the big-order filter; empty when the
  // filter is off.
  std::vector<int> bigOrders_;
  CDrawViewDropTarget* dropTarget_ = nullptr;
  std::unique_ptr<EToolTip> brokerTip_;
  bool released_ = false;
  // The instrument whose previous-day record PreviousDayValid speaks for.
  DWORD previousDayOf_ = 0;
  // The instrument whose information record (with its broker queue) was
  // asked for and has not arrived yet: one request outstanding at a time.
  std::optional<DWORD> askedDetail_;
  bool paging_ = false;
  platform::InputFlag pagingHeld_{"chart paging key", [this] { return paging_; }, [this] { EndPaging(); }};
};

// The panel's units: the width of "0" in the value font (D), of "芝" in the
// label font (L), and the taller of the two.
struct PanelUnits {
  int digit;
  int label;
  int height;
};
PanelUnits MeasurePanelUnits();

// The label of quote row `row` (0-15) for the market type; "" for others.
const char* PanelItemLabel(int row, int marketType);
// The group of a panel item id: separators fall between groups.
int PanelItemGroup(int id);
// True when left <= x <= right and top <= y <= bottom.
bool PointInRect(int x, int y, int left, int top, int right, int bottom);
// Confines the cursor to a client rectangle of the control (screen
// coordinates), or frees it.
void ClipCursorToRect(TControl* control, int left, int top, int right, int bottom);
void ClipCursorToClient(TControl* control, const RECT* rect);
