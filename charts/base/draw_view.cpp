// TDrawView: construction, the context menu, the window procedure, the side
// panel's placement, the caption box, drops, the frame's commands and the
// close.
#include "charts/base/draw_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "charts/base/data_window.h"
#include "charts/base/instrument_drop.h"
#include "charts/dialogs/big_amount.h"
#include "charts/series/series_instrument.h"
#include "foundation/windows/etooltip.h"
#include "foundation/windows/own_messages.h"
#include "feed/requests/request_operations.h"
#include "marketdata/custom_messages.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/hotkey_table.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/theme.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/window/service_standins.h"
#include "shell/page/messages.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/view/defaults.h"

namespace {

constexpr int kCrossHairColour = 15;  // COLOR16
constexpr int kDesignGridRows = 41;
constexpr int kPanelRuleMargin = 100;
// Block ids of the record that the view clears as it closes.
constexpr int kClearedBlockIds[] = {15, 16, 17, 18};

// Ties a menu item to the row of gHotKeyTable whose key its caption shows. The item is a pointer
// to member, so one constant table serves every view.
struct HotkeyCaption {
  TMenuItem* TDrawView::*item;
  int row;
  const char* format;
};

constexpr HotkeyCaption kHotkeyCaptions[] = {
    {&TDrawView::Tickfm, 0, "闪电图        %s"},   {&TDrawView::Keckfm, 35, "K线图         %s"},
    {&TDrawView::Newsfm, 43, "新闻资讯      %s"},  {&TDrawView::Detailfm, 27, "成交报表      %s"},
    {&TDrawView::Barfm, 29, "价量分布      %s"},   {&TDrawView::AddBk, 64, "加入自选      %s"},
    {&TDrawView::A2, 80, "加入预警      %s"},      {&TDrawView::N5, 65, "信息窗口      %s"},
};

}  // namespace

TDrawView::TDrawView(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history)
    : TChildView(page, cellData, history) {
  // A view opened without a record starts from the trend defaults and has no instrument list, so
  // PageStep does nothing in it.
  if (record) {
    Attr = record->attr;
    Navigation = record->navigation;
  } else {
    SetViewAttrDefaults(VIEW_KIND_TREND, &Attr);
  }
  bigOrders_.reserve(1024);
  WatchPage = new TDataWindowPanel(this);
  WatchPage->SetParent(this);
  WatchPage->SetVisible(false);
  WatchPage->Font()->SetName("Arial");
  WatchPage->Font()->SetColor(RGB(255, 255, 255));
  Panel1 = new TPanel(this);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetCaption("");
  Panel1->SetVisible(false);
  Panel1->SetParent(this);
  MsgPage = new TPaintBox(this);
  MsgPage->SetParent(Panel1);
  MsgPage->SetBounds(0, 0, 10, 10);
  StringGrid1 = new TStringGrid(this);
  StringGrid1->SetBorderStyle(bsNone);
  StringGrid1->SetParent(Panel1);
  StringGrid1->SetScrollBars(ssVertical);
  StringGrid1->SetGridLineWidth(0);
  StringGrid1->SetOptions(goRowSelect);
  StringGrid1->DefaultDrawing = false;
  StringGrid1->SetColCount(3);
  StringGrid1->SetRowCount(kDesignGridRows);
  StringGrid1->SetFixedCols(0);
  PrintDialog1 = new TPrintDialog(this);
  // Must come before the lines below that use N5 and showbroker, which BuildMenu creates.
  BuildMenu();
  const bool shown = CellData->infoVisible != 0;
  N5->SetChecked(shown);
  // One fixed header row and one data row: the grid needs more rows than fixed ones, and row 1 is
  // the first that can be selected.
  StringGrid1->SetRowCount(2);
  StringGrid1->SetFixedRows(1);
  StringGrid1->SetRow(1);
  showbroker->SetCaption("显示经纪队列(&B)");
  ChartRect = {0, 0, ClientWidth(), ClientHeight()};
  std::memcpy(PanelItems, CellData->detailItems, sizeof PanelItems);
  // The cell's display options replace those that came with the record.
  Attr.displayOptions = CellData->displayOptions;
  Panel1->SetAlign((Attr.displayOptions & kOptionInfoPanelLeft) ? alLeft : alRight);
  Panel1->SetVisible(shown);

  MsgPage->OnPaint = [this](TObject*) { MsgPagePaint(); };
  // Assigned after the panel has been aligned and shown, so those steps do not run Panel1Resize on
  // a half-built view.
  Panel1->OnResize = [this](TObject*) { Panel1Resize(); };
  // A press of any button activates the view; the right one also opens the menu, with the point
  // turned from the control's coordinates into screen ones.
  const auto rightClick = [this](TControl* control, TMouseButton button, int x, int y) {
    Activate();
    if (button != mbRight) return;
    POINT at{x, y};
    const TPoint screen = control->ClientToScreen(TPoint{at.x, at.y});
    PopupMenuAt(screen.x, screen.y);
  };
  MsgPage->OnMouseDown = [this, rightClick](TObject*, TMouseButton b, TShiftState, int x, int y) {
    rightClick(MsgPage, b, x, y);
  };
  StringGrid1->OnMouseDown = [this, rightClick](TObject*, TMouseButton b, TShiftState, int x, int y) {
    rightClick(StringGrid1, b, x, y);
  };
  Panel1->OnClick = [this](TObject*) { Activate(); };
  const auto overPanel = [this](TObject*, TShiftState, int, int) {
    if (gMainFrame && gMainFrame->HintTip()) gMainFrame->HintTip()->Hide();
    // Moves over the panel reach the panel's controls, not the chart. The posted message makes
    // WndProc hide the cross-hair as if the pointer had left the client area.
    PostMessageA(Handle(), WM_NCMOUSEMOVE, 0, 0);
  };
  Panel1->OnMouseMove = overPanel;
  MsgPage->OnMouseMove = overPanel;
  StringGrid1->OnDrawCell = [this](TObject*, int col, int row, TRect r, TGridDrawState state) {
    StringGrid1DrawCell(col, row, r, state);
  };
  StringGrid1->OnDblClick = [this](TObject*) { StringGrid1DblClick(); };
  StringGrid1->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { StringGrid1MouseMove(x, y); };
  StringGrid1->OnSelectCell = [this](TObject*, int, int row, bool&) {
    if (!GridFrozen) return;
    const int visible = std::max(1, StringGrid1->VisibleRowCount());
    // Keeps the selected row's distance from the top while the grid is frozen: with row 10 on top
    // and row 13 selected it is 3. OnTopLeftChanged then selects row 23 once row 20 is on top, or
    // the last row if that comes first.
    frozenOffset_ = std::clamp(row - StringGrid1->TopRow(), 0, visible - 1);
  };
  StringGrid1->OnTopLeftChanged = [this](TObject*) {
    if (!GridFrozen) return;
    StringGrid1->SetRow(std::min(StringGrid1->TopRow() + frozenOffset_, StringGrid1->RowCount() - 1));
  };
  StringGrid1->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) {
    // Up and Down stay with the grid's own row movement; other keys go the same way as those
    // pressed on the chart.
    if (key != VK_UP && key != VK_DOWN) FormKeyDown(key, shift);
  };
  OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnContextPopup = [this](TObject*, TPoint at, bool& handled) {
    // Marks the request as dealt with, so that no second menu opens besides the one shown here.
    handled = true;
    // From the keyboard (-1, -1): at the view's top-left corner.
    const TPoint screen = ClientToScreen(at.x == -1 && at.y == -1 ? TPoint{0, 0} : at);
    PopupMenuAt(screen.x, screen.y);
  };
  OnMouseMove = [this](TObject*, TShiftState, int x, int y) {
    // Windows can send a mouse move although the pointer stands still; redrawing the cross-hair
    // for it would be wasted work.
    const bool moved = x != LastMouse.x || y != LastMouse.y;
    LastMouse = {x, y};
    if (CrossHairEnabled && CrossHairArmed && moved) {
      // While no cross is on screen, noErase is true: the lines are XORed, so "erasing" an absent
      // one would draw it.
      MoveCrossHair(0, x, y, !CrossHairShown);
      CrossHairShown = true;
    }
  };
  // The close handler already set is kept and called after ReleaseChart, which needs the window
  // handle to release the agents and the drop target.
  const TCloseEvent closeView = OnClose;
  OnClose = [this, closeView](TObject* sender, TCloseAction& action) {
    ReleaseChart();
    if (closeView) closeView(sender, action);
  };
  ApplyColors();
}

TDrawView::~TDrawView() { ReleaseChart(); }

void TDrawView::BuildMenu() {
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->AutoPopup = false;
  PopupMenu1->OnPopup = [this](TObject*) { PopupMenu1Popup(); };
  // A null parent adds the item to the top level of the menu; an item without a click function
  // gets no handler.
  const auto make = [this](TMenuItem* parent, const char* caption, std::function<void()> click = {}) {
    auto* item = new TMenuItem(this);
    item->SetCaption(caption);
    if (click) item->OnClick = [click](TObject*) { click(); };
    (parent ? parent : PopupMenu1->Items())->Add(item);
    return item;
  };
  Back = make(nullptr, "后退          ESC", [this] {
    // Sends Escape to the control that has the focus, so the menu item takes the same path as the
    // key and ends in FormKeyDown.
    TWinControl* target = ActiveControl() ? ActiveControl() : this;
    PostMessageA(target->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  Changeform = make(nullptr, "变换画面(&G)");
  Repfm = make(Changeform, "报价画面(&P)", [this] { PostToPage(WM_PAGE_SHOW_REPORT); });
  Tickfm = make(Changeform, "闪电图        0", [this] { PostToPage(WM_PAGE_SHOW_TICK); });
  Minfm = make(Changeform, "分时图(&M)", [this] { PostToPage(WM_PAGE_SHOW_MINUTE); });
  Keckfm = make(Changeform, "K线图         F5", [this] { PostToPage(WM_PAGE_SHOW_KLINE); });
  Newsfm = make(Changeform, "新闻资讯      F9", [this] { PostToPage(WM_PAGE_SHOW_NEWS); });
  make(Changeform, "-");
  // ShowSubView does nothing in this class; a derived chart overrides it to give this item an
  // effect.
  Detailfm = make(Changeform, "成交报表      F1", [this] { ShowSubView(28); });
  Barfm = make(Changeform, "价量分布      F2", [this] { ShowSubView(30); });
  N2 = make(nullptr, "变更商品(&T)", [this] { N2Click(); });
  AddBk = make(nullptr, "加入自选      Ctrl+Z");
  A2 = make(nullptr, "加入预警(&A)", [this] { A2Click(); });
  Nanaly = make(nullptr, "技术分析(&R)");
  N3 = make(Nanaly, "变更参数(&P)");
  N3->SetEnabled(false);
  N6 = make(nullptr, "视图组合(&N)");
  N7 = make(N6, "一图组合(&1)");
  N8 = make(N6, "二图组合(&2)");
  N9 = make(N6, "三图组合(&3)");
  N10 = make(N6, "四图组合(&4)");
  for (TMenuItem* item : {N7, N8, N9, N10}) item->SetRadioItem(true);
  N9->SetChecked(true);
  N5 = make(nullptr, "信息窗口      Ctrl+L", [this] { N5Click(); });
  dadantiqu = make(nullptr, "大单提取(&F)", [this] { dadantiquClick(); });
  showbroker = make(nullptr, "显示经纪队列(&B)", [this] { showbrokerClick(); });
  NSync = make(nullptr, "联动(&S)", [this] {
    // Unlinking one view also clears the frame's N11 item, while linking one leaves that item as
    // it is.
    Linked = !Linked;
    if (!Linked && gMainFrame)
      if (TMenuItem* global = gMainFrame->MenuItem("N11")) global->SetChecked(false);
  });
  prt = make(nullptr, "打印(&P)", [this] { Print(); });
  prt->SetVisible(false);
  NProperty = make(nullptr, "属性(&O)");
}

void TDrawView::PopupMenu1Popup() {
  NSync->SetChecked(Linked);
  Minfm->SetVisible(true);
  const SeriesInstrument s = DescribeInstrument(Attr.instrument);
  Tickfm->SetVisible(!s.classFlag);
  // The same market test as in AskInstrumentDetail, so the item is offered where a request would
  // be sent.
  showbroker->SetVisible(s.marketType == 6);
  RebuildBlockMenu();
}

void TDrawView::RebuildBlockMenu() {
  // Runs each time the menu opens, so the list follows the present blocks; without the clearing,
  // entries would pile up.
  AddBk->Clear();
  for (int i = 0; i < gBlockCount && i < kMaxBlocks; ++i) {
    const BLOCKINFO& block = gBlocks[i];
    // Leaves out unused slots and blocks whose origin ranks below the user blocks.
    if (!block.inUse || block.origin < kBlockUser) continue;
    auto* item = new TMenuItem(this);
    char caption[kBlockNameSize + 1];
    std::snprintf(caption, sizeof caption, "%s", block.name);
    item->SetCaption(caption);
    item->Tag = block.blockId;
    // The block id is captured by value, so the click does not depend on this slot of gBlocks
    // staying the same.
    item->OnClick = [this, id = static_cast<int>(block.blockId)](TObject*) { AppendToBlock(id); };
    AddBk->Add(item);
  }
}

void TDrawView::UpdateHotkeyCaptions() {
  for (const HotkeyCaption& c : kHotkeyCaptions) {
    char key[kHotKeyFullTextSize] = "";
    GetHotkeyText(gHotKeyTable[c.row], key, sizeof key);
    char caption[96];
    // Without a hot key this item falls back to a caption with a menu letter; the others keep
    // their format with an empty key.
    if (c.row == 80 && !key[0])
      std::snprintf(caption, sizeof caption, "加入预警(&A)");
    else
      std::snprintf(caption, sizeof caption, c.format, key);
    (this->*c.item)->SetCaption(caption);
  }
  TChildView::UpdateHotkeyCaptions();
}

// Handles fresh quotes alone: in broker mode each one for the view's instrument asks for its
// detail record. Code 1, the change of instrument, is left to the derived charts.
int TDrawView::Notify(int code, DWORD instrument, int, LPARAM) {
  if (code == 0 && instrument == Attr.instrument.Packed()) RequestInstrumentDetail();
  return 1;
}

void TDrawView::RequestInstrumentDetail() {
  if (BrokerMode) AskInstrumentDetail();
}

void TDrawView::AskInstrumentDetail() {
  // One request at a time: the frame tells the view when the record came.
  // A record asked for another instrument no longer holds the next one back.
  const DWORD instrument = Attr.instrument.Packed();
  if (askedDetail_ == instrument) return;
  const SeriesInstrument s = DescribeInstrument(Attr.instrument);
  if (s.marketType != 6) return;
  // Marked after the market check, so an instrument for which nothing is sent does not count as an
  // outstanding request.
  askedDetail_ = instrument;
  RequestInstrumentInfo(Attr.instrument.market, Attr.instrument.index);
}

void TDrawView::RepaintInfoPanel() {
  // Ends the outstanding request, so the next quote can ask for a newer record. Quote, request,
  // record and repaint thus follow one another while broker mode is on.
  askedDetail_.reset();
  PaintQuotePanel();
  if (BrokerMode && StringGrid1) StringGrid1->Invalidate();
}

void TDrawView::LoadContent() {
  // The checks on the target and the paging box let this method run again without registering or
  // creating either twice.
  if (!dropTarget_) {
    dropTarget_ = new CDrawViewDropTarget(Handle());
    // On failure the pointer goes back to null, so ReleaseChart does not revoke a registration
    // that was not made and a later call can try again.
    if (RegisterDragDrop(Handle(), dropTarget_) != S_OK) {
      dropTarget_->Release();
      dropTarget_ = nullptr;
    }
  }
  if (!PagingBox) {
    const int commands[] = {kCmdPrevItem, kCmdNextItem};
    PagingBox = new TMVCmdBox(this, commands, 2);
    PagingBox->background = gColorTable[0];
    PlacePagingBox();
    PagingBox->Refresh();
  }
  // Set here rather than in the constructor, so earlier size changes do not reach FormResize; the
  // direct call then lays the view out at its present size.
  OnResize = [this](TObject*) { FormResize(); };
  FormResize();
  StringGrid1->Invalidate();
}

void TDrawView::PlacePagingBox() {
  if (!PagingBox) return;
  const int buttons = PagingBox->Count();
  int x;
  // A visible panel that is not on the left has the box just left of it. Otherwise the box goes to
  // the right edge, leaving room for CmdBox: with 3 buttons there and 2 here, x is the client
  // width less 5 pitches and 3 pixels.
  if (Panel1->Visible() && Panel1->Align() != alLeft)
    x = Panel1->Left() - buttons * kCmdButtonPitch - 1;
  else
    x = ClientWidth() - ((CmdBox ? CmdBox->Count() : 0) + buttons) * kCmdButtonPitch - 3;
  PagingBox->MoveTo(x, 1);
}

void TDrawView::FormResize() {
  ChartRect = {0, 0, ClientWidth(), ClientHeight()};
  // The panel needs more than 100 pixels beside it: one 200 wide is hidden at a client width of
  // 300 and shown at 301.
  const bool room = panelWidth_ + kPanelRuleMargin < ClientWidth();
  // N5's check mark holds the user's choice and is not cleared when the panel is hidden for want
  // of room, so the panel comes back once the view is wide enough.
  if (N5->Checked() && !Panel1->Visible() && room) {
    Panel1->SetVisible(true);
    PaintQuotePanel();
    FillDetailGrid(true);
  } else if (!room && Panel1->Visible()) {
    Panel1->SetVisible(false);
  }
  // Comes after the panel is shown or hidden, since the box's position depends on it.
  PlacePagingBox();
  if (Panel1->Height() < PanelHeight) PaintQuotePanel();
}

void TDrawView::Panel1Resize() {
  if (!StringGrid1 || !Panel1) return;
  // At least 1, because the height below is divided by it.
  const int rowHeight = std::max(StringGrid1->DefaultRowHeight(), 1);
  const int room = Panel1->Height() - PanelHeight;
  MsgPage->SetWidth(Panel1->Width());
  // The grid takes what is left under the quote panel, rounded down to whole rows: 105 pixels at
  // 20 a row give a grid of 100. With no room left its height is 0.
  StringGrid1->SetBounds(0, PanelHeight, Panel1->Width(), room > 0 ? room / rowHeight * rowHeight : 0);
  // Posted, so the grid scrolls to its newest row after the resize has finished.
  PostMessageA(Handle(), WM_CHART_RELAYOUT, 0, 0);
}

void TDrawView::N5Click() {
  N5->SetChecked(!N5->Checked());
  Panel1->SetVisible(N5->Checked());
  // Both the paging box and the derived chart's layout depend on whether the panel is visible, so
  // they follow the change.
  PlacePagingBox();
  LayoutChanged();
  if (Panel1->Visible()) {
    PaintQuotePanel();
    FillDetailGrid(true);
  }
  Invalidate();
}

void TDrawView::dadantiquClick() {
  if (!Panel1->Visible()) return;
  // Set for as long as the dialog runs; each way out of the dialog reaches the reset at the end.
  gInModal = 1;
  int threshold = BigOrderThreshold;
  if (RunBigAmount(this, threshold)) {
    BigOrderThreshold = threshold;
    // The big-order filter works on ticks, so the tick agent is acquired if the view does not hold
    // it yet.
    if (TrendAgentTicks < 0)
      TrendAgentTicks = AcquireDataAgent(Attr.instrument, kAgentTicks, 0, reinterpret_cast<UINT_PTR>(Handle()),
                                         kSubscriberWindow);
    StringGrid1->Invalidate();
    FillDetailGrid(true);
    StringGrid1->Update();
  }
  gInModal = 0;
}

void TDrawView::A2Click() {
  // The dialog is reached through a function pointer; while that or the alarm object is not set,
  // the command does nothing.
  if (!gAlarm || !gRunAddAlarm) return;
  gInModal = 1;
  gRunAddAlarm(this, Attr.instrument);
  gInModal = 0;
}

void TDrawView::N2Click() {
  if (!gRunSelStockDlg) return;
  STKPTR picked;
  gInModal = 1;
  const bool chosen = gRunSelStockDlg(this, 0, Attr.instrument.market, picked);
  // Cleared before Notify, so the switch to the picked instrument runs outside the modal state.
  gInModal = 0;
  if (chosen) Notify(1, picked.Packed(), picked.market, 0);
}

void TDrawView::AppendToBlock(int blockId) { AppendInstrumentToBlock(blockId, Attr.instrument.Packed()); }

void TDrawView::PopupMenuAt(int x, int y) { PopupMenu1->Popup(x, y); }

// Draws the cross in XOR mode, where the same lines drawn twice restore the pixels. A move
// therefore draws over the last position to erase it, then draws the new one; noErase skips the
// first step when no cross is on screen.
void TDrawView::MoveCrossHair(int, int x, int y, bool noErase) {
  HDC dc = GetDC(Handle());
  HPEN pen = CreatePen(PS_SOLID, 1, gColorTable[kCrossHairColour]);
  HGDIOBJ old = SelectObject(dc, pen);
  const int oldMode = SetROP2(dc, R2_XORPEN);
  const auto lines = [&](POINT p) {
    MoveToEx(dc, ChartRect.left, p.y, nullptr);
    LineTo(dc, ChartRect.right, p.y);
    MoveToEx(dc, p.x, ChartRect.top, nullptr);
    LineTo(dc, p.x, ChartRect.bottom);
  };
  const auto inside = [&](POINT p) {
    return PointInRect(p.x, p.y, ChartRect.left, ChartRect.top, ChartRect.right, ChartRect.bottom);
  };
  if (!noErase && inside(LastCrossHair)) lines(LastCrossHair);
  // Outside the chart nothing is drawn, yet the position is still recorded. The same test before
  // the next erase then skips it, so no stray lines appear.
  if (inside(POINT{x, y})) lines(POINT{x, y});
  LastCrossHair = {x, y};
  SetROP2(dc, oldMode);
  // The old pen goes back first, since a pen still selected into a device context must not be
  // deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
  ReleaseDC(Handle(), dc);
}

void TDrawView::HideCrossHair() {
  // Erases by drawing the cross once more at its own place, with the usual erase step turned off.
  // This relies on LastMouse being where the cross was last drawn, as the mouse handler leaves it.
  MoveCrossHair(0, LastMouse.x, LastMouse.y, true);
  CrossHairShown = false;
}

void TDrawView::FormKeyDown(WORD& key, TShiftState shift) {
  switch (key) {
    case VK_UP:
    case VK_DOWN:
      StepDetailGridRow(key);
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // Left and Right page with Shift held; without it they do nothing but still count as
      // handled.
      if (shift & ssShift) PageStep(key == VK_LEFT ? -1 : 1);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      PageStep(key == VK_PRIOR ? -1 : 1);
      break;
    case VK_ESCAPE:
      PostToPage(WM_PAGE_BACK);
      break;
    default:
      // Leaves the key as it is for other handlers, whereas a key handled above is set to 0.
      return;
  }
  key = 0;
}

void TDrawView::PageStep(int delta) {
  if (!Navigation || Navigation->instruments.empty()) return;
  const int count = static_cast<int>(Navigation->instruments.size());
  // Adding count keeps the sum from going negative, as % keeps the sign in C++: in a list of 10,
  // stepping back from 0 gives 9 and stepping on from 9 gives 0.
  const int position = (Attr.NavigationPosition() + delta + count) % count;
  Attr.SetNavigationPosition(position);
  const STKPTR next = Navigation->instruments[position];
  // The last argument is 0, so the receiver keeps the list and the position just stored.
  Notify(1, next.Packed(), next.market, 0);
}

// Returns 1 for a command it has carried out and 0 for one it does not know. kCmdBusy is a
// question instead, answered with 1 while a paging step is unfinished.
int TDrawView::RunViewCommand(int command, LPARAM arg) {
  switch (command) {
    case kCmdAddToBlock: AppendToBlock(static_cast<int>(arg)); return 1;
    case kCmdReloadData: ReloadData(); return 1;
    case kCmdInfoWindow: N5Click(); return 1;
    case kCmdSubView: ShowSubView(static_cast<int>(arg)); return 1;
    case kCmdBusy: return Paging() ? 1 : 0;
    default: return 0;
  }
}

void TDrawView::StoreCellState(MVCDATA_12& cellData) {
  // Taken from the check mark, not from the panel, so a panel hidden for want of room is still
  // stored as wanted. The constructor reads these fields back.
  cellData.infoVisible = N5->Checked() ? 1 : 0;
  std::memcpy(cellData.detailItems, PanelItems, sizeof PanelItems);
  cellData.displayOptions = Attr.displayOptions;
}

void TDrawView::OnInstrumentDrop(WPARAM number) {
  Activate();
  char market[kDropTextSize];
  char code[kDropTextSize];
  // An unreadable drop, an unknown market or an unknown code ends the drop without a message, and
  // the view keeps its instrument.
  if (!ReadDropFile(static_cast<UINT>(number), market, code)) return;
  TMarketData* table = FindMarketByName(market);
  const STKNAME* name = table ? table->FindInstrument(code) : nullptr;
  if (!name) return;
  const STKPTR picked(table->market, 0, name->index);
  Notify(1, picked.Packed(), table->market, 0);
}

void TDrawView::WndProc(TMessage& message) {
  if (OwnMessageFromOtherProgram(message.Msg)) return;
  switch (message.Msg) {
    case WM_NCMOUSEMOVE:
    case WM_NCPAINT:
      // The pointer has left the client area, or the frame is about to be redrawn, so the cross is
      // taken off first.
      if (CrossHairShown) HideCrossHair();
      break;
    case WM_SIZE:
      // After a size change, mouse moves draw no cross until CrossHairArmed is set again.
      CrossHairArmed = false;
      Invalidate();
      break;
    case WM_PAINT:
      // A partial repaint would wipe out part of the cross, and the next XOR erase would then draw
      // that part instead of removing it. Invalidating everything makes the paint cover the whole
      // window.
      if (CrossHairShown) InvalidateRect(Handle(), nullptr, TRUE);
      break;
    case WM_CHART_RELAYOUT:
      // A frozen grid stays at the rows the user is looking at.
      if (!GridFrozen) {
        ScrollDetailGrid();
      }
      return;
    case WM_INSTRUMENT_DROP:
      OnInstrumentDrop(message.WParam);
      return;
    default:
      break;
  }
  TChildView::WndProc(message);
}

void TDrawView::ReleaseChart() {
  if (dropTarget_) {
    // In the VCL, asking for Handle() creates a missing window, so HandleAllocated is checked
    // first. Revoking drops the reference held by OLE; the Release below drops the view's own.
    if (HandleAllocated()) RevokeDragDrop(Handle());
    dropTarget_->Release();
    dropTarget_ = nullptr;
  }
  Navigation.reset();
  for (int id : kClearedBlockIds) Attr.blockIds[id] = 0;
  const UINT_PTR window = HandleAllocated() ? reinterpret_cast<UINT_PTR>(Handle()) : 0;
  // Agents are released under the window they were acquired for. Setting the fields to -1 makes
  // the second call, from the destructor after a close, pass over them.
  for (int* agent : {&TrendAgentMinutes, &TrendAgentTickSummary, &TrendAgentTicks}) {
    if (*agent >= 0 && window) ReleaseDataAgent(*agent, window, kSubscriberWindow);
    *agent = -1;
  }
  bigOrders_ = {};
  delete PagingBox;
  // PlacePagingBox tests this pointer, so a resize that still arrives during the close does no
  // harm here.
  PagingBox = nullptr;
}

// The right and bottom edges count as inside, unlike in the Windows function PtInRect.
bool PointInRect(int x, int y, int left, int top, int right, int bottom) {
  return left <= x && x <= right && top <= y && y <= bottom;
}

void ClipCursorToRect(TControl* control, int left, int top, int right, int bottom) {
  const RECT r{left, top, right, bottom};
  ClipCursorToClient(control, &r);
}

// The clip applies to the pointer on the whole screen, not just in this window, so a caller that
// sets one has to call again with a null rectangle to free it.
void ClipCursorToClient(TControl* control, const RECT* rect) {
  if (!rect || !control) {
    ClipCursor(nullptr);
    return;
  }
  // ClipCursor takes screen coordinates, so both corners are converted.
  const TPoint a = control->ClientToScreen(TPoint{rect->left, rect->top});
  const TPoint b = control->ClientToScreen(TPoint{rect->right, rect->bottom});
  const RECT screen{a.x, a.y, b.x, b.y};
  ClipCursor(&screen);
}
