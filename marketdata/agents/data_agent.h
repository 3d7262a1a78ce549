// CDataAgent: one shared data series (instrument, series kind, period) that
// charts subscribe to instead of owning market data. Every agent lives in
// gDataAgents for the whole run and is named by its index there, which never
// changes; the array may move its entries when it grows, so callers keep
// indexes, never pointers, across calls that may acquire agents.
#pragma once

#include "foundation/containers/bardata.h"
#include "foundation/containers/earray.h"
#include "marketdata/instruments/stkptr.h"
#include "marketdata/instruments/stkreal.h"

// Series kinds. Kinds 0 and 4 hold no series and only pass notices on;
// kinds 5 and 11 acquire their base and build nothing.
constexpr int kAgentTicks = 1;
constexpr int kAgentTickSummary = 2;
constexpr int kAgentMinutes = 3;
constexpr int kAgentNMinutes = 6;
constexpr int kAgentNDays = 7;
constexpr int kAgentWeeks = 8;
constexpr int kAgentMonths = 9;
constexpr int kAgentQuarters = 10;
// Kinds up to this one take live quotes; the K-line kinds after it are built
// from their base.
constexpr int kAgentLastQuoteKind = 4;
constexpr int kAgentLastKLineKind = 11;

constexpr int kMaxAgentWindows = 64;
constexpr int kMaxAgentDependants = 32;
constexpr int kDataAgentGrowBy = 64;

// The wParam of WM_CHART_DATA besides a download percentage of 1-99.
constexpr WPARAM kChartDataLiveMerge = 0;
constexpr WPARAM kChartDataReloaded = 100;

// Subscriber types of AcquireDataAgent and ReleaseDataAgent.
constexpr int kSubscriberWindow = 0;
constexpr int kSubscriberAgent = 1;

// Change bits of the real-time client that the live merge reads.
constexpr DWORD kChangeNewTick = 0x100;
constexpr DWORD kChangeAtAsk = 0x200;
constexpr DWORD kChangeAtBid = 0x400;

struct CDataAgent {
  STKPTR instrument;
  BYTE kind;
  DWORD period;      // kinds 5-11: the N of the period
  void* records;     // heap block of `capacity` records
  // Kinds 5-11: today's one-minute bars; for day and longer periods, the day
  // file's bar of today that the history left out, then the last history bar
  // as read.
  BARDATA* scratch;
  int recordSize;
  int capacity;
  int count;
  // Kinds 1-3: records merged live since the last load. Kept apart from the
  // period so that a live series still matches its own (kind, period).
  int liveCount;
  // Kinds 1 and 2: the day's cumulative volume at the last tick, which a live
  // tick's cumulative volume is compared with.
  float cumulativeVolume;
  // Kind 2: the level field (open interest) of the record the loaded summary
  // starts after, which its first row changes from; set while `hasLevelBefore`.
  BYTE hasLevelBefore;
  float levelBefore;
  float buyVolume;
  float sellVolume;
  float priceVolumeSum;
  float volumeSum;
  int historyCount;
  BYTE lastGroupComplete;
  float baseVolume;
  float baseAmount;
  DWORD requestId;
  int baseAgent;
  // K-line kinds: the series holds only today's bars for periods under an
  // hour (the setting when the agent was made; marketdata/bars/today_only.h).
  BYTE todayOnly;
  HWND windows[kMaxAgentWindows];
  DWORD windowCount;
  int dependants[kMaxAgentDependants];
  DWORD dependantCount;
};

extern EArray<CDataAgent> gDataAgents;

// The agent at `index`, or null outside the array.
CDataAgent* DataAgentAt(int index);
bool IsDataAgentFree(const CDataAgent& agent);

// The agent kind and period of a chart period code; `chartN` is the chart's N
// for codes 3 and 12.
void CycleToAgentKind(int periodCode, int chartN, int& kind, DWORD& period);

// An agent of (instrument, kind, period) with `subscriber` (a window handle
// for type 0, an agent index for type 1) subscribed: an existing entry with
// room, else a new one that loads its series. -1 when the array cannot grow.
int AcquireDataAgent(STKPTR instrument, int kind, DWORD period, UINT_PTR subscriber, int subscriberType);
// Drops the first occurrence of the subscriber; the last one frees the series
// and releases the base agent.
void ReleaseDataAgent(int index, UINT_PTR subscriber, int subscriberType);
// The series as it is now; null and 0 for a free or unknown agent.
void* GetDataAgentSeries(int index, int& count);

// Asks the request client for older history of a K-line agent.
void RequestAgentHistory(int index);
// Loads the series again asking the server, then tells everyone wParam 100.
void ReloadDataAgent(int index);
// A data arrival of download percentage (or 100 when complete) `w`.
void NotifyAgent(int index, WPARAM w);
// The base agent `baseIndex` changed.
void NotifyDependentAgent(int index, int baseIndex, WPARAM w);

void UpdateAgentFromQuote(int index, const STKREAL& quote, DWORD changeBits);
void UpdateAgentsFromQuote(STKPTR instrument, const STKREAL& quote, DWORD changeBits);
// Arrived kind k with period value p (for k = 6 the base file: 1, 5 or 60).
void UpdateAgentsFromBars(STKPTR instrument, int arrivedKind, DWORD periodValue, WPARAM w);
// Every agent in use of the instrument (of series kind `kind`, or every kind
// for -1) loads again asking the server, whoever holds it.
void ReloadInstrumentAgents(STKPTR instrument, int kind = -1);
// 255 for every market or every class.
void ReloadAgentsOfClass(int market, int cls);

// The main frame's entry for a quote update: merges the instrument's current
// quote from its market table into its agents.
void DataAgentsOnQuote(STKPTR instrument, DWORD changeBits);
// The main frame's entry for WM_DATA_ARRIVED; false for an arrival that
// concerns no agent.
bool DataAgentsOnArrival(WPARAM wParam, LPARAM lParam);

// Frees every agent's buffers and empties the array (program exit).
void FreeDataAgents();
