// Overlays and the spread analysis: other instruments over the main pane, or
// the main pane as the ratio or difference of the chart's instrument against
// one partner.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/containers/bar_search.h"
#include "formula/language/indicator.h"
#include "formula/store/index_manager.h"
#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/theme.h"
#include "shell/frame/main_frame.h"
#include "techchart/kline/rules/spread_math.h"
#include "shell/page/cell_data.h"
#include "techchart/kline/form/tech_form.h"

namespace {

constexpr char kSpreadName[] = "套利分析";
constexpr char kMainDefault[] = "K";
constexpr DWORD kMainChartKind = 2;
// Overlays take colours 4 to 10 in turn, so the eighth overlay with an indicator gets 4 again.
// ColorChain starts the main chain at 3.
constexpr int kFirstOverlayColor = 4;
constexpr int kLastOverlayColor = 10;

// Fields 0, 1 and 2 pick open, high and low; any other value means the close, so a stray stored
// setting still yields a price.
double PriceOf(const BARDATA& bar, DWORD field) {
  switch (field) {
    case 0: return bar.open;
    case 1: return bar.high;
    case 2: return bar.low;
    default: return bar.close;
  }
}

// Falls back to 1 for an unknown instrument or a zero divisor, so ComputeSpread can divide by the
// result without a check.
double DivisorOf(const STKPTR& instrument) {
  const STKNAME* name = GetInstrument(instrument);
  return name && name->priceDivisor ? name->priceDivisor : 1;
}

void PostSubscriptionRebuild() {
  if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
}

}  // namespace

// Each indicator continues from the colour number the previous one returned, so the chain's order
// decides the colours. Run it again after an indicator in the chain is refilled or added.
void ColorChain(CZtIndex* head) {
  int color = 3;
  for (CZtIndex* i = head; i; i = i->next) color = i->AssignOutputColors(color);
}

// All outputs of one overlay share one colour, which tells instruments apart rather than lines.
// Marking the colour as given and clearing the scheme flag goes with writing a fixed table colour.
// An overlay without an indicator uses up no colour.
void TTechForm::ColorOverlayOutputs() {
  int color = kFirstOverlayColor;
  for (COverlappedStock* o = overlays; o; o = o->next) {
    if (!o->index) continue;
    for (int v = 0; v < o->index->VariableCount(); ++v) {
      CZtIndexVariable* out = o->index->GetVariable(v);
      out->flags = (out->flags | kVarColorGiven) & ~kVarSchemeColor;
      out->color = gColorTable[color];
    }
    color = color >= kLastOverlayColor ? kFirstOverlayColor : color + 1;
  }
}

// Refills the head object of pane 0 in place from the name kept in Attr. StartSpread renames only
// the object and leaves that Attr entry alone, which is how the indicator shown before a spread is
// found again. Nothing is drawn here.
bool TTechForm::RestoreMainIndicator(bool compute) {
  CZtIndex* main = paneIndex[0];
  if (!main) return false;
  SaveLinesBeforeIndicatorChange();
  // The indicators added behind the main one are unhooked, so that the refill concerns the head
  // alone.
  CZtIndex* rest = main->next;
  main->next = nullptr;
  if (!Attr.paneIndicators[0][0]) std::strcpy(Attr.paneIndicators[0], kMainDefault);
  const bool found = gIndexManager.GetIndex(Attr.paneIndicators[0], *main) != 0;
  if (found) main->LoadParamValues(Attr.period);
  // The chain stays whether or not the main indicator could be refilled.
  main->next = rest;
  if (found) LoadRefLines();
  LoadLinesAfterIndicatorChange();
  ColorChain(main);
  if (found && compute) CalculateOne(main, bars, barCount, true, false);
  return found;
}

// Adds one instrument over the main pane, or turns a running spread into an ordinary overlay
// chart. With recompute false the overlay is only linked, filled and coloured; bars, calculation
// and drawing are left to the caller.
void TTechForm::AddOverlay(STKPTR instrument, bool relative, bool recompute) {
  const UINT_PTR window = reinterpret_cast<UINT_PTR>(Handle());
  int kind = 0;
  DWORD period = 0;
  CycleToAgentKind(Attr.period, Attr.periodN, kind, period);
  bool changed = false;
  COverlappedStock* node = nullptr;
  if (InSpread()) {
    // The partner record becomes the first overlay; the main pane its indicator again.
    node = overlays;
    overlays = nullptr;
    delete node->next;
    node->next = nullptr;
    node->relative = true;
    node->minimum = node->maximum = 0;
    node->ReleaseAgents(window);
    RestoreMainIndicator(false);
    // If the indicator's allocation below fails, this is the only calculation the restored main
    // indicator gets before the redraw, since changed is already set.
    if (recompute && paneIndex[0]) CalculateOne(paneIndex[0], bars, barCount, false, false);
    changed = true;
  } else {
    for (COverlappedStock* o = overlays; o; o = o->next)
      if (o->instrument == instrument) return;  // same market and index
    node = new (std::nothrow) COverlappedStock;
  }
  if (node) node->index = new (std::nothrow) CZtIndex;
  if (node && node->index) {
    node->instrument = instrument;
    node->agent = AcquireDataAgent(instrument, kind, period, window, kSubscriberWindow);
    node->relative = relative;
    // The overlay runs the main pane's indicator on its own bars. Stored values for the period are
    // loaded first, then the main indicator's current ones replace them, so both lines are
    // calculated with the same parameters.
    gIndexManager.GetIndex(Attr.paneIndicators[0], *node->index);
    node->index->LoadParamValues(Attr.period);
    node->index->refLineCount = 0;
    if (const CZtIndex* main = paneIndex[0])
      for (int i = 0; i < main->paramCount && i < node->index->paramCount; ++i)
        node->index->params[i].current = main->params[i].current;
    // Finds the link to fill: the list head when there are no overlays, else the last node's next.
    // On the way every existing overlay takes the new relative setting, so the whole list agrees
    // on it.
    COverlappedStock** tail = &overlays;
    for (; *tail; tail = &(*tail)->next) (*tail)->relative = relative;
    *tail = node;
    changed = true;
    if (recompute) {
      // Bars come first because the calculations below read bars and barCount.
      PrepareBarsKeepingView();
      for (int p = 0; p < paneCount; ++p)
        if (paneIndex[p] && paneIndex[p]->name[0]) CalculateOne(paneIndex[p], bars, barCount, true, false);
      for (int p = 0; p < paneCount; ++p)
        for (CZtIndex* i = paneIndex[p]; i; i = i->next) i->selected = 0;
      for (COverlappedStock* o = overlays; o; o = o->next) {
        if (!o->index) continue;
        o->index->selected = 0;
        if (!o->index->name[0]) continue;
        int count = 0;
        // A series that is missing or has no bars is passed on with a length of 0.
        const auto* series = static_cast<const BARDATA*>(GetDataAgentSeries(o->agent, count));
        o->index->Calculate(Handle(), kind, period, GetInstrument(o->instrument), series,
                            series && count > 0 ? static_cast<DWORD>(count) : 0, true, false);
      }
    }
    ColorOverlayOutputs();
  } else {
    // Also frees the former spread record, which was already taken off the list; a null node is
    // harmless.
    delete node;
  }
  if (recompute && changed) {
    RenderChart();
    Refresh(true);
    PostSubscriptionRebuild();
  }
}

// Makes the main pane a spread against one partner. The first overlay record is reused for the
// partner and any others are deleted; the main indicator becomes a placeholder whose outputs
// ComputeSpread fills. The indicators behind it in the chain stay.
void TTechForm::StartSpread(STKPTR partner, DWORD priceField, int mode, bool recompute) {
  CZtIndex* main = paneIndex[0];
  if (!main) return;
  SaveLinesBeforeIndicatorChange();
  const UINT_PTR window = reinterpret_cast<UINT_PTR>(Handle());
  int kind = 0;
  DWORD period = 0;
  CycleToAgentKind(Attr.period, Attr.periodN, kind, period);
  if (overlays) {
    overlays->ReleaseAgents(window);
    delete overlays->next;
    overlays->next = nullptr;
    delete overlays->index;
    overlays->index = nullptr;
  } else {
    overlays = new (std::nothrow) COverlappedStock;
    if (!overlays) return;
  }
  overlays->instrument = partner;
  overlays->agent = AcquireDataAgent(partner, kind, period, window, kSubscriberWindow);
  overlays->priceField = priceField;
  // The mode may come from a saved cell, so values outside the range are pulled to the nearest
  // end.
  overlays->spreadMode = std::clamp(mode, kSpreadRatio, kSpreadBoth);
  if (recompute) PrepareBarsKeepingView();

  for (int p = 0; p < paneCount; ++p)
    for (CZtIndex* i = paneIndex[p]; i; i = i->next) i->selected = 0;
  CZtIndex* rest = main->next;
  main->next = nullptr;
  main->Clear();
  std::memset(main->name, 0, sizeof main->name);
  std::strncpy(main->name, kSpreadName, sizeof main->name - 1);
  main->flags = kIndexSystem | kMainChartKind;
  // The constant formula exists only to create the outputs, two for kSpreadBoth and one otherwise.
  // ComputeSpread writes the real values over the zeros.
  main->Compile(overlays->spreadMode == kSpreadBoth ? "0;0;" : "0;");
  main->next = rest;
  ColorChain(main);
  LoadLinesAfterIndicatorChange();
  if (recompute) ComputeSpread();

  V1->SetChecked(true);
  if (gMainFrame)
    if (TMenuItem* frameValues = gMainFrame->MenuItem("V1")) frameValues->SetChecked(true);
  if (recompute) {
    // Pane 0 was done by ComputeSpread; the sub-panes follow because the bars were prepared anew.
    for (int p = 1; p < paneCount; ++p)
      if (paneIndex[p] && paneIndex[p]->name[0]) CalculateOne(paneIndex[p], bars, barCount, true, false);
    RenderChart();
    Refresh(true);
    PostSubscriptionRebuild();
  }
}

// Produces one value per partner bar, not per bar of the chart. Each partner bar is matched by
// time to the chart's own bar, and both prices are scaled by their divisors before the spread rule
// is applied.
void TTechForm::ComputeSpread() {
  CZtIndex* main = paneIndex[0];
  if (!main || !InSpread()) return;
  int kind = 0;
  DWORD period = 0;
  CycleToAgentKind(Attr.period, Attr.periodN, kind, period);
  int count = 0;
  const auto* series =
      overlays->agent >= 0 ? static_cast<const BARDATA*>(GetDataAgentSeries(overlays->agent, count)) : nullptr;
  const DWORD m = series && count > 0 ? static_cast<DWORD>(count) : 0;
  // This must run before the SetValue calls below: calculated afterwards, the placeholder formula
  // would put its zeros over the spread.
  main->Calculate(Handle(), kind, period, GetInstrument(overlays->instrument), series, m, true, false);
  CZtIndexVariable* first = main->GetVariable(0);
  CZtIndexVariable* second = main->GetVariable(1);
  if (!first || m == 0) return;
  const double ownDivisor = DivisorOf(Attr.instrument);
  const double partnerDivisor = DivisorOf(overlays->instrument);
  std::vector<SpreadPair> pairs(m);
  for (DWORD i = 0; i < m; ++i) {
    // The lookup needs timeAxis in ascending order. A partner bar whose time is not found keeps
    // its default pair.
    const int slot = timeAxis ? FindUIntSorted(timeAxis, static_cast<int>(timeCount), series[i].time) : -1;
    // In a spread the axis holds the chart's own bar times: the slot is the bar.
    if (slot < 0 || static_cast<DWORD>(slot) >= barCount) continue;
    // Raw prices of two instruments may be scaled differently: 12345 with divisor 100 counts as
    // 123.45.
    pairs[i].own = PriceOf(bars[slot], overlays->priceField) / ownDivisor;
    pairs[i].partner = PriceOf(series[i], overlays->priceField) / partnerDivisor;
  }
  std::vector<double> a(m), b(m);
  ComputeSpreadOutputs(overlays->spreadMode, pairs.data(), m, a.data(), b.data(), spreadRange);
  for (DWORD i = 0; i < m; ++i) {
    first->SetValue(i, a[i]);
    // The second output exists only for kSpreadBoth; in the other modes b is dropped.
    if (second && overlays->spreadMode == kSpreadBoth) second->SetValue(i, b[i]);
  }
}

// Releases the partner, then brings back and calculates the main indicator. Drawing is left to the
// caller. Handle() is asked for only when a window exists, because reading it would create one.
void TTechForm::EndSpread() {
  if (overlays) {
    overlays->ReleaseAgents(HandleAllocated() ? reinterpret_cast<UINT_PTR>(Handle()) : 0);
    delete overlays;
    overlays = nullptr;
  }
  RestoreMainIndicator(true);
}

void TTechForm::RestoreOverlays() {
  MVCDATA_12& cell = *CellData;
  if (IsOverlayEnd(cell.overlayInstruments[0])) return;
  // The cell's fields serve both cases: for a spread, spreadSetting is the price field and
  // overlayAxisRelative holds the mode; for overlays the latter is a plain yes or no.
  if (cell.spreadShown) {
    // A partner the market data no longer knows starts the chart without the spread.
    if (GetInstrument(cell.overlayInstruments[0]))
      StartSpread(cell.overlayInstruments[0], static_cast<DWORD>(cell.spreadSetting), cell.overlayAxisRelative, false);
    return;
  }
  // The list ends at the end mark or when the array is full. An unknown instrument is skipped and
  // the ones after it are still added.
  for (const STKPTR& instrument : cell.overlayInstruments) {
    if (IsOverlayEnd(instrument)) break;
    if (GetInstrument(instrument)) AddOverlay(instrument, cell.overlayAxisRelative != 0, false);
  }
}
