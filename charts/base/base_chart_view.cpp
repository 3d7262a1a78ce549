/*
 * Keeps one instrument's tick and minute agents in step with the view. LoadContent subscribes,
 * data messages redraw the panel and grid, and Notify switches the instrument by releasing the old
 * agents, changing Attr.instrument and subscribing again. An agent field of -1 means none is held,
 * and both Subscribe and Unsubscribe depend on that.
 */
#include "charts/base/base_chart_view.h"

#include "marketdata/custom_messages.h"
#include "marketdata/data_agent.h"
#include "marketdata/theme.h"
#include "shell/frame/subscription_keys.h"

TBaseChartView::TBaseChartView(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history)
    : TDrawView(page, record, cellData, history) {
  // Set after the base constructor, which copies the record's attributes and would otherwise leave
  // the record's kind in place.
  Attr.kind = VIEW_KIND_TREND;
}

TMultiViewChild* TBaseChartView::Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                                      ViewHistory* history) {
  return new TBaseChartView(page, record, cellData, history);
}

void TBaseChartView::Subscribe() {
  const UINT_PTR window = reinterpret_cast<UINT_PTR>(Handle());
  // An agent already held is kept, so a new instrument gets its own agents only after Unsubscribe
  // has put the fields back to -1.
  if (TrendAgentTicks < 0) TrendAgentTicks = AcquireDataAgent(Attr.instrument, kAgentTicks, 0, window, kSubscriberWindow);
  if (TrendAgentMinutes < 0)
    TrendAgentMinutes = AcquireDataAgent(Attr.instrument, kAgentMinutes, 0, window, kSubscriberWindow);
  RequestInstrumentDetail();
}

void TBaseChartView::Unsubscribe() {
  const UINT_PTR window = reinterpret_cast<UINT_PTR>(Handle());
  for (int* agent : {&TrendAgentMinutes, &TrendAgentTickSummary, &TrendAgentTicks}) {
    if (*agent >= 0) ReleaseDataAgent(*agent, window, kSubscriberWindow);
    *agent = -1;
  }
}

void TBaseChartView::Refresh() {
  FillDetailGrid(false);
  PaintQuotePanel();
}

void TBaseChartView::LoadContent() {
  TDrawView::LoadContent();
  Subscribe();
  FillDetailGrid(true);
  ScrollDetailGrid();
  PaintQuotePanel();
}

int TBaseChartView::Notify(int code, DWORD instrument, int a, LPARAM b) {
  TDrawView::Notify(code, instrument, a, b);
  if (code == 0 && instrument == Attr.instrument.Packed()) {
    PaintQuotePanel();
  } else if (code == 1) {
    // A non-zero b carries the record with a new instrument list and position; PageStep passes 0
    // because it has already moved the position itself.
    if (b) {
      const auto* record = reinterpret_cast<const ViewRecord*>(b);
      Navigation = record->navigation;
      Attr.SetNavigationPosition(record->attr.NavigationPosition());
    }
    const STKPTR next = STKPTR::FromPacked(instrument);
    // The same instrument keeps its agents and grid, though a new list has been taken over by now.
    if (next == Attr.instrument) return 1;
    Unsubscribe();
    Attr.instrument = next;
    BrokerMode = false;
    showbroker->SetCaption("显示经纪队列(&B)");
    // Before the view is loaded, LoadContent does the subscribing.
    if (Loaded) Subscribe();
    FillDetailGrid(true);
    ScrollDetailGrid();
    PaintQuotePanel();
    Invalidate();
    // Posted rather than sent, so the frame handles it after this switch has finished.
    if (gMainFrameWnd && !PagingStep) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
  }
  return 1;
}

void TBaseChartView::CollectSubscriptions(EArray<STKMS>& list) { AddKey(list, KeyOf(Attr.instrument)); }

void TBaseChartView::WndProc(TMessage& message) {
  if (message.Msg == WM_CHART_DATA) {
    Refresh();
    return;
  }
  TDrawView::WndProc(message);
}

void TBaseChartView::ResetDay() { Refresh(); }

void TBaseChartView::ReloadData() {
  for (int agent : {TrendAgentTicks, TrendAgentMinutes})
    if (agent >= 0) ReloadDataAgent(agent);
}

void TBaseChartView::Paint() {
  HDC dc = Canvas()->Handle();
  RECT area{0, 0, ClientWidth(), ClientHeight()};
  // A new brush for each paint, deleted below so that GDI handles do not pile up.
  HBRUSH fill = CreateSolidBrush(gColorTable[0]);
  FillRect(dc, &area, fill);
  DeleteObject(fill);
}
