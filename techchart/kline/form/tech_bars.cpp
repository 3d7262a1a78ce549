// The chart's bar series: its agents, the adjusted copy of the bars, the
// merged time axis and the visible window over it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "charts/series/series_instrument.h"
#include "foundation/containers/bar_search.h"
#include "feed/link/normal_clnt.h"
#include "feed/requests/request_operations.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/bars/max_data_records.h"
#include "techchart/kline/form/tech_form.h"

namespace {

// Turns the data agents' series into what the chart draws from. AttachAgents subscribes the
// window, PrepareBars copies the main series into the form's own buffer and adjusts that copy, and
// BuildTimeAxis merges in the times of the overlays. firstBar and cursorBar count slots of that
// merged axis, not bars, and -1 means no fixed scroll position or no cursor bar. The axis has to
// be rebuilt whenever bars changes, and the weights have to be loaded before PrepareBars for an
// adjustment to use them.
constexpr char kNoMemoryText[] = "内存不足，无法显示指标。  ";
constexpr char kErrorCaption[] = "错误";
constexpr int kStockMarketType = 1;

void ReportNoMemory(HWND owner) { MessageBoxA(owner, kNoMemoryText, kErrorCaption, MB_ICONERROR | MB_TOPMOST); }

// Gives 0 when the agent has no series yet, which PrepareBars takes as nothing to compare. Daily
// series lose their time of day, so a later hour on the same date does not count as a later start.
PACKTIME FirstTime(int agent, bool daily) {
  int count = 0;
  const auto* series = static_cast<const BARDATA*>(GetDataAgentSeries(agent, count));
  if (!series || count <= 0) return 0;
  return daily ? series[0].time & ~kPackTimeBits : series[0].time;
}

}  // namespace

SlotWindow TTechForm::Window() const {
  SlotWindow w;
  w.chartLeft = chartRect.left;
  w.chartWidth = chartRect.right - chartRect.left;
  w.axis = Axis();
  w.width = ZoomBarWidth(zoomLevel);
  w.gap = ZoomGap(zoomLevel);
  w.firstBar = firstBar;
  w.timeCount = static_cast<int>(timeCount);
  return w;
}

int TTechForm::FirstVisibleBar() const { return Window().First(); }
int TTechForm::VisibleBarCount() const { return Window().VisibleCount(); }

// Mode 1 keeps the subscriptions and only reloads the agents already held, taking the minute agent
// when there is no bar agent. Any other mode releases each agent and acquires it again for the
// current instrument and period. Overlays get the same kind and period as the main series, so that
// their times can share one axis.
void TTechForm::AttachAgents(int mode, bool withOverlays) {
  const UINT_PTR window = reinterpret_cast<UINT_PTR>(Handle());
  int kind = 0;
  DWORD period = 0;
  CycleToAgentKind(Attr.period, Attr.periodN, kind, period);
  if (mode == 1) {
    if (TrendAgentTickSummary >= 0) ReloadDataAgent(TrendAgentTickSummary);
    if (TrendAgentTicks >= 0) ReloadDataAgent(TrendAgentTicks);
    if (barAgent >= 0)
      ReloadDataAgent(barAgent);
    else if (TrendAgentMinutes >= 0)
      ReloadDataAgent(TrendAgentMinutes);
    if (withOverlays)
      for (COverlappedStock* o = overlays; o; o = o->next)
        if (o->agent >= 0) ReloadDataAgent(o->agent);
    RequestInstrumentDetail();
    return;
  }
  if (barAgent >= 0) ReleaseDataAgent(barAgent, window, kSubscriberWindow);
  barAgent = -1;
  if (TrendAgentMinutes >= 0) ReleaseDataAgent(TrendAgentMinutes, window, kSubscriberWindow);
  TrendAgentMinutes = AcquireDataAgent(Attr.instrument, kAgentMinutes, 0, window, kSubscriberWindow);
  if (TrendAgentTickSummary >= 0) ReleaseDataAgent(TrendAgentTickSummary, window, kSubscriberWindow);
  TrendAgentTickSummary = AcquireDataAgent(Attr.instrument, kAgentTickSummary, 0, window, kSubscriberWindow);
  // The tick agent is released and not acquired again here; -1 keeps the reload branch from
  // touching the old handle.
  if (TrendAgentTicks >= 0) ReleaseDataAgent(TrendAgentTicks, window, kSubscriberWindow);
  TrendAgentTicks = -1;
  barAgent = AcquireDataAgent(Attr.instrument, kind, period, window, kSubscriberWindow);
  FillDetailGrid(true);
  if (withOverlays)
    for (COverlappedStock* o = overlays; o; o = o->next) {
      if (o->agent >= 0) ReleaseDataAgent(o->agent, window, kSubscriberWindow);
      o->agent = AcquireDataAgent(o->instrument, kind, period, window, kSubscriberWindow);
    }
  RequestInstrumentDetail();
}

// The order matters: the bars are copied and adjusted before the axis is built from them, the
// scroll position is checked against the new axis, and line files load last. False comes back only
// when the bar buffer cannot be allocated.
bool TTechForm::PrepareBars(bool loadLineFiles, bool resetScroll, int requestMode) {
  barCount = 0;
  // The agents follow the program's bar limit, which a settings reload may raise while the chart is open.
  const DWORD limit = static_cast<DWORD>(std::max(gMaxDataRecords, 1));
  if (!bars || barCapacity < limit) {
    // The larger buffer is allocated before the old one is freed, so a failure leaves bars and
    // barCapacity matching. barCount is already 0 by then, and the chart has no bars to read.
    auto* grown = new (std::nothrow) BARDATA[limit];
    if (!grown) {
      cursorBar = firstBar = -1;
      ReportNoMemory(Handle());
      return false;
    }
    delete[] bars;
    bars = grown;
    barCapacity = limit;
  }
  if (barAgent >= 0) {
    int count = 0;
    const auto* series = static_cast<const BARDATA*>(GetDataAgentSeries(barAgent, count));
    // The agent never holds more than the limit; a larger count is cut, not copied past the buffer.
    count = std::clamp(count, 0, static_cast<int>(barCapacity));
    if (series && count > 0) std::memcpy(bars, series, static_cast<size_t>(count) * sizeof(BARDATA));
    barCount = static_cast<DWORD>(series ? count : 0);
    if (requestMode == 1) RequestAgentHistory(barAgent);
  }
  barsOf.reset();
  if (const CDataAgent* agent = DataAgentAt(barAgent)) {
    barsOf = agent->instrument;
    barsPeriod = StatePeriod(agent->kind, agent->period);
  }
  // The adjustment changes only the form's copy. The agent's series stays raw, and since each call
  // copies it afresh, factors are not applied twice. Forward wins if both items are checked.
  if (ForwardAdjusted())
    AdjustForward(bars, static_cast<int>(barCount), weights.Records(), weights.Count());
  else if (BackwardAdjusted())
    AdjustBackward(bars, static_cast<int>(barCount), weights.Records(), weights.Count());

  const bool daily = IsDailyPeriod(Attr.period);
  const auto requestRules = [&](int agent) {
    if (agent < 0) return;
    if (requestMode == 1) {
      RequestAgentHistory(agent);
    } else if (requestMode == 0) {
      // In mode 0 history is requested only for an overlay that starts later than the main series:
      // main bars from March and an overlay from June ask for more, the reverse does not. Mode 1
      // asks regardless, and other modes ask for nothing.
      const PACKTIME first = FirstTime(agent, daily);
      if (first && barCount > 0 && bars[0].time < first) RequestAgentHistory(agent);
    }
  };
  if (InSpread()) {
    BuildTimeAxis();
    requestRules(overlays->agent);
  } else {
    for (COverlappedStock* o = overlays; o; o = o->next) requestRules(o->agent);
    BuildTimeAxis();
  }
  if (resetScroll) {
    firstBar = cursorBar = -1;
  } else {
    if (firstBar >= static_cast<int>(timeCount)) firstBar = -1;
    if (cursorBar >= static_cast<int>(timeCount)) cursorBar = -1;
  }
  if (loadLineFiles) {
    LoadLines();
    LoadRefLines();
  }
  return true;
}

// The view is remembered by time because older bars shift the slots: if 100 earlier bars arrive,
// the bar at slot 40 is found again at 140. The scroll is reset in between, so the second
// FirstVisibleBar gives the unscrolled position. A slot at or past it goes back to -1. The cursor
// bar is reset as well.
void TTechForm::PrepareBarsKeepingView() {
  const int first = FirstVisibleBar();
  const PACKTIME kept = timeCount > 0 && first >= 0 && first < static_cast<int>(timeCount) ? timeAxis[first] : 0;
  PrepareBars(false, true, 0);
  const int natural = FirstVisibleBar();
  const int slot = timeCount > 0 ? FindUIntSorted(timeAxis, static_cast<int>(timeCount), kept) : -1;
  firstBar = slot >= 0 && slot < natural ? slot : -1;
}

// Starts from the main bars' times and inserts each overlay time not yet present, keeping the axis
// ascending and free of added duplicates, as the binary searches need. The main bars must already
// be in ascending order. In a spread the axis is the main series alone. Every failure leaves
// timeCount at 0.
bool TTechForm::BuildTimeAxis() {
  timeCount = 0;
  if (!timeAxis) {
    DWORD capacity = std::max<DWORD>(barCount, static_cast<DWORD>(std::max(gMaxDataRecords, 1)));
    if (!InSpread())
      for (COverlappedStock* o = overlays; o; o = o->next) {
        int count = 0;
        GetDataAgentSeries(o->agent, count);
        capacity = std::max(capacity, static_cast<DWORD>(std::max(count, 0)));
      }
    timeAxis = new (std::nothrow) PACKTIME[capacity];
    if (!timeAxis) {
      ReportNoMemory(Handle());
      return false;
    }
    timeCapacity = capacity;
  }
  if (barCount > timeCapacity) {
    // Never past the axis: a grown series gets a grown axis.
    auto* grown = new (std::nothrow) PACKTIME[barCount];
    if (!grown) {
      ReportNoMemory(Handle());
      return false;
    }
    delete[] timeAxis;
    timeAxis = grown;
    timeCapacity = barCount;
  }
  for (DWORD i = 0; i < barCount; ++i) timeAxis[i] = bars[i].time;
  timeCount = barCount;
  if (InSpread()) return true;
  for (COverlappedStock* o = overlays; o; o = o->next) {
    int count = 0;
    const auto* series = static_cast<const BARDATA*>(GetDataAgentSeries(o->agent, count));
    for (int b = 0; series && b < count; ++b) {
      const PACKTIME t = series[b].time;
      // With 10, 20, 30 on the axis, an overlay time of 20 is skipped, while 25 gets position 2
      // and pushes 30 up by one.
      const int at = LowerBoundUInt(timeAxis, static_cast<int>(timeCount), t);
      if (at < static_cast<int>(timeCount) && timeAxis[at] == t) continue;
      if (timeCount == timeCapacity) {
        auto* grown = new (std::nothrow) PACKTIME[static_cast<size_t>(timeCapacity) * 2];
        if (!grown) {
          // A half-merged axis is not kept: pointer, count and capacity are cleared together, so
          // the next call allocates from the start.
          delete[] timeAxis;
          timeAxis = nullptr;
          timeCount = timeCapacity = 0;
          ReportNoMemory(Handle());
          return false;
        }
        std::memcpy(grown, timeAxis, timeCount * sizeof(PACKTIME));
        delete[] timeAxis;
        timeAxis = grown;
        timeCapacity *= 2;
      }
      std::memmove(timeAxis + at + 1, timeAxis + at, (timeCount - static_cast<DWORD>(at)) * sizeof(PACKTIME));
      timeAxis[at] = t;
      ++timeCount;
    }
  }
  return true;
}

bool TTechForm::ForwardAdjusted() const { return N27 && N27->Checked(); }
bool TTechForm::BackwardAdjusted() const { return N28 && N28->Checked(); }

// False means that weights do not apply to this instrument. True does not promise any records: it
// also comes back when the name or path is not found or the load fails. The old records are
// cleared first, so another instrument's factors cannot be applied to these bars.
bool TTechForm::LoadWeights() {
  weights.Clear();
  const SeriesInstrument s = DescribeInstrument(Attr.instrument);
  if (!s.table || s.marketType != kStockMarketType) return false;
  if (gNormalClnt) RequestWeights(Attr.instrument.market, Attr.instrument.index, RequestTag);
  const STKNAME* name = GetInstrument(Attr.instrument);
  if (!name) return true;
  char path[MAX_PATH];
  if (!MarketDataPath(*s.table, "weight", nullptr, name->code, ".wgt", path, sizeof path)) return true;
  if (weights.Load(path) < 0) ReportNoMemory(Handle());
  return true;
}
