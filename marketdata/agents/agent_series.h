// What a data agent does with its series: loading and repairing today's
// ticks, tick summary and minutes, merging live quotes into them, and building
// K-line series from the history bar files and today's minutes. Each takes the
// agent's index in gDataAgents; an ask flag of 1 passes the agent's request id
// to the cache loaders so that the server is asked, 0 passes none.
#pragma once

#include "foundation/containers/bardata.h"
#include "marketdata/cache/cache_records.h"
#include "marketdata/agents/data_agent.h"

constexpr int kTickCapacity = 12800;
constexpr int kTickRoomForLive = 516;
constexpr int kTickSummaryCapacity = 546;
constexpr int kMinuteCapacity = kMaxDayRecords;
// A live series is loaded again once it comes this close to its capacity.
constexpr int kReloadMargin = 64;
constexpr int kTodayBarCapacity = 1444;

// 1 with the series loaded, 0 when memory ran out (the agent has no series).
int LoadTickAgent(int index, int ask);
int LoadTickSummaryAgent(int index, int ask);
int LoadMinuteAgent(int index, int ask);
// Kinds 6-10; 0 for other kinds or without memory. Without reloading, the
// kept history is reused and only today's part is built again; a reload with
// `ask` asks the server for the history with the `older` flag.
int BuildKLineAgent(int index, int reloadHistory, int older, int ask);

void MergeTickIntoAgent(int index, const STKREAL& quote, DWORD changeBits);
void MergeTickIntoSummaryAgent(int index, const STKREAL& quote, DWORD changeBits);
void MergeTickIntoMinuteAgent(int index, const STKREAL& quote, DWORD changeBits);

// Today's one-minute bars of an instrument of (market, class) from its minute
// records, at most `capacity` of them, volumes per minute; the bar count.
int BuildTodayMinuteBars(int market, int cls, const TRADEREC* records, int n, BARDATA* out, int capacity);
