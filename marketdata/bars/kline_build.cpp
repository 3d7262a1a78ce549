#include <algorithm>
#include <cstring>

#include "foundation/files/packtime.h"
#include "foundation/containers/guarded_heap.h"
#include "marketdata/agents/agent_day.h"
#include "marketdata/agents/agent_series.h"
#include "marketdata/bars/bar_aggregation.h"
#include "marketdata/bars/chart_periods.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/bars/kline_history.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/bars/max_data_records.h"

namespace {


// The chart period code of a K-line agent; false for kinds without a series.
bool PeriodCodeOf(int kind, int n, int& code) {
  switch (kind) {
    case kAgentNMinutes:
      switch (n) {
        case 240: code = kPeriod240Minutes; break;
        case 120: code = kPeriod120Minutes; break;
        case 60: code = kPeriodSixtyMinutes; break;
        case 30: code = kPeriodThirtyMinutes; break;
        case 15: code = kPeriodFifteenMinutes; break;
        case 5: code = kPeriodFiveMinutes; break;
        case 3: code = kPeriodThreeMinutes; break;
        case 1: code = kPeriodMinute; break;
        default: code = kPeriodNMinutes; break;
      }
      return true;
    case kAgentNDays:
      code = n == 1 ? kPeriodDay : kPeriodNDays;
      return true;
    case kAgentWeeks:
      code = kPeriodWeek;
      return true;
    case kAgentMonths:
      code = kPeriodMonth;
      return true;
    case kAgentQuarters:
      code = kPeriodQuarter;
      return true;
    default:
      return false;
  }
}

bool IsDailyCode(int code) { return code >= kPeriodDay && code <= kPeriodNDays; }

// Short intraday periods that %sdefui.ini [UI] TodayMinOnly limits to today.
bool IsShortIntraday(int code, int n) {
  return code == kPeriodMinute || code == kPeriodThreeMinutes || code == kPeriodFiveMinutes ||
         code == kPeriodFifteenMinutes || code == kPeriodThirtyMinutes ||
         (code == kPeriodNMinutes && n < kMinutesPerHour);
}

bool LevelIsDivided(int marketType) { return marketType == 2 || marketType == 7; }

void DivideVolumes(BARDATA* bars, int n, DWORD divisor, int marketType) {
  if (divisor == 1) return;
  const float d = static_cast<float>(divisor);
  for (int i = 0; i < n; ++i) {
    bars[i].volume /= d;
    if (LevelIsDivided(marketType)) bars[i].amount /= d;
  }
}

// Drops `n` bars from the front of the series.
void DropOldest(CDataAgent& agent, BARDATA* bars, int n) {
  n = std::min(n, agent.historyCount);
  if (n <= 0) return;
  memmove(bars, bars + n, sizeof(BARDATA) * static_cast<size_t>(agent.historyCount - n));
  agent.historyCount -= n;
}

bool TodayFallsInLastBar(int code, PACKTIME today, const BARDATA& last, bool lastComplete) {
  switch (code) {
    case kPeriodWeek: return IsSameWeek(today, last.time);
    case kPeriodMonth: return IsSameMonth(today, last.time);
    case kPeriodQuarter: return IsSameQuarter(today, last.time);
    case kPeriodNDays: return !lastComplete;
    default: return false;
  }
}

// Daily periods build no minute bars; their scratch buffer keeps two bars.
// The day file's bar of today, held out of the history when it was read
// (time 0 without one): the quote's bar takes its place, and it stands in for
// today only while there is no quote to build from.
BARDATA& HeldTodayBar(CDataAgent& agent) { return agent.scratch[0]; }
// The last history bar as read, which every build merges today into afresh:
// what one build merged never counts again in the next.
BARDATA& HistoryLastBar(CDataAgent& agent) { return agent.scratch[1]; }

// Today's bar into a daily series: merged into the last history bar when
// today falls in its group (on top of the group's base volume and amount;
// the amount too when `amountOnBase`), else appended, dropping the oldest bar
// when the buffer is full. Returns the bar count.
int AddTodayBar(CDataAgent& agent, BARDATA* bars, int capacity, int code, const BARDATA& today, bool amountOnBase) {
  if (code != kPeriodDay && agent.historyCount > 0 &&
      TodayFallsInLastBar(code, today.time, bars[agent.historyCount - 1], agent.lastGroupComplete != 0)) {
    BARDATA& bar = bars[agent.historyCount - 1];
    bar.time = today.time;
    bar.high = std::max(bar.high, today.high);
    bar.low = bar.low ? std::min(bar.low, today.low) : today.low;
    bar.close = today.close;
    bar.volume = today.volume + agent.baseVolume;
    bar.amount = amountOnBase ? today.amount + agent.baseAmount : today.amount;
    return agent.historyCount;
  }
  if (agent.historyCount >= capacity) DropOldest(agent, bars, 1);
  bars[agent.historyCount] = today;
  return agent.historyCount + 1;
}

// Today's bar of a daily series from the quote.
BARDATA QuoteDayBar(PACKTIME today, const AgentMarket& m) {
  const STKREAL& q = *m.quote;
  const DWORD last = q.last;
  BARDATA bar{today, last, q.open ? q.open : last, q.high ? q.high : last, q.low ? q.low : last,
              q.volume, q.amount, 0};
  DivideVolumes(&bar, 1, VolumeDivisor(*m.name), m.type);
  return bar;
}

// Intraday bars past 23:59 move to the next day, daily bars lose their time;
// then every bar not later than the one before it is dropped with the bars
// after it up to the first later one. Bars before `from` are known to be in
// order already. Returns the bars kept.
int CleanUp(CDataAgent& agent, BARDATA* bars, int count, bool daily, int from) {
  from = std::clamp(from, 0, std::max(count - 1, 0));
  for (int i = from; i < count; ++i) {
    PACKTIME& t = bars[i].time;
    if (daily) {
      t &= ~kPackTimeBits;
    } else if (PackHour(t) >= 24) {
      t = NextDayValue(MakePackTime(PackYear(t), PackMonth(t), PackDay(t), PackHour(t) - 24, PackMinute(t)));
    }
  }
  int kept = count > 0 ? from + 1 : 0;
  int historyKept = std::min(kept, agent.historyCount);
  bool lastHistoryDropped = false;
  for (int i = kept; i < count; ++i) {
    if (bars[i].time <= bars[kept - 1].time) {
      if (i == agent.historyCount - 1) lastHistoryDropped = true;
      continue;
    }
    bars[kept++] = bars[i];
    if (i < agent.historyCount) ++historyKept;
  }
  if (lastHistoryDropped && historyKept > 0) {
    agent.lastGroupComplete = 1;
    agent.baseVolume = bars[historyKept - 1].volume;
    agent.baseAmount = bars[historyKept - 1].amount;
    if (daily) HistoryLastBar(agent) = bars[historyKept - 1];
  }
  agent.historyCount = historyKept;
  return kept;
}

}  // namespace

int BuildTodayMinuteBars(int market, int cls, const TRADEREC* records, int n, BARDATA* out, int capacity) {
  const TMarketData* table = MarketAt(market);
  if (!table || !records || !out || n <= 0 || capacity <= 0) return 0;
  int bars = IsTradingToday(*table, cls) ? table->description.classes[cls].elapsedMinute + 1
                                         : table->MinutesPerDay(cls);
  bars = std::min(bars, capacity);
  if (bars <= 0) return 0;
  std::fill(out, out + bars, BARDATA{});

  const TRADEREC& first = records[0];
  const TRADEREC& second = records[n > 1 ? 1 : 0];
  out[0] = BARDATA{0, second.close, first.open, std::max(first.high, second.high),
                   second.low ? std::min(first.low, second.low) : first.low, second.volume, second.amount, 0};
  for (int i = 1; i < bars; ++i) {
    BARDATA& bar = out[i];
    if (i + 1 < n) {
      const TRADEREC& r = records[i + 1];
      bar = BARDATA{0, r.close, r.open, r.high, r.low, r.volume, r.amount, 0};
    } else {
      const BARDATA& p = out[i - 1];
      bar = BARDATA{0, p.close, p.close, p.close, p.close, p.volume, p.amount, 0};
    }
  }

  const PACKTIME date = TodayBarDate(*table, cls);
  for (int i = 0; i < bars; ++i) {
    const int minute = table->ClockMinuteOfIndex(i, cls) + 1;
    out[i].time = minute >= kMinutesPerDay ? NextDayValue(date)
                                           : date | MakePackTime(0, 0, 0, minute / kMinutesPerHour,
                                                                 minute % kMinutesPerHour);
  }
  const bool sumsAmount = SumsAmount(table->description.type);
  for (int i = bars - 1; i >= 1; --i) {
    out[i].volume -= out[i - 1].volume;
    if (sumsAmount) out[i].amount -= out[i - 1].amount;
  }
  return bars;
}

int BuildKLineAgent(int index, int reloadHistory, int older, int ask) {
  CDataAgent* agent = DataAgentAt(index);
  int code = 0;
  if (!agent || !PeriodCodeOf(agent->kind, static_cast<int>(agent->period), code)) return 0;
  const int n = static_cast<int>(agent->period);
  AgentMarket m{};
  if (!GetAgentMarket(agent->instrument, m)) return 0;

  const SIZE_T bytes = static_cast<SIZE_T>(gMaxDataRecords) * sizeof(BARDATA);
  if (agent->records && MemSize(agent->records) < bytes) {
    MemFree(agent->records);
    agent->records = nullptr;
    reloadHistory = 1;
  }
  if (!agent->records) {
    agent->records = MemAlloc(bytes);
    reloadHistory = 1;
  }
  if (!agent->scratch) agent->scratch = static_cast<BARDATA*>(MemAlloc(kTodayBarCapacity * sizeof(BARDATA)));
  if (!agent->records || !agent->scratch) {
    agent->count = agent->historyCount = 0;
    return 0;
  }
  agent->capacity = gMaxDataRecords;
  auto* bars = static_cast<BARDATA*>(agent->records);
  const bool tradingToday = IsTradingToday(*m.table, m.cls);
  const PACKTIME today = TodayBarDate(*m.table, m.cls);
  const bool daily = IsDailyCode(code);

  if (reloadHistory) {
    if (tradingToday && IsShortIntraday(code, n) && agent->todayOnly) {
      agent->historyCount = 0;
      agent->lastGroupComplete = 1;
    } else {
      int read = 0;
      int lastComplete = 1;
      LoadKLineHistory(&bars, m.table->market, m.name->code, read, code, n, gMaxDataRecords, older,
                       ask ? agent->requestId : 0, lastComplete, today, daily ? &HeldTodayBar(*agent) : nullptr);
      if (daily) DivideVolumes(&HeldTodayBar(*agent), 1, VolumeDivisor(*m.name), m.type);
      agent->historyCount = std::clamp(read, 0, agent->capacity);
      agent->lastGroupComplete = static_cast<BYTE>(lastComplete != 0);
      DivideVolumes(bars, agent->historyCount, VolumeDivisor(*m.name), m.type);
      agent->baseVolume = agent->historyCount ? bars[agent->historyCount - 1].volume : 0;
      agent->baseAmount = agent->historyCount ? bars[agent->historyCount - 1].amount : 0;
    }
  }

  int count = agent->historyCount;
  if (daily && agent->historyCount > 0) {
    if (reloadHistory)
      HistoryLastBar(*agent) = bars[agent->historyCount - 1];
    else
      bars[agent->historyCount - 1] = HistoryLastBar(*agent);
  }
  bool quoteBuildsToday = false;
  const CDataAgent* base = DataAgentAt(agent->baseAgent);
  const bool baseHasMinutes = base && base->records && base->count > 0;
  const bool historyEndsByToday =
      agent->historyCount == 0 || CompareDate(bars[agent->historyCount - 1].time, today) <= 0;
  if (baseHasMinutes && tradingToday && CompareDate(today, m.table->rollDates[m.cls]) == 0 && historyEndsByToday) {
    if (!daily) {
      const int minutesPerDay = m.table->MinutesPerDay(m.cls);
      if (agent->historyCount + minutesPerDay > agent->capacity) {
        DropOldest(*agent, bars, agent->historyCount + minutesPerDay - agent->capacity);
      }
      const int minuteBars = BuildTodayMinuteBars(m.table->market, m.cls, static_cast<const TRADEREC*>(base->records),
                                                  base->count, agent->scratch, kTodayBarCapacity);
      int made = 0;
      BuildMinuteBars(code, n, agent->scratch, minuteBars, agent->scratch, made, m.type);
      made = std::min(made, agent->capacity - agent->historyCount);
      memcpy(bars + agent->historyCount, agent->scratch, sizeof(BARDATA) * static_cast<size_t>(std::max(made, 0)));
      DivideVolumes(bars + agent->historyCount, made, VolumeDivisor(*m.name), m.type);
      count = agent->historyCount + std::max(made, 0);
    } else if (m.quote->last) {
      count = AddTodayBar(*agent, bars, agent->capacity, code, QuoteDayBar(today, m), !LevelIsDivided(m.type));
      quoteBuildsToday = true;
    }
  }
  if (daily && !quoteBuildsToday && HeldTodayBar(*agent).time) {
    // Merged as the history's own bars are.
    count = AddTodayBar(*agent, bars, agent->capacity, code, HeldTodayBar(*agent), SumsAmount(m.type));
  }
  // A rebuild keeps the history, which was cleaned when it was read; today's
  // bars may have merged into its last bar.
  const int cleanFrom = reloadHistory ? 0 : agent->historyCount - 2;
  agent->count = CleanUp(*agent, bars, count, daily, cleanFrom);
  return 1;
}
