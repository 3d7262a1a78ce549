// TRendForm: construction, the first load, size and paint, the agents, the
// notifications, the mode switches and the close.
#include "charts/trend/rend_form.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "charts/trend/trend_rules.h"
#include "feed/link/normal_clnt.h"
#include "feed/requests/request_operations.h"
#include "feed/requests/request_queue.h"
#include "foundation/windows/own_messages.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/custom_messages.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/theme.h"
#include "shell/frame/connection/subscription_keys.h"
#include "shell/page/messages.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/view/paging_flag.h"

namespace {

constexpr int kDataWindowWidth = 56;
constexpr int kTitleStrip = 24;
constexpr int kChartTitleStrip = 18;
constexpr int kDistributionStrip = 18;
constexpr int kMaxSubscriptionKeys = 256;

struct LabelPlace {
  const char* caption;
  int top;
};
// In the order of the value labels in BuildComponents. Rows step by 29 pixels, but the first
// leaves 42, room for Label13 as a second value line at 29.
constexpr LabelPlace kDataWindowRows[] = {{"时间", 3}, {"价位", 45}, {"涨跌", 74}, {"幅度", 103},
                                           {"成交", 132}, {"均价", 161}, {"额/仓", 190}};

// Unlike Theme, this does no range check, so the entry must exist in the table.
TColor ThemeColour(int entry) { return static_cast<TColor>(gColorTable[entry]); }

}  // namespace

TRendForm::TRendForm(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history)
    : TDrawView(page, record, cellData, history) {
  Attr.kind = VIEW_KIND_TREND;
  BuildComponents();
  // Takes DrawGrid2, so it can't come before BuildComponents.
  Distribution = std::make_unique<CDistributePrice>(DrawGrid2);
  // The order is that of CursorIndex, which WndProc uses to pick one.
  cursors_[0] = LoadCursorA(nullptr, IDC_ARROW);
  cursors_[1] = LoadCursorA(nullptr, IDC_SIZENS);
  cursors_[2] = LoadCursorA(nullptr, IDC_SIZEWE);
  panes_ = ChartPaneCount(CellData->trendPaneCount);
  Attr.paneCount = static_cast<DWORD>(panes_);
  Trend.SetRatio(PaneRatio(panes_));
  Ticks.ratio = PaneRatio(panes_);
  (panes_ == 1 ? N7 : N8)->SetChecked(true);
  ChartRect = {};
  if (TicksForbidden()) Attr.viewFlags = 0;
  // The tick mode needs an agent and a drawn chart, neither of which exists yet. The wish is
  // parked in a separate bit that LoadContent turns back into the mode.
  if (Attr.viewFlags & kTrendModeTicks) Attr.viewFlags = (Attr.viewFlags & ~kTrendModeTicks) | kTrendModeSavedTicks;
  if (Attr.viewFlags & kTrendModeReport) Panel2->SetVisible(true);
  Ticks.averageShown = (Attr.displayOptions & kDisplayNoTickAverage) ? 0 : 1;
  // Nothing draws or answers input before the first load.
  OnKeyDown = nullptr;
  // LoadContent installs the real handlers.
  OnMouseMove = nullptr;
  ApplyColors();
  UpdateHotkeyCaptions();
}

// Frees the GDI objects the form creates for itself; the three cursors are shared system ones and
// must not be destroyed.
TRendForm::~TRendForm() {
  for (HBITMAP* b : {&offscreen_, &priceLabel_, &timeLabel_}) {
    if (*b) DeleteObject(*b);
    *b = nullptr;
  }
  if (labelFont_) DeleteObject(labelFont_);
}

TMultiViewChild* TRendForm::Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                                 ViewHistory* history) {
  return new TRendForm(page, record, cellData, history);
}

// Builds two side views that both fill the form and start hidden: Panel2 with a title and
// DrawGrid1, Panel3 with a title and DrawGrid2. The data window's labels and the menu come last.
void TRendForm::BuildComponents() {
  Panel2 = new TPanel(this);
  Panel2->SetParent(this);
  Panel2->SetAlign(alClient);
  Panel2->SetBevelOuter(bvNone);
  Panel2->SetVisible(false);
  Panel5 = new TPanel(this);
  Panel5->SetParent(Panel2);
  Panel5->SetAlign(alTop);
  Panel5->SetHeight(kTitleStrip);
  Panel5->SetBevelOuter(bvNone);
  Panel5->SetAlignment(taLeftJustify);
  Panel5->Font()->SetName("宋体");
  Panel5->Font()->SetHeight(-14);
  DrawGrid1 = new TDrawGrid(this);
  DrawGrid1->SetParent(Panel2);
  DrawGrid1->SetAlign(alClient);
  DrawGrid1->SetBorderStyle(bsNone);
  DrawGrid1->SetOptions(goRowSelect);
  DrawGrid1->SetGridLineWidth(0);
  DrawGrid1->SetFixedCols(0);
  DrawGrid1->SetColCount(4);
  DrawGrid1->SetRowCount(2);
  DrawGrid1->SetFixedRows(1);
  DrawGrid1->SetDefaultColWidth(80);
  DrawGrid1->Font()->SetName("Tahoma");
  // Leaves the cells to OnDrawCell, set further down.
  DrawGrid1->DefaultDrawing = false;

  Panel3 = new TPanel(this);
  Panel3->SetParent(this);
  Panel3->SetAlign(alClient);
  Panel3->SetBevelOuter(bvNone);
  Panel3->SetVisible(false);
  Panel4 = new TPanel(this);
  Panel4->SetParent(Panel3);
  Panel4->SetAlign(alTop);
  Panel4->SetHeight(kDistributionStrip);
  Panel4->SetBevelOuter(bvNone);
  Panel4->SetAlignment(taLeftJustify);
  Panel4->Font()->SetName("Tahoma");
  Panel4->Font()->SetStyle(fsBold);
  DrawGrid2 = new TDrawGrid(this);
  DrawGrid2->SetParent(Panel3);
  DrawGrid2->SetAlign(alClient);
  DrawGrid2->SetBorderStyle(bsNone);
  DrawGrid2->SetOptions(goRowSelect);
  DrawGrid2->SetGridLineWidth(0);
  DrawGrid2->SetFixedCols(0);
  DrawGrid2->SetColCount(3);
  DrawGrid2->SetRowCount(1);
  DrawGrid2->DefaultDrawing = false;

  DrawGrid1->OnDrawCell = [this](TObject*, int col, int row, TRect r, TGridDrawState) { DrawGrid1DrawCell(col, row, r); };
  DrawGrid2->OnDrawCell = [this](TObject*, int col, int row, TRect r, TGridDrawState) {
    const SeriesInstrument s = Describe();
    DrawDistributionCell(col, row, r, s.marketType == 1 || s.marketType == 4 || s.marketType == 6 || s.classFlag);
  };
  // Makes one press handler for either grid. It captures the grid because x and y are relative to
  // that grid and must be turned into screen coordinates for the menu.
  const auto gridPress = [this](TControl* grid) {
    return [this, grid](TObject*, TMouseButton button, TShiftState, int x, int y) {
      Activate();
      if (button != mbRight) return;
      const TPoint screen = grid->ClientToScreen(TPoint{x, y});
      PopupMenuAt(screen.x, screen.y);
    };
  };
  DrawGrid1->OnMouseDown = gridPress(DrawGrid1);
  DrawGrid2->OnMouseDown = gridPress(DrawGrid2);
  Panel5->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Activate(); };
  // A focused grid receives the keys instead of the form, so the three that the form must still
  // see are passed on; the others stay with the grid.
  for (TDrawGrid* grid : {DrawGrid1, DrawGrid2})
    grid->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) {
      if (key == VK_ESCAPE || key == VK_F1 || key == VK_F2) FormKeyDown(key, shift);
    };

  WatchPage->SetWidth(kDataWindowWidth);
  WatchPage->SetBevelOuter(bvNone);
  // Must match kDataWindowRows entry by entry, as one index picks both caption and value label.
  TLabel** values[] = {&Label6, &Label7, &Label8, &Label17, &Label9, &Label10, &Label12};
  for (int i = 0; i < 7; ++i) {
    Captions[i] = new TLabel(this);
    Captions[i]->SetParent(WatchPage);
    Captions[i]->SetTransparent(true);
    Captions[i]->SetCaption(kDataWindowRows[i].caption);
    Captions[i]->SetBounds(3, kDataWindowRows[i].top, kDataWindowWidth - 4, 13);
    *values[i] = new TLabel(this);
    (*values[i])->SetParent(WatchPage);
    (*values[i])->SetTransparent(true);
    (*values[i])->SetAutoSize(false);
    (*values[i])->SetBounds(1, kDataWindowRows[i].top + 13, kDataWindowWidth - 2, 13);
  }
  Label13 = new TLabel(this);
  Label13->SetParent(WatchPage);
  Label13->SetTransparent(true);
  Label13->SetAutoSize(false);
  Label13->SetBounds(1, 29, kDataWindowWidth - 2, 13);
  BuildMenuEntries();
}

bool TRendForm::TicksForbidden() const { return Describe().classFlag; }

// 0 when the instrument has no table.
PACKTIME TRendForm::LastTradingDay() const {
  const SeriesInstrument s = Describe();
  return s.table ? LastTradingDate(*s.table, s.cls) : 0;
}

void TRendForm::ApplyColors() {
  TDrawView::ApplyColors();
  // Colours may be applied before the components exist.
  if (!DrawGrid1) return;
  if (labelFont_) DeleteObject(labelFont_);
  labelFont_ = nullptr;
  WatchPage->SetColor(ThemeColour(0));
  WatchPage->Font()->SetColor(ThemeColour(30));
  for (TDrawGrid* grid : {DrawGrid1, DrawGrid2}) {
    grid->SetColor(ThemeColour(0));
    grid->SetFixedColor(ThemeColour(33));
  }
  Panel2->SetColor(ThemeColour(0));
  Panel5->SetColor(ThemeColour(33));
  // hooked_ is set in LoadContent; until then there are no agents and no bitmap to redraw with.
  if (hooked_) FormResize();
}

void TRendForm::CollectSubscriptions(EArray<STKMS>& list) {
  if (list.GetCount() >= kMaxSubscriptionKeys) return;
  // Quotes of a market and class the login did not grant are never asked for.
  const STKPTR& s = Attr.instrument;
  if (!HasMarketRight(s.market, s.cls)) return;
  AddKey(list, KeyOf(s));
}

// Order matters: the agents come first, since the first drawing reads their data, then size and
// drawing, and input last, so that no key or mouse event meets an empty chart.
void TRendForm::LoadContent() {
  TDrawView::LoadContent();
  Update();
  SubscribeAgents();
  hooked_ = true;
  OnResize = [this](TObject*) { FormResize(); };
  FormResize();
  Redraw(true);
  PaintQuotePanel();
  OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnKeyUp = [this](TObject*, WORD& key, TShiftState shift) { FormKeyUp(key, shift); };
  OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) { FormMouseDown(b, x, y); };
  OnMouseMove = [this](TObject*, TShiftState, int x, int y) { FormMouseMove(x, y); };
  OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int x, int y) { FormMouseUp(x, y); };
  OnDblClick = [this](TObject*) { FormDblClick(); };
  // Restored here, not by a message of its own: a day asked for by a message
  // already waiting must come after it.
  if (Attr.viewFlags & kTrendModeSavedTicks) {
    // The parked bit is cleared first; N16Click(0) then enters the tick mode as a menu click would
    // and sets the real bit.
    Attr.viewFlags &= ~kTrendModeSavedTicks;
    N16Click(0);
  }
}

// Places the chart beside the quote panel and replaces the bitmap if its size changed or force is
// set. The bitmap starts at the window's origin, so both share coordinates: in an 800 pixel wide
// client area a 200 pixel panel on the left gives a chart from 200 to 800 and a bitmap 800 wide;
// on the right, 0 to 600 and a bitmap 600 wide.
void TRendForm::RecomputeChartRect(bool force) {
  const bool panel = Panel1->Visible();
  const int width = ClientWidth() - (panel ? Panel1->Width() : 0);
  const int left = panel && Panel1->Align() == alLeft ? Panel1->Width() : 0;
  const RECT wanted{left, 0, left + width, ClientHeight()};
  // The base resets the chart rectangle on every resize: the bitmap's own size decides.
  ChartRect = wanted;
  if (!force && offscreen_ && bitmapSize_.cx == wanted.right && bitmapSize_.cy == wanted.bottom) return;
  if (offscreen_) DeleteObject(offscreen_);
  offscreen_ = nullptr;
  // The kept frame was drawn on the bitmap just deleted.
  frame_.valid = false;
  bitmapSize_ = {};
  // A minimised form can have no area; it then goes without a bitmap and Paint returns at once.
  if (wanted.right > 0 && wanted.bottom > 0) {
    HDC dc = GetDC(Handle());
    offscreen_ = CreateCompatibleBitmap(dc, wanted.right, wanted.bottom);
    ReleaseDC(Handle(), dc);
    if (offscreen_) bitmapSize_ = {wanted.right, wanted.bottom};
  }
  // Beside the chart's left frame line and below the title strip's line, so
  // that the title and the quote header stay readable.
  WatchPage->SetLeft(ChartRect.left + 1);
  WatchPage->SetTop(ChartRect.top + kChartTitleStrip + 1);
}

void TRendForm::FormResize() {
  TDrawView::FormResize();
  // The side views cover the whole form, so the paging box must not show on top of them; the
  // base's resize comes first.
  if (PagingBox && (Panel2->Visible() || Panel3->Visible())) ShowWindow(PagingBox->Handle(), SW_HIDE);
  RecomputeChartRect(false);
  // A window that still follows is anchored at the newest tick again, as the new width changes how
  // many fit. One scrolled away (follow 0) keeps its first tick.
  if (Ticks.first == -1 || Ticks.follow) Ticks.first = -1;
  Redraw(false);
}

// Copies the finished bitmap and then draws the labels straight onto the window, so moving them
// needs no new chart.
void TRendForm::Paint() {
  if (!offscreen_) return;
  HDC dc = Canvas()->Handle();
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, offscreen_);
  BitBlt(dc, ChartRect.left, ChartRect.top, ChartRect.right - ChartRect.left, ChartRect.bottom - ChartRect.top,
         memory, ChartRect.left, ChartRect.top, SRCCOPY);
  // A bitmap can be selected into one device context at a time; left selected, it would be
  // unavailable to the next drawing.
  SelectObject(memory, old);
  DeleteDC(memory);
  ShowLabels(dc);
}

// -1 stands for no agent, which makes a second release harmless. Window and subscriber kind must
// be those given to AcquireDataAgent.
void TRendForm::ReleaseAgent(int& agent) {
  if (agent >= 0) ReleaseDataAgent(agent, reinterpret_cast<UINT_PTR>(Handle()), kSubscriberWindow);
  agent = -1;
}

// Gets the tick agent on first need and does nothing if it is already held, so the mode switches
// can call it freely.
void TRendForm::AcquireTicks() {
  if (TrendAgentTicks >= 0) return;
  TrendAgentTicks =
      AcquireDataAgent(Attr.instrument, kAgentTicks, 0, reinterpret_cast<UINT_PTR>(Handle()), kSubscriberWindow);
  StringGrid1->Invalidate();
  FillDetailGrid(true);
}

// Exchanges the agents for those of the current instrument and resets what depends on it. The
// minute and summary agents are taken unconditionally, the tick agent only for a side view, the
// tick mode or a big-order threshold.
void TRendForm::SubscribeAgents() {
  const UINT_PTR window = reinterpret_cast<UINT_PTR>(Handle());
  ReleaseAgent(TrendAgentMinutes);
  TrendAgentMinutes = AcquireDataAgent(Attr.instrument, kAgentMinutes, 0, window, kSubscriberWindow);
  ReleaseAgent(TrendAgentTickSummary);
  TrendAgentTickSummary = AcquireDataAgent(Attr.instrument, kAgentTickSummary, 0, window, kSubscriberWindow);
  ReleaseAgent(TrendAgentTicks);
  if (Attr.viewFlags & (kTrendSideViews | kTrendModeTicks) || BigOrderThreshold > 0)
    TrendAgentTicks = AcquireDataAgent(Attr.instrument, kAgentTicks, 0, window, kSubscriberWindow);
  Ticks.first = -1;
  StringGrid1->Invalidate();
  FillDetailGrid(true);
  StringGrid1->Update();
  // Market type 2 needs three more columns in the report grid.
  DrawGrid1->SetColCount(Describe().marketType == 2 ? 7 : 4);
  DrawGrid1->SetRowCount(2);
  DrawGrid1->SetRow(1);
  RequestInstrumentDetail();
}

void TRendForm::ReloadAgents() {
  for (int agent : {TrendAgentMinutes, TrendAgentTickSummary, TrendAgentTicks})
    if (agent >= 0) ReloadDataAgent(agent);
  RequestInstrumentDetail();
}

void TRendForm::WndProc(TMessage& message) {
  // These message numbers are private to the program; the same number sent by another process
  // would carry meaningless parameters.
  if (OwnMessageFromOtherProgram(message.Msg)) return;
  switch (message.Msg) {
    case WM_SETCURSOR:
      // Applies to the form's own surface; child windows keep their own cursors. The result 1
      // tells Windows the cursor is set.
      if (reinterpret_cast<HWND>(message.WParam) == Handle()) {
        ::SetCursor(cursors_[std::clamp(CursorIndex, 0, 2)]);
        message.Result = 1;
        return;
      }
      break;
    case WM_MOUSELEAVE:
      if (MouseTracked) {
        MouseTracked = false;
        // The labels at the pointer go with it, the cross-hair on or off.
        EraseCrossHair();
        if (CrossHairOn) FillDataWindow(0, nullptr, !(Attr.viewFlags & kTrendModeTicks), false);
      }
      message.Result = 0;
      return;
    // w is either a kind of update or a load percentage, and LParam names the agent; OnChartData
    // tells them apart.
    case WM_CHART_DATA:
      OnChartData(message.WParam, message.LParam);
      return;
    default:
      break;
  }
  TDrawView::WndProc(message);
}

void TRendForm::OnChartData(WPARAM w, LPARAM agent) {
  // Anything but the two known kinds is taken as progress and leads to no drawing.
  if (w != kChartDataLiveMerge && w != kChartDataReloaded) {
    SetLoadProgress(static_cast<unsigned>(w));
    return;
  }
  SetLoadProgress(100);
  // The detail grid lives on the ticks when they are held, otherwise on the tick summary. Updates
  // of the other agent must not refill it.
  if (agent == TrendAgentTicks || (TrendAgentTicks < 0 && agent == TrendAgentTickSummary)) {
    StringGrid1->Invalidate();
    FillDetailGrid(w == kChartDataReloaded);
    StringGrid1->Update();
  }
  // After a reload the old scroll position may point at other ticks; a live merge leaves it alone.
  if (w == kChartDataReloaded) Ticks.first = -1;
  Redraw(true, w == kChartDataLiveMerge);
  if (agent == TrendAgentMinutes && Panel1->Visible()) PaintQuotePanel();
}

// The meaning of a and b depends on the code: for 1 they are a block and a ViewRecord pointer, for
// 19 a is a packed date. The result is 0 for every code.
int TRendForm::Notify(int code, DWORD instrument, int a, LPARAM b) {
  switch (code) {
    case 0:
      if (instrument == Attr.instrument.Packed()) TDrawView::Notify(code, instrument, a, b);
      break;
    case 1:
      ChangeInstrument(STKPTR::FromPacked(instrument), a, reinterpret_cast<const ViewRecord*>(b));
      break;
    case 8:
      if (a == 0) {
        // Paging goes through a simulated key press, so it takes the same path as the keyboard. It
        // is posted, which lets this notification finish first.
        PostMessageA(Handle(), WM_KEYDOWN, VK_NEXT, 0);
        PostMessageA(Handle(), WM_KEYUP, VK_NEXT, 0);
      }
      break;
    case 15:
      if (a == 1) PostMessageA(Handle(), WM_KEYDOWN, VK_UP, 0);
      if (a == -1) PostMessageA(Handle(), WM_KEYDOWN, VK_DOWN, 0);
      break;
    case 17:
      // The record is taken even while no side view is shown; just the redraw depends on that.
      if (TakePreviousDayRecord() && SideViewShown()) Redraw(false);
      break;
    case 19:
      OnTrendDayArrived(static_cast<PACKTIME>(a));
      break;
    default:
      break;
  }
  return 0;
}

// Switches the form to another instrument. The attributes must be complete before LoadInstrument,
// which subscribes and draws from them. The same instrument again is ignored, so no agents are
// exchanged for nothing.
void TRendForm::ChangeInstrument(STKPTR next, int block, const ViewRecord* record) {
  if (next == Attr.instrument) return;
  // An instrument of this class has no tick chart or side views, so a mode carried over from the
  // previous one is dropped.
  if (DescribeInstrument(next).classFlag && Attr.viewFlags) Attr.viewFlags = 0;
  if (!keepNavigation_) Navigation.reset();
  if (record) {
    // The record's own navigation wins, even over one that keepNavigation_ has just preserved.
    Navigation = record->navigation;
    Attr.SetNavigationPosition(record->attr.NavigationPosition());
  }
  Attr.instrument = next;
  Attr.currentBlock = static_cast<DWORD>(block);
  LoadInstrument();
  if (gMainFrameWnd) {
    // Sent, so linked views have followed by the time this returns. The subscription rebuild is
    // posted and is left out while the paging flag is set.
    SendMessageA(gMainFrameWnd, WM_LINKED_FOLLOW, 0, reinterpret_cast<LPARAM>(this));
    if (!gPagingFlag) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
  }
}

// Agents first, as the history days and both drawings work on what they hold.
void TRendForm::LoadInstrument() {
  SubscribeAgents();
  ReloadHistoryDays();
  Ticks.first = -1;
  Redraw(true);
  GridFrozen = false;
  ScrollDetailGrid();
  PaintQuotePanel();
}

void TRendForm::FollowNameTable(const std::vector<STKPTR>&, bool ownMoved) {
  if (!ownMoved || !Loaded) return;
  // The agents held are of the old place, now another contract.
  LoadInstrument();
  if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
}

// Switches between minute and tick chart: 1 asks for minutes, 0 for ticks, a negative value
// toggles. Both ways drop the side views and all days but today, then redraw in full.
void TRendForm::N16Click(int toMinute) {
  if (TicksForbidden()) return;
  Trend.KeepOnlyToday();
  const bool minute = toMinute < 0 ? (Attr.viewFlags & kTrendModeTicks) != 0 : toMinute == 1;
  if (minute) {
    Attr.viewFlags &= ~(kTrendModeReportBit | kTrendSideViews | kTrendModeTicks);
    if (!Trend.Days().empty()) {
      // A historical day may have been on show; the day that remains becomes the last trading day
      // again and loses its history mark.
      Trend.Days().back()->date = LastTradingDay();
      Trend.Days().back()->history = 0;
    }
  } else {
    AcquireTicks();
    Attr.viewFlags = (Attr.viewFlags & ~(kTrendModeReportBit | kTrendSideViews)) | kTrendModeTicks;
    Ticks.first = -1;
  }
  // Erased while the flag is still set. Its position and the data window's values belonged to the
  // other chart.
  if (CrossHairOn) EraseCrossHair();
  CrossHairOn = false;
  HideDataWindow();
  Redraw(true);
}

// Opens the report for 28 and 29 or the distribution for 30 and 31; other codes do nothing. The
// tick bit is left as it is, so LeaveSideView can return to the chart that was there before.
void TRendForm::ShowSubView(int code) {
  DWORD set = 0;
  if (code == 28 || code == 29)
    set = kTrendModeReport;
  else if (code == 30 || code == 31)
    set = kTrendModeDistribution;
  else
    return;
  if (TicksForbidden()) return;
  AcquireTicks();
  Attr.viewFlags = (Attr.viewFlags & ~kTrendSideViews) | set;
  (set == kTrendModeReport ? Panel3 : Panel2)->SetVisible(false);
  HideDataWindow();
  if (CrossHairOn) EraseCrossHair();
  CrossHairOn = false;
  Redraw(false);
  if (set == kTrendModeReport && DrawGrid1->CanFocus()) DrawGrid1->SetFocus();
  if (set == kTrendModeDistribution && DrawGrid2->CanFocus()) DrawGrid2->SetFocus();
  if (PagingBox) ShowWindow(PagingBox->Handle(), SW_HIDE);
}

// Goes to the plain minute chart from whatever mode is active, clearing the parked tick bit as
// well. Unlike N16Click it leaves the loaded days alone.
void TRendForm::ShowMinuteTrend() {
  const HWND focus = GetFocus();
  // Asked before the panels are hidden, because a hidden window can't keep the focus and the
  // answer would be lost.
  const bool focusInSide = focus && (IsChild(Panel2->Handle(), focus) || IsChild(Panel3->Handle(), focus));
  Attr.viewFlags &= ~(kTrendModeReportBit | kTrendSideViews | kTrendModeTicks | kTrendModeSavedTicks);
  Panel2->SetVisible(false);
  Panel3->SetVisible(false);
  if (CrossHairOn) EraseCrossHair();
  CrossHairOn = false;
  HideDataWindow();
  if (PagingBox) ShowWindow(PagingBox->Handle(), SW_SHOW);
  if (focusInSide && CanFocus()) SetFocus();
  Redraw(true);
}

// Closes a side view and returns to the chart beneath it, the tick chart anchored at the newest
// tick or the minute chart.
void TRendForm::LeaveSideView() {
  if (Attr.viewFlags & kTrendModeTicks) {
    Attr.viewFlags &= ~(kTrendModeReportBit | kTrendSideViews);
    Ticks.first = -1;
  } else {
    Attr.viewFlags &= ~(kTrendModeReportBit | kTrendSideViews | kTrendModeTicks);
  }
  Panel2->SetVisible(false);
  Panel3->SetVisible(false);
  Redraw(true);
  if (PagingBox) ShowWindow(PagingBox->Handle(), SW_SHOW);
  SetFocus();
}

// Throws away the instrument's cached data and fetches it again. The gate, keyed by instrument and
// time, can refuse a request.
void TRendForm::ReloadData() {
  if (!PassReloadGate(Attr.instrument.Packed(), GetTickCount())) return;
  if (!gNormalClnt) return;
  const SeriesInstrument s = Describe();
  const STKNAME* name = s.table ? GetInstrument(Attr.instrument) : nullptr;
  // Without the instrument there is nothing to reload, and a code with path
  // parts must never reach a delete.
  if (!name || !IsSafeCacheCode(name->code)) return;
  // The files and the queue's memory of ticks and trades have to go before ReloadAgents asks
  // again, or the old data could be taken up once more.
  for (CacheFile kind : {CacheFile::kTicks, CacheFile::kTrendHistory, CacheFile::kMinutes, CacheFile::kTickSummary})
    DeleteCacheFile(*s.table, kind, name->code);
  gReqQueue.ForgetTicksAndTrades(name->code, Attr.instrument.market);
  Ticks.first = -1;
  ReloadAgents();
  ReloadHistoryDays();
  Redraw(true);
}

// Starts the day afresh: agents reloaded, other days dropped, the history mark cleared, and today
// rebuilt from the minute records.
void TRendForm::ResetDay() {
  Ticks.first = -1;
  ReloadAgents();
  Trend.KeepOnlyToday();
  if (!Trend.Days().empty()) Trend.Days().back()->history = 0;
  int count = 0;
  const auto* records = static_cast<const TRADEREC*>(GetDataAgentSeries(TrendAgentMinutes, count));
  // Without a minute agent there are no records to build from, so today is left as it is.
  if (TrendAgentMinutes >= 0) Trend.EnsureToday(records, count, Describe());
  Redraw(true);
  PaintQuotePanel();
}

int TRendForm::RunViewCommand(int command, LPARAM arg) {
  switch (command) {
    case kCmdToggleTickMode: N16Click(-1); return 1;
    case kCmdShowDay: ShowDay(static_cast<PACKTIME>(arg)); return 1;
    case kCmdInfoWindow:
      TDrawView::RunViewCommand(command, arg);
      // The base may have shown or hidden the quote panel, which changes the chart's width; the
      // forced call replaces the bitmap whatever its size.
      RecomputeChartRect(true);
      Redraw(false);
      return 1;
    default: return TDrawView::RunViewCommand(command, arg);
  }
}

// The constructor reads this value back through ChartPaneCount, so the number of panes survives a
// rebuilt view.
void TRendForm::StoreCellState(MVCDATA_12& cellData) {
  TDrawView::StoreCellState(cellData);
  cellData.trendPaneCount = static_cast<DWORD>(panes_);
}
