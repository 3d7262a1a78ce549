// The panes: their layout over the chart's height and when which indicator
// is computed again.
#include <cstring>

#include "formula/language/indicator.h"
#include "formula/store/index_manager.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "platform/win/text/crt.h"
#include "shell/page/mv_cmd_box.h"
#include "techchart/kline/form/tech_form.h"

namespace {

// An entry with an empty name counts as no indicator, so the loops below step over it just as they
// would a null pointer.
bool Named(const CZtIndex* index) { return index && index->name[0]; }
bool Whole(const CZtIndex* index) { return Named(index) && (index->flags & kIndexWholeSeries); }

// An indicator the store no longer has: emptied of its definition, its
// outputs and its values, it keeps its name and the store's error, which
// its title shows.
void LetGo(CZtIndex& index) {
  // The name and the chain link are put aside before Clear and restored after it; without the link
  // the indicators behind this one would drop out of the pane.
  char name[CZtIndex::kNameSize];
  std::memcpy(name, index.name, sizeof name);
  CZtIndex* rest = index.next;
  index.Clear();
  index.next = rest;
  std::memcpy(index.name, name, sizeof name);
}

// The field is zeroed over its full size and at most size - 1 bytes are copied, so the result is
// cut if need be and stays terminated: a size of 4 keeps "ABC" of "ABCDE". The size must be at
// least 1, and the name must not lie inside the field, which is wiped first.
void CopyIndicatorName(char* field, size_t size, const char* name) {
  std::memset(field, 0, size);
  std::memcpy(field, name, strnlen(name, size - 1));
}

// Each indicator gets the number the one before it returned, so the colours run on along the chain
// instead of starting again at 3.
void AssignChainColors(CZtIndex* index) {
  int color = 3;
  for (CZtIndex* i = index; i; i = i->next) color = i->AssignOutputColors(color);
}

// The count is 0 for a missing or empty series, even where the pointer is not null, so callers go
// by the count.
const BARDATA* SeriesOf(int agent, DWORD& count) {
  int n = 0;
  const auto* series = static_cast<const BARDATA*>(GetDataAgentSeries(agent, n));
  count = series && n > 0 ? static_cast<DWORD>(n) : 0;
  return series;
}

}  // namespace

void TTechForm::FormResize() {
  TDrawView::FormResize();
  // The paging buttons belong to the drawn chart, not to the bar table over it.
  if (BarTableShown() && PagingBox) ShowWindow(PagingBox->Handle(), SW_HIDE);
  const bool panel = Panel1 && Panel1->Visible();
  const int panelWidth = panel ? Panel1->Width() : 0;
  const int width = ClientWidth() - panelWidth;
  const int height = ClientHeight();
  // With an unchanged size the layout and the bitmap are kept and only the drawing is done again.
  if (chartDib.GetBitmap() && width == chartRect.right - chartRect.left && height == chartRect.bottom - chartRect.top) {
    RenderChart();
    Refresh(true);
    return;
  }
  const bool left = panel && Panel1->Align() == alLeft;
  // The docked panel takes its width from one side: of a client width of 1000, a panel of 200
  // leaves 200 to 1000 when it is on the left and 0 to 800 otherwise. The pane layout and the
  // bitmap both read this rectangle, so it is set before them.
  chartRect = RECT{left ? panelWidth : 0, 0, ClientWidth() - (panel && !left ? panelWidth : 0), height};
  LayoutPanes(chartRect, paneRatio, paneCount, paneRect);
  FitChartBitmap();
  RenderChart();
  Refresh(true);
}

void TTechForm::FitChartBitmap() {
  HDC screen = GetDC(Handle());
  // The bitmap reaches from the client's origin to the chart's right and bottom edges, so chart
  // coordinates index it directly even when the chart starts right of a panel. The floor of 1
  // keeps the size valid for a collapsed window.
  chartDib.Create(screen, std::max<int>(chartRect.right, 1), std::max<int>(chartRect.bottom, 1));
  ReleaseDC(Handle(), screen);
  const bool right = (Attr.displayOptions & kOptionAxisRight) != 0;
  Panel2->SetLeft(right ? chartRect.right - axisWidth + 1 : chartRect.left + 1);
  Panel2->SetTop(chartRect.top + kHeaderBand + 1);
}

// FormResize lays the panes out from the ratios, so changed pane rectangles have to be read back
// here or the next change of size would undo them.
void TTechForm::UpdatePaneRatios() { RatiosFromPanes(paneRect, paneCount, paneRatio); }

// The instrument is always the chart's own, whatever series is passed; overlays therefore call
// Calculate themselves with their own instrument and bars.
void TTechForm::CalculateOne(CZtIndex* index, const BARDATA* series, DWORD count, bool chain, bool updateOnly) {
  int kind = 0;
  DWORD period = 0;
  CycleToAgentKind(Attr.period, Attr.periodN, kind, period);
  index->Calculate(Handle(), kind, period, GetInstrument(Attr.instrument), series, count, chain, updateOnly);
}

// A null instrument means everything is computed. Otherwise the chart's own instrument drives all
// its indicators, and another one only those whose formula refers to it, plus its overlays. With
// updateOnly just the main indicator, the overlays or the spread are done; RunDeferred does the
// rest when pendingLive is set.
void TTechForm::Recompute(const STKPTR* instrument, bool updateOnly) {
  const bool all = !instrument;
  const bool own = all || *instrument == Attr.instrument;
  CZtIndex* main = paneIndex[0];
  if (InSpread()) {
    // The first overlay is read without a check, so a spread must have one.
    if (own || *instrument == overlays->instrument) ComputeSpread();
  } else if (own) {
    if (Named(main)) CalculateOne(main, bars, barCount, false, updateOnly);
    if (!overlays && !updateOnly)
      for (CZtIndex* i = main ? main->next : nullptr; i; i = i->next)
        if (Named(i)) CalculateOne(i, bars, barCount, false, false);
  } else {
    if (Named(main) && main->RefersToInstrument(*instrument, false)) CalculateOne(main, bars, barCount, false, updateOnly);
    if (!overlays && !updateOnly)
      for (CZtIndex* i = main ? main->next : nullptr; i; i = i->next)
        if (Named(i) && i->RefersToInstrument(*instrument, false)) CalculateOne(i, bars, barCount, false, false);
  }
  // New bars of the chart's own instrument leave the overlays alone, as they are computed from
  // their agents' series.
  if (!InSpread() && !(instrument && *instrument == Attr.instrument)) {
    int kind = 0;
    DWORD period = 0;
    CycleToAgentKind(Attr.period, Attr.periodN, kind, period);
    for (COverlappedStock* o = overlays; o; o = o->next) {
      if (!Named(o->index) || (instrument && !(o->instrument == *instrument))) continue;
      DWORD count = 0;
      const BARDATA* series = SeriesOf(o->agent, count);
      o->index->Calculate(Handle(), kind, period, GetInstrument(o->instrument), series, count, false, updateOnly);
    }
  }
  if (updateOnly) return;
  for (int p = 1; p < paneCount; ++p) {
    CZtIndex* index = paneIndex[p];
    if (own) {
      if (Named(index)) CalculateOne(index, bars, barCount, true, false);
      continue;
    }
    for (CZtIndex* i = index; i; i = i->next)
      if (Named(i) && i->RefersToInstrument(*instrument, false)) CalculateOne(i, bars, barCount, false, false);
  }
}

// Each pending flag is cleared before its work is done, the live updates first and the full
// calculations second. If only the live part computed something, the result is true while
// wholeComputed receives false.
bool TTechForm::RunDeferred(bool* wholeComputed) {
  bool computed = false;
  if (pendingLive) {
    pendingLive = false;
    if (!InSpread() && !overlays)
      for (CZtIndex* i = paneIndex[0] ? paneIndex[0]->next : nullptr; i; i = i->next)
        if (Named(i)) {
          CalculateOne(i, bars, barCount, false, true);
          computed = true;
        }
    for (int p = 1; p < paneCount; ++p)
      if (Named(paneIndex[p])) {
        CalculateOne(paneIndex[p], bars, barCount, true, true);
        computed = true;
      }
  }
  // What the whole-series part below computes is counted on its own.
  const bool updated = computed;
  computed = false;
  if (pendingWhole) {
    pendingWhole = false;
    if (!InSpread()) {
      if (Whole(paneIndex[0])) {
        CalculateOne(paneIndex[0], bars, barCount, false, false);
        computed = true;
      }
      if (!overlays) {
        for (CZtIndex* i = paneIndex[0] ? paneIndex[0]->next : nullptr; i; i = i->next)
          if (Whole(i)) {
            CalculateOne(i, bars, barCount, false, false);
            computed = true;
          }
      } else {
        int kind = 0;
        DWORD period = 0;
        CycleToAgentKind(Attr.period, Attr.periodN, kind, period);
        for (COverlappedStock* o = overlays; o; o = o->next)
          if (Whole(o->index)) {
            DWORD count = 0;
            const BARDATA* series = SeriesOf(o->agent, count);
            o->index->Calculate(Handle(), kind, period, GetInstrument(o->instrument), series, count, false, false);
            computed = true;
          }
      }
    }
    // Only flagged indicators are wanted here, so each is computed singly, not as a chain from the
    // pane's first.
    for (int p = 1; p < paneCount; ++p)
      for (CZtIndex* i = paneIndex[p]; i; i = i->next)
        if (Whole(i)) {
          CalculateOne(i, bars, barCount, false, false);
          computed = true;
        }
  }
  if (wholeComputed) *wholeComputed = computed;
  return computed || updated;
}

void TTechForm::RecalcWithParams() {
  for (int p = 0; p < paneCount; ++p) {
    if (!paneIndex[p]) continue;
    paneIndex[p]->LoadParamValues(Attr.period);
    CalculateOne(paneIndex[p], bars, barCount, true, false);
  }
  int kind = 0;
  DWORD period = 0;
  CycleToAgentKind(Attr.period, Attr.periodN, kind, period);
  for (COverlappedStock* o = overlays; o; o = o->next) {
    if (!o->index) continue;
    o->index->LoadParamValues(Attr.period);
    DWORD count = 0;
    const BARDATA* series = SeriesOf(o->agent, count);
    o->index->Calculate(Handle(), kind, period, GetInstrument(o->instrument), series, count, true, false);
  }
  RenderChart();
  Refresh(true);
}

// The name is matched without regard to case, and only the first match in a pane is reloaded.
void TTechForm::ReloadIndicator(const char* name) {
  if (!name || !name[0]) return;
  bool matched = false;
  for (int p = 0; p < paneCount; ++p) {
    // In a spread the first indicator of pane 0 is passed over and the search starts at the
    // second.
    CZtIndex* before = p == 0 && InSpread() ? paneIndex[0] : nullptr;
    CZtIndex* index = before ? before->next : paneIndex[p];
    for (; index; before = index, index = index->next) {
      if (_stricmp(index->name, name) != 0) continue;
      matched = true;
      CZtIndex* rest = index->next;
      index->next = nullptr;
      const bool found = gIndexManager.GetIndex(name, *index) != 0;
      // The indicators chained behind stay whether or not this one is still stored;
      // a missing one keeps the store's error and shows nothing.
      index->next = rest;
      if (found) {
        index->LoadParamValues(Attr.period);
        CalculateOne(index, bars, barCount, true, false);
      } else {
        LetGo(*index);
      }
      // A new definition may have another number of outputs, which shifts the colours of those
      // behind it, so the whole pane is numbered again.
      AssignChainColors(paneIndex[p]);
      break;
    }
  }
  // Overlays follow the main indicator. LetGo keeps the name, so this test also holds when the
  // load above failed.
  if (!InSpread() && paneIndex[0] && _stricmp(paneIndex[0]->name, name) == 0) {
    int kind = 0;
    DWORD period = 0;
    CycleToAgentKind(Attr.period, Attr.periodN, kind, period);
    for (COverlappedStock* o = overlays; o; o = o->next) {
      if (!o->index) continue;
      if (!gIndexManager.GetIndex(name, *o->index)) {
        LetGo(*o->index);
        continue;
      }
      o->index->LoadParamValues(Attr.period);
      DWORD count = 0;
      const BARDATA* series = SeriesOf(o->agent, count);
      o->index->Calculate(Handle(), kind, period, GetInstrument(o->instrument), series, count, true, false);
    }
  }
  if (matched) {
    RenderChart();
    Refresh(true);
  }
}

// Neither name may point into a field renamed here: the first rewrite would change what the later
// comparisons see.
void TTechForm::RenameIndicator(const char* from, const char* to) {
  if (!from || !to || !from[0] || !to[0]) return;
  const auto follow = [&](char* field, size_t size) {
    if (_stricmp(field, from) == 0) CopyIndicatorName(field, size, to);
  };
  for (int p = 0; p < paneCount; ++p) {
    for (CZtIndex* i = paneIndex[p]; i; i = i->next) follow(i->name, sizeof i->name);
    follow(Attr.paneIndicators[p], sizeof Attr.paneIndicators[p]);
  }
  for (COverlappedStock* o = overlays; o; o = o->next)
    if (o->index) follow(o->index->name, sizeof o->index->name);
  // The line file's records moved with the store's rename: the names the
  // chart's load took them under follow too.
  for (std::string& shown : lineFileIndicators)
    if (_stricmp(shown.c_str(), from) == 0) shown = to;
  // This searches by the new name, so it comes after every field has been changed. The store must
  // already know that name, or the indicators are emptied.
  ReloadIndicator(to);
}
