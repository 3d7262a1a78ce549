#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/containers/guarded_heap.h"
#include "marketdata/agents/agent_day.h"
#include "marketdata/agents/agent_series.h"
#include "marketdata/bars/day_files.h"
#include "marketdata/bars/day_series.h"

namespace {

enum class TickSeries { kTicks, kSummary };

// Makes the agent's buffer hold `capacity` records of its size; false (no
// series) when memory ran out.
bool EnsureCapacity(CDataAgent& agent, int capacity) {
  const SIZE_T bytes = static_cast<SIZE_T>(capacity) * static_cast<SIZE_T>(agent.recordSize);
  if (agent.records && MemSize(agent.records) >= bytes) {
    agent.capacity = capacity;
    return true;
  }
  MemFree(agent.records);
  agent.records = MemAlloc(bytes);
  agent.capacity = agent.records ? capacity : 0;
  return agent.records != nullptr;
}

void ResetSums(CDataAgent& agent) {
  agent.count = 0;
  agent.liveCount = 0;
  agent.cumulativeVolume = 0;
  agent.hasLevelBefore = 0;
  agent.buyVolume = agent.sellVolume = agent.priceVolumeSum = agent.volumeSum = 0;
}

void WidenQuote(STKREAL& quote, DWORD high, DWORD low) {
  if (high && quote.high && quote.high < high) quote.high = high;
  if (low && quote.low && quote.low > low) quote.low = low;
}

int LoadTicks(int index, int ask, TickSeries which) {
  CDataAgent* agent = DataAgentAt(index);
  if (!agent) return 0;
  AgentMarket m{};
  if (!GetAgentMarket(agent->instrument, m)) {
    ResetSums(*agent);
    return 0;
  }

  // Ticks merged live since the last load, to be put back after the file.
  std::vector<TICKREC> live;
  if (agent->records && agent->liveCount > 0 && agent->liveCount <= agent->count) {
    const auto* ticks = static_cast<const TICKREC*>(agent->records);
    live.assign(ticks + agent->count - agent->liveCount, ticks + agent->count);
  }
  ResetSums(*agent);

  // Room for the kept live ticks too, so that a reload leaves room to merge.
  const int kept = static_cast<int>(live.size());
  const int capacity =
      which == TickSeries::kTicks
          ? std::max(CountTickFileOf(agent->instrument) + kept + kTickRoomForLive, kTickCapacity)
          : kTickSummaryCapacity;
  if (!EnsureCapacity(*agent, capacity)) return 0;
  int n = 0;
  const DWORD requestId = ask ? agent->requestId : 0;
  const int loaded = which == TickSeries::kTicks ? LoadTickSeries(&agent->records, agent->instrument, n, requestId)
                                                 : LoadTickSummarySeries(&agent->records, agent->instrument, n, requestId);
  if (!loaded || !agent->records) {
    agent->capacity = 0;
    return 0;
  }
  // The loader replaces a buffer that is too small for the file.
  agent->capacity = static_cast<int>(MemSize(agent->records) / sizeof(TICKREC));
  auto* ticks = static_cast<TICKREC*>(agent->records);
  n = std::min(n, agent->capacity);

  STKREAL& quote = *m.quote;
  const bool sumsAmount = SumsAmount(m.type);
  for (int i = 0; i < n; ++i) {
    TICKREC& t = ticks[i];
    if (t.price == 0) {
      if (i > 0) {
        t.price = ticks[i - 1].price;
      } else {
        t.price = quote.prevClose ? quote.prevClose : FallbackPrice(*m.name);
      }
    } else {
      WidenQuote(quote, t.price, t.price);
    }
    if (i > 0) {
      t.volume = std::max(t.volume, ticks[i - 1].volume);
      if (sumsAmount) t.amount = std::max(t.amount, ticks[i - 1].amount);
    }
  }

  int count = n;
  float cumulative = n > 0 ? ticks[n - 1].volume : 0;
  if (quote.last && cumulative < quote.volume && !live.empty()) {
    // Newest live ticks first, as many as still fit under the quote's volume.
    size_t fitting = 0;
    float total = cumulative;
    // The newest of them, and never so many that the series is due for a
    // reload again at once.
    const size_t room = static_cast<size_t>(std::max(0, agent->capacity - kReloadMargin - 1 - count));
    for (size_t k = live.size(); k-- > 0 && fitting < room;) {
      if (total + live[k].volume > quote.volume) break;
      total += live[k].volume;
      ++fitting;
    }
    for (size_t k = live.size() - fitting; k < live.size() && count < agent->capacity; ++k) {
      TICKREC t = live[k];
      cumulative += t.volume;
      t.volume = cumulative;
      ticks[count++] = t;
      ++agent->liveCount;
    }
  }
  agent->count = count;
  agent->cumulativeVolume = count > 0 ? ticks[count - 1].volume : 0;

  // Cumulative volumes become per-tick volumes, newest first.
  float neutral = 0;
  const bool sides = which == TickSeries::kTicks;
  for (int i = count - 1; i >= 1; --i) {
    TICKREC& t = ticks[i];
    t.volume = std::max(0.0f, t.volume - ticks[i - 1].volume);
    if (!sides) continue;
    if (t.side == 0) {
      agent->buyVolume += t.volume;
    } else if (t.side == 1) {
      agent->sellVolume += t.volume;
    } else {
      neutral += t.volume;
    }
  }
  if (!sides) {
    // The summary holds the server's latest ticks, not the day from its first
    // trade: the first record's cumulative lots are no trade's own. It stands
    // as the base of the second and is not kept as a row (live ticks alone,
    // counted from nothing, keep their own lots). Its level stays as the one
    // the first row's open-interest change is taken from.
    if (n > 0 && count > 0) {
      agent->hasLevelBefore = 1;
      agent->levelBefore = ticks[0].amount;
      std::memmove(ticks, ticks + 1, static_cast<size_t>(count - 1) * sizeof(TICKREC));
      agent->count = --count;
    }
    return 1;
  }
  if (!sumsAmount && quote.volume > 0) {
    for (int i = 0; i < count; ++i) {
      agent->priceVolumeSum += static_cast<float>(ticks[i].price) * ticks[i].volume;
      agent->volumeSum += ticks[i].volume;
    }
  }
  if (count > 0) {
    if (ticks[0].side == 0) {
      agent->buyVolume += ticks[0].volume;
    } else if (ticks[0].side == 1) {
      agent->sellVolume += ticks[0].volume;
    } else {
      neutral += ticks[0].volume;
    }
  }
  agent->buyVolume += neutral / 2;
  agent->sellVolume += neutral / 2;
  return 1;
}

// The number of minute records that today's clock allows.
int MinuteCountCut(const TMarketData& table, int cls) {
  const int minutesPerDay = table.MinutesPerDay(cls);
  if (!IsTradingToday(table, cls)) return minutesPerDay + 1;
  const MKCLASS& c = table.description.classes[cls];
  if (c.sessionCount == 0) return minutesPerDay + 1;
  const int minute = table.clockMinute;
  if (minute >= c.closeTimes[c.sessionCount - 1]) return minutesPerDay + 1;
  if (minute < c.openTimes[0]) return 1;
  return table.ElapsedTradingMinutes(minute, cls) + 2;
}

}  // namespace

int LoadTickAgent(int index, int ask) { return LoadTicks(index, ask, TickSeries::kTicks); }

int LoadTickSummaryAgent(int index, int ask) { return LoadTicks(index, ask, TickSeries::kSummary); }

int LoadMinuteAgent(int index, int ask) {
  CDataAgent* agent = DataAgentAt(index);
  if (!agent) return 0;
  ResetSums(*agent);
  if (!EnsureCapacity(*agent, kMinuteCapacity)) return 0;
  int n = 0;
  TRADEHEADER header{};
  if (!LoadMinuteSeries(&agent->records, agent->instrument, n, header, ask ? agent->requestId : 0) ||
      !agent->records) {
    agent->capacity = 0;
    return 0;
  }
  agent->capacity = std::min<int>(kMinuteCapacity, static_cast<int>(MemSize(agent->records) / sizeof(TRADEREC)));
  agent->buyVolume = header.buyVolume;
  agent->sellVolume = header.sellVolume;
  AgentMarket m{};
  if (!GetAgentMarket(agent->instrument, m)) {
    agent->count = std::min(n, agent->capacity);
    return 1;
  }
  n = std::min({n, agent->capacity, MinuteCountCut(*m.table, m.cls)});
  auto* r = static_cast<TRADEREC*>(agent->records);
  STKREAL& quote = *m.quote;
  const bool sumsAmount = SumsAmount(m.type);
  // A first minute without a price opens at the quote's open when that
  // belongs to today's trading, else at the previous close.
  const bool openFits = quote.open && (n == 1 || (n > 1 && r[1].volume > 0));
  const DWORD firstPrice = openFits ? quote.open : header.prevClose;
  for (int i = 0; i < n; ++i) {
    TRADEREC& rec = r[i];
    WidenQuote(quote, rec.high, rec.low);
    const DWORD previousClose = i > 0 ? r[i - 1].close : firstPrice;
    if (rec.close == 0) {
      rec.close = previousClose;
      rec.open = rec.high = rec.low = rec.close;
      rec.volume = i > 0 ? r[i - 1].volume : 0;
      if (sumsAmount) {
        rec.amount = 0;
      } else {
        rec.amount = i > 0 ? r[i - 1].amount : header.prevLevel;
      }
      rec.priceVolume = i > 0 ? r[i - 1].priceVolume : 0;
    }
    if (rec.open == 0) rec.open = previousClose;
    if (rec.low == 0) rec.low = std::min(rec.open, rec.close);
    if (i > 0) {
      rec.volume = std::max(rec.volume, r[i - 1].volume);
      if (sumsAmount) rec.amount = std::max(rec.amount, r[i - 1].amount);
    }
    if (!std::isfinite(rec.priceVolume)) {
      rec.priceVolume = i > 0 ? r[i - 1].priceVolume : 0;
    } else if (i > 0) {
      rec.priceVolume = std::max(rec.priceVolume, r[i - 1].priceVolume);
    }
  }
  agent->count = n;
  if (!sumsAmount && quote.volume > 0 && n > 0) {
    agent->priceVolumeSum = r[n - 1].priceVolume;
    agent->volumeSum = r[n - 1].volume;
  }
  return 1;
}
