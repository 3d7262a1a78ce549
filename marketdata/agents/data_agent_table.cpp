/*
 * Shares chart series among subscribers: an entry of gDataAgents holds the series of one
 * instrument, kind and period, and windows or other entries subscribe to it by index. Acquiring
 * finds or creates the entry and loads it; releasing the last subscriber frees the series and
 * leaves the slot for reuse. Live quotes are merged into tick, summary and minute entries, while
 * K-line entries subscribe to a minute entry and are rebuilt when it merges or reloads. Download
 * arrivals reload the entries they concern. After a merge or reload the windows are told first,
 * then the dependants, so message handlers can acquire or release entries in mid-loop.
 */
#include <cstring>

#include "foundation/files/packtime.h"
#include "marketdata/custom_messages.h"
#include "foundation/containers/guarded_heap.h"
#include "marketdata/agents/agent_series.h"
#include "marketdata/cache/cache_requester.h"
#include "marketdata/bars/chart_periods.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/bars/today_only.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/bars/max_data_records.h"

EArray<CDataAgent> gDataAgents(kDataAgentGrowBy);

namespace {

constexpr int kAllMarkets = 255;
constexpr int kAllClasses = 255;
constexpr int kFiveMinutes = 5;

// Wire types of WM_DATA_ARRIVED that concern the agents.
constexpr int kArrivedMinutes = 10;
constexpr int kArrivedTickSummary = 11;
constexpr int kArrivedBars = 12;
constexpr int kArrivedTicks = 20;
// The file kinds in the low byte of a bar arrival's sub-kind.
constexpr int kBarArrivalOneMinute = 1;
constexpr int kBarArrivalFiveMinutes = 4;
constexpr int kBarArrivalHour = 7;

// Starts at 1 because a zeroed entry has request id 0. An entry takes a new id each time it is set
// up, so a reused slot does not keep the id of its former series.
DWORD gNextRequestId = 1;

CDataAgent ZeroedAgent() {
  CDataAgent agent;
  memset(static_cast<void*>(&agent), 0, sizeof agent);
  agent.instrument = STKPTR();
  // 0 is a valid index, so "no base" has to be -1; left at zero, a release would drop a subscriber
  // of entry 0.
  agent.baseAgent = -1;
  return agent;
}

bool IsKLineKind(int kind) { return kind > kAgentLastQuoteKind && kind <= kAgentLastKLineKind; }

// Appends without looking for duplicates: a window that acquires the same series twice is listed
// twice and must release twice. False means the list for that type is full, and nothing has
// changed.
bool TakesSubscriber(CDataAgent& agent, UINT_PTR subscriber, int type) {
  if (type == kSubscriberWindow && agent.windowCount < kMaxAgentWindows) {
    agent.windows[agent.windowCount++] = reinterpret_cast<HWND>(subscriber);
    return true;
  }
  if (type == kSubscriberAgent && agent.dependantCount < kMaxAgentDependants) {
    agent.dependants[agent.dependantCount++] = static_cast<int>(subscriber);
    return true;
  }
  return false;
}

void FreeSeries(CDataAgent& agent) {
  MemFree(agent.records);
  MemFree(agent.scratch);
  // The block pointers are cleared along with the rest, so the slot can be reused or freed at exit
  // without freeing them twice.
  agent = ZeroedAgent();
}

// Sends WM_CHART_DATA to the windows as they were when the notice began; a
// window may release itself while it handles the message.
void SendToWindows(int index, WPARAM w) {
  const CDataAgent* agent = DataAgentAt(index);
  if (!agent) return;
  HWND windows[kMaxAgentWindows];
  const DWORD n = agent->windowCount;
  memcpy(windows, agent->windows, sizeof(HWND) * n);
  for (DWORD i = 0; i < n; ++i) SendMessageA(windows[i], WM_CHART_DATA, w, index);
}

// Works on a copy of the list, as SendToWindows does, because a dependant's windows may release it
// while they handle the message. One released on the way is still visited, but
// NotifyDependentAgent returns at once for a free entry.
void NotifyDependants(int index, WPARAM w) {
  const CDataAgent* agent = DataAgentAt(index);
  if (!agent) return;
  int dependants[kMaxAgentDependants];
  const DWORD n = agent->dependantCount;
  memcpy(dependants, agent->dependants, sizeof(int) * n);
  for (DWORD i = 0; i < n; ++i) NotifyDependentAgent(dependants[i], index, w);
}

// Loads or builds the series of a kind; `ask` passes the request id.
void LoadSeries(int index, int ask, int reloadHistory) {
  const CDataAgent* agent = DataAgentAt(index);
  if (!agent) return;
  switch (agent->kind) {
    case kAgentTicks:
      LoadTickAgent(index, ask);
      break;
    case kAgentTickSummary:
      LoadTickSummaryAgent(index, ask);
      break;
    case kAgentMinutes:
      LoadMinuteAgent(index, ask);
      break;
    default:
      // Kinds 0 and 4 fail this test and load nothing, and so does a zeroed slot, whose kind is 0.
      if (IsKLineKind(agent->kind)) BuildKLineAgent(index, reloadHistory, 0, ask);
      break;
  }
}

bool InUse(const CDataAgent& agent) { return !IsDataAgentFree(agent); }

}  // namespace

CDataAgent* DataAgentAt(int index) {
  if (index < 0 || index >= gDataAgents.GetCount()) return nullptr;
  return &gDataAgents.GetData()[index];
}

// Having no subscribers is the only mark of a free slot, so an entry must get its first subscriber
// before anything else searches the array.
bool IsDataAgentFree(const CDataAgent& agent) { return agent.windowCount == 0 && agent.dependantCount == 0; }

void CycleToAgentKind(int periodCode, int chartN, int& kind, DWORD& period) {
  // Preset for the minute codes, which then set the period alone; the longer periods override it.
  // A code not listed becomes one day.
  kind = kAgentNMinutes;
  switch (periodCode) {
    case kPeriodMinute: period = 1; return;
    case kPeriodThreeMinutes: period = 3; return;
    case kPeriodNMinutes: period = static_cast<DWORD>(chartN); return;
    case kPeriodFiveMinutes: period = 5; return;
    case kPeriodFifteenMinutes: period = 15; return;
    case kPeriodThirtyMinutes: period = 30; return;
    case kPeriodSixtyMinutes: period = 60; return;
    case kPeriod120Minutes: period = 120; return;
    case kPeriod240Minutes: period = 240; return;
    case kPeriodWeek: kind = kAgentWeeks; period = 1; return;
    case kPeriodMonth: kind = kAgentMonths; period = 1; return;
    case kPeriodQuarter: kind = kAgentQuarters; period = 1; return;
    case kPeriodNDays: kind = kAgentNDays; period = static_cast<DWORD>(chartN); return;
    default: kind = kAgentNDays; period = 1; return;
  }
}

int AcquireDataAgent(STKPTR instrument, int kind, DWORD period, UINT_PTR subscriber, int subscriberType) {
  // Checked before a slot is taken: an entry that got no subscriber would hold a series and yet
  // count as free.
  if (subscriberType != kSubscriberWindow && subscriberType != kSubscriberAgent) return -1;
  const bool todayOnly = IsKLineKind(kind) && TodayMinutesOnlySetting();
  for (int i = 0; i < gDataAgents.GetCount(); ++i) {
    CDataAgent& agent = gDataAgents.GetData()[i];
    if (!InUse(agent) || !(agent.instrument == instrument) || agent.kind != kind || agent.period != period) continue;
    // A new window takes the setting as it is now, not an open chart's series.
    if (IsKLineKind(kind) && agent.todayOnly != (todayOnly ? 1 : 0)) continue;
    // A matching entry whose list is full is passed over and the search goes on. With 64 windows
    // on one series, the 65th gets a second entry with its own copy of the series.
    if (TakesSubscriber(agent, subscriber, subscriberType)) return i;
  }
  int index = -1;
  // Free slots are used before the array grows. Entries are not removed on release, since that
  // would shift the indexes subscribers hold.
  for (int i = 0; i < gDataAgents.GetCount() && index < 0; ++i) {
    if (IsDataAgentFree(gDataAgents.GetData()[i])) index = i;
  }
  if (index < 0) index = gDataAgents.Add(ZeroedAgent());
  if (index < 0) return -1;

  CDataAgent& agent = gDataAgents.GetData()[index];
  agent = ZeroedAgent();
  agent.instrument = instrument;
  agent.kind = static_cast<BYTE>(kind);
  agent.period = period;
  agent.todayOnly = IsKLineKind(kind) && todayOnly ? 1 : 0;
  agent.requestId = gNextRequestId++;
  // Subscribing must come before loading: for a K-line kind the nested acquire below looks for a
  // free slot and would otherwise take this very one for the base.
  TakesSubscriber(agent, subscriber, subscriberType);
  switch (kind) {
    case kAgentTicks:
    case kAgentTickSummary:
      agent.recordSize = kTickRecSize;
      LoadSeries(index, 1, 1);
      break;
    case kAgentMinutes:
      agent.recordSize = kTradeRecSize;
      LoadSeries(index, 1, 1);
      break;
    default:
      if (IsKLineKind(kind)) {
        agent.recordSize = sizeof(BARDATA);
        // Acquiring the base may move the array: no reference survives it.
        const int base = AcquireDataAgent(instrument, kAgentMinutes, 0, static_cast<UINT_PTR>(index), kSubscriberAgent);
        // Stays -1 when no base could be acquired, and the release then skips it. The nested call
        // has already loaded a new base, so its minutes are in place before the K-line series is
        // built.
        gDataAgents.GetData()[index].baseAgent = base;
        LoadSeries(index, 1, 1);
      }
      break;
  }
  return index;
}

void ReleaseDataAgent(int index, UINT_PTR subscriber, int subscriberType) {
  CDataAgent* agent = DataAgentAt(index);
  if (!agent || !InUse(*agent)) return;
  if (subscriberType == kSubscriberWindow) {
    const HWND window = reinterpret_cast<HWND>(subscriber);
    DWORD i = 0;
    while (i < agent->windowCount && agent->windows[i] != window) ++i;
    if (i == agent->windowCount) return;
    // Closes the gap and keeps the order of the rest; for the last entry it moves zero bytes.
    memmove(agent->windows + i, agent->windows + i + 1, sizeof(HWND) * (agent->windowCount - i - 1));
    --agent->windowCount;
  } else if (subscriberType == kSubscriberAgent) {
    const int dependant = static_cast<int>(subscriber);
    DWORD i = 0;
    while (i < agent->dependantCount && agent->dependants[i] != dependant) ++i;
    if (i == agent->dependantCount) return;
    memmove(agent->dependants + i, agent->dependants + i + 1, sizeof(int) * (agent->dependantCount - i - 1));
    --agent->dependantCount;
  } else {
    return;
  }
  // A subscriber of either type keeps the series: a minute entry with no windows left lives on
  // while a K-line entry depends on it.
  if (InUse(*agent)) return;
  const int base = agent->baseAgent;
  agent->baseAgent = -1;
  // Takes this entry off the base's dependants, which frees the base too if nothing else uses it.
  // The recursion ends there, because a minute entry has no base of its own.
  if (base >= 0) ReleaseDataAgent(base, static_cast<UINT_PTR>(index), kSubscriberAgent);
  FreeSeries(gDataAgents.GetData()[index]);
}

void* GetDataAgentSeries(int index, int& count) {
  const CDataAgent* agent = DataAgentAt(index);
  if (!agent || !InUse(*agent) || !agent->records) {
    count = 0;
    return nullptr;
  }
  count = agent->count;
  // The block still belongs to the agent and is freed with its last subscriber, so a caller must
  // neither free it nor keep it past its own release.
  return agent->records;
}

void RequestAgentHistory(int index) {
  const CDataAgent* agent = DataAgentAt(index);
  if (!agent || !InUse(*agent) || !gCacheRequester || agent->count >= gMaxDataRecords) return;
  const int n = static_cast<int>(agent->period);
  int code = 0;
  int count = 1;
  switch (agent->kind) {
    case kAgentNMinutes:
      // Asks for the largest base file that divides the period, with the number of base bars per
      // bar: 120 gives sixty minutes times 2, 15 gives five minutes times 3, 7 gives one minute
      // times 7. The hour is tested first because its multiples are multiples of five as well.
      if (n % kMinutesPerHour == 0) {
        code = kPeriodSixtyMinutes;
        count = n / kMinutesPerHour;
      } else if (n % kFiveMinutes == 0) {
        code = kPeriodFiveMinutes;
        count = n / kFiveMinutes;
      } else {
        code = kPeriodMinute;
        count = n;
      }
      break;
    case kAgentNDays: code = kPeriodDay; count = n; break;
    case kAgentWeeks: code = kPeriodWeek; break;
    case kAgentMonths: code = kPeriodMonth; break;
    case kAgentQuarters: code = kPeriodQuarter; break;
    default: return;
  }
  gCacheRequester->RequestHistory(agent->instrument.market, agent->instrument.index, code, count, 1,
                                  agent->requestId);
}

void ReloadDataAgent(int index) {
  const CDataAgent* agent = DataAgentAt(index);
  if (!agent || !InUse(*agent)) return;
  // The base goes first so that this series is built from fresh minutes. Its reload also notifies
  // its dependants, this entry among them, so the windows here get a message from that and another
  // below.
  if (IsKLineKind(agent->kind) && agent->baseAgent >= 0) ReloadDataAgent(agent->baseAgent);
  LoadSeries(index, 1, 1);
  SendToWindows(index, kChartDataReloaded);
  NotifyDependants(index, kChartDataReloaded);
}

// A percentage below 100 leaves the series alone and is only passed on, so that windows can show
// progress.
void NotifyAgent(int index, WPARAM w) {
  const CDataAgent* agent = DataAgentAt(index);
  if (!agent || !InUse(*agent)) return;
  // The arrival answers a request already made: loading again without
  // asking keeps one request from starting the next for ever.
  if (w == kChartDataReloaded) LoadSeries(index, 0, 1);
  SendToWindows(index, w);
  NotifyDependants(index, w);
}

void NotifyDependentAgent(int index, int baseIndex, WPARAM w) {
  const CDataAgent* agent = DataAgentAt(index);
  if (!agent || !InUse(*agent) || !DataAgentAt(baseIndex)) return;
  if (w == kChartDataLiveMerge || w == kChartDataReloaded) {
    // The base's minutes are new but the history files are not, so the kept history is reused,
    // only today's bars are built again and the server is not asked.
    if (IsKLineKind(agent->kind)) BuildKLineAgent(index, 0, 0, 0);
  }
  SendToWindows(index, w);
}

void UpdateAgentFromQuote(int index, const STKREAL& quote, DWORD changeBits) {
  const CDataAgent* agent = DataAgentAt(index);
  // K-line kinds take no quote themselves; they follow through NotifyDependants of their minute
  // base. Kinds 0 and 4 pass this test, merge nothing and still send the notice.
  if (!agent || !InUse(*agent) || agent->kind > kAgentLastQuoteKind) return;
  switch (agent->kind) {
    case kAgentTicks: MergeTickIntoAgent(index, quote, changeBits); break;
    case kAgentTickSummary: MergeTickIntoSummaryAgent(index, quote, changeBits); break;
    case kAgentMinutes: MergeTickIntoMinuteAgent(index, quote, changeBits); break;
    default: break;
  }
  SendToWindows(index, kChartDataLiveMerge);
  NotifyDependants(index, kChartDataLiveMerge);
}

void UpdateAgentsFromQuote(STKPTR instrument, const STKREAL& quote, DWORD changeBits) {
  // Count and data pointer are read afresh on each pass, since a window handling the notice may
  // acquire an agent and make the array grow. The reference is not used after the update call for
  // the same reason.
  for (int i = 0; i < gDataAgents.GetCount(); ++i) {
    const CDataAgent& agent = gDataAgents.GetData()[i];
    if (InUse(agent) && agent.instrument == instrument) UpdateAgentFromQuote(i, quote, changeBits);
  }
}

void UpdateAgentsFromBars(STKPTR instrument, int arrivedKind, DWORD periodValue, WPARAM w) {
  for (int i = 0; i < gDataAgents.GetCount(); ++i) {
    const CDataAgent& agent = gDataAgents.GetData()[i];
    if (!InUse(agent) || !(agent.instrument == instrument)) continue;
    bool concerned = false;
    if (arrivedKind == kAgentNMinutes) {
      if (agent.kind == kAgentNMinutes) {
        const DWORD n = agent.period;
        // The same choice of base file as in RequestAgentHistory. A five-minute arrival thus
        // concerns periods 5, 15 and 30, but not 3 or 60.
        const DWORD base = n % kMinutesPerHour == 0 ? kMinutesPerHour : n % kFiveMinutes == 0 ? kFiveMinutes : 1;
        concerned = base == periodValue;
      }
    } else if (arrivedKind == kAgentNDays) {
      // Week, month and quarter kinds are numbered above the day kind, so a day arrival reaches
      // them as well.
      concerned = agent.kind >= kAgentNDays;
    } else {
      // Ticks and summaries match by kind whatever their period. Minutes must match the period
      // too: the arrival passes 0, the period a K-line agent acquires its base with.
      concerned = agent.kind == arrivedKind &&
                  (arrivedKind == kAgentTicks || arrivedKind == kAgentTickSummary || agent.period == periodValue);
    }
    if (concerned) NotifyAgent(i, w);
  }
}

void ReloadInstrumentAgents(STKPTR instrument, int kind) {
  for (int i = 0; i < gDataAgents.GetCount(); ++i) {
    const CDataAgent& agent = gDataAgents.GetData()[i];
    if (InUse(agent) && agent.instrument == instrument && (kind < 0 || agent.kind == kind)) ReloadDataAgent(i);
  }
}

void ReloadAgentsOfClass(int market, int cls) {
  for (int i = 0; i < gDataAgents.GetCount(); ++i) {
    const CDataAgent& agent = gDataAgents.GetData()[i];
    if (!InUse(agent)) continue;
    if (market != kAllMarkets && agent.instrument.market != market) continue;
    if (cls != kAllClasses && agent.instrument.cls != cls) continue;
    ReloadDataAgent(i);
  }
}

void DataAgentsOnQuote(STKPTR instrument, DWORD changeBits) {
  const TMarketData* table = MarketAt(instrument.market);
  // A quote for a market without a table, or for an index beyond it, is dropped before the table
  // is read.
  if (!table || !table->quotes || instrument.index >= table->capacity) return;
  // A copy: the merge hands the same quote to every agent even when a reload
  // on the way widens the table's high and low.
  const STKREAL quote = table->quotes[instrument.index];
  UpdateAgentsFromQuote(instrument, quote, changeBits);
}

bool DataAgentsOnArrival(WPARAM wParam, LPARAM lParam) {
  // The high word of wParam is the arrival type and lParam the packed instrument. For minutes,
  // summaries and ticks the whole low word is the percentage.
  const STKPTR key = STKPTR::FromPacked(static_cast<DWORD>(lParam));
  const WORD subKind = LOWORD(wParam);
  switch (HIWORD(wParam)) {
    case kArrivedMinutes:
      UpdateAgentsFromBars(key, kAgentMinutes, 0, subKind);
      return true;
    case kArrivedTickSummary:
      UpdateAgentsFromBars(key, kAgentTickSummary, 0, subKind);
      return true;
    case kArrivedTicks:
      UpdateAgentsFromBars(key, kAgentTicks, 0, subKind);
      return true;
    case kArrivedBars: {
      // Bars split the low word again: 0x6404 has file kind 4, five minutes, in its low byte and
      // 0x64, or 100 percent, in its high byte, so the five-minute agents reload.
      const WPARAM percent = HIBYTE(subKind);
      switch (LOBYTE(subKind)) {
        case kBarArrivalOneMinute: UpdateAgentsFromBars(key, kAgentNMinutes, 1, percent); break;
        case kBarArrivalFiveMinutes: UpdateAgentsFromBars(key, kAgentNMinutes, kFiveMinutes, percent); break;
        case kBarArrivalHour: UpdateAgentsFromBars(key, kAgentNMinutes, kMinutesPerHour, percent); break;
        // A file kind other than the three above counts as a day arrival.
        default: UpdateAgentsFromBars(key, kAgentNDays, 1, percent); break;
      }
      return true;
    }
    default:
      return false;
  }
}

// Frees the buffers directly, without releasing subscribers or sending notices. Once the array is
// empty, an index still held finds no agent, so a late ReleaseDataAgent returns at once.
void FreeDataAgents() {
  for (int i = 0; i < gDataAgents.GetCount(); ++i) {
    CDataAgent& agent = gDataAgents.GetData()[i];
    MemFree(agent.records);
    MemFree(agent.scratch);
  }
  gDataAgents.RemoveAll();
}
