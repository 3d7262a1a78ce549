#include <algorithm>
#include <cmath>

#include "marketdata/agents/agent_day.h"
#include "marketdata/agents/agent_series.h"
#include "marketdata/cache/cache_requester.h"
#include "marketdata/bars/day_series.h"

namespace {

// The count the tick-summary requests of a live merge ask for.
constexpr int kSummaryRequestValue = 30;
// A minute's price-volume sum at or below this counts as never set.
constexpr float kUnsetPriceVolume = 1e-6f;

enum class TickSeries { kTicks, kSummary };

// 0 at or above the ask, 1 at or below the bid, 2 between.
BYTE SideOf(DWORD changeBits) {
  if (changeBits & kChangeAtAsk) return 0;
  if (changeBits & kChangeAtBid) return 1;
  return 2;
}

void AddToSides(CDataAgent& agent, BYTE side, float volume) {
  if (side == 0) {
    agent.buyVolume += volume;
  } else if (side == 1) {
    agent.sellVolume += volume;
  } else {
    agent.buyVolume += volume / 2;
    agent.sellVolume += volume / 2;
  }
}

// The lots a quote adds to the sides: what traded since the volume the
// series stood at. A quote that stands for several trades (a feed pushing at
// its own pace, the first quote of a new link) carries the last one's lots
// alone as its current lots; the sides must still add up to the day's volume.
float LotsSince(const STKREAL& quote, float volumeBefore) {
  const float grown = quote.volume - volumeBefore;
  return grown > quote.currentVolume ? grown : quote.currentVolume;
}

void MergeTick(int index, const STKREAL& quote, DWORD changeBits, TickSeries which) {
  CDataAgent* agent = DataAgentAt(index);
  AgentMarket m{};
  if (!agent || !(changeBits & kChangeNewTick) || !agent->records) return;
  if (agent->count >= agent->capacity || !GetAgentMarket(agent->instrument, m)) return;
  auto* ticks = static_cast<TICKREC*>(agent->records);
  const bool hadTicks = agent->count > 0;
  const float volumeBefore = agent->cumulativeVolume;
  // A quote whose day volume has not grown is no new trade, except on the
  // markets whose volume may stand still.
  if (hadTicks && agent->cumulativeVolume >= quote.volume && !m.admitsFlatVolume) return;

  TICKREC& t = ticks[agent->count];
  t = TICKREC{};
  t.time = m.table->marketTime;
  t.price = quote.last;
  t.volume = quote.currentVolume;
  t.amount = quote.amount;
  if (m.type == 2 && hadTicks) {
    const float levelChange = std::fabs(quote.amount - ticks[agent->count - 1].amount);
    if (levelChange > t.volume) {
      t.volume = levelChange;
      if (gCacheRequester) {
        if (which == TickSeries::kTicks) {
          gCacheRequester->RequestTicks(agent->instrument.market, agent->instrument.index, agent->requestId);
        } else {
          gCacheRequester->RequestTickSummary(agent->instrument.market, agent->instrument.index,
                                              kSummaryRequestValue, agent->requestId);
        }
      }
    }
  }
  t.side = SideOf(changeBits);
  if (which == TickSeries::kTicks && hadTicks && t.volume > 0) {
    if (!SumsAmount(m.type)) {
      agent->priceVolumeSum += t.volume * static_cast<float>(t.price);
      agent->volumeSum += t.volume;
    }
    AddToSides(*agent, t.side, std::max(t.volume, LotsSince(quote, volumeBefore)));
  }
  agent->cumulativeVolume = std::max(agent->cumulativeVolume, quote.volume);
  ++agent->count;
  ++agent->liveCount;
  // Only on reaching the mark: a reload that brings back as many ticks must
  // not ask the server again on every tick after it.
  if (agent->count == agent->capacity - kReloadMargin) {
    if (which == TickSeries::kTicks) {
      LoadTickAgent(index, 1);
    } else {
      LoadTickSummaryAgent(index, 1);
    }
  }
}

// Record 0's price when nothing before it gives one.
DWORD OpeningPrice(const STKREAL& quote, const STKNAME& name, int e) {
  if (e == 1 && quote.open) return quote.open;
  if (quote.prevClose) return quote.prevClose;
  return FallbackPrice(name);
}

// The current minute's volume and price-volume sum after the quote, when
// the quote's day volume fell below the minute before (a corrected trade).
void CorrectFallingVolume(TRADEREC* r, int e, const STKREAL& quote) {
  TRADEREC& record = r[e];
  TRADEREC& previous = r[e - 1];
  if (e == 1 || quote.volume < r[e - 2].volume) {
    record.volume = previous.volume;
    record.priceVolume = previous.priceVolume;
    return;
  }
  const TRADEREC& before = r[e - 2];
  previous.volume = before.volume;
  previous.priceVolume = before.priceVolume;
  record.volume = quote.volume;
  record.priceVolume = before.priceVolume + (quote.volume - before.volume) * static_cast<float>(quote.last);
}

}  // namespace

void MergeTickIntoAgent(int index, const STKREAL& quote, DWORD changeBits) {
  MergeTick(index, quote, changeBits, TickSeries::kTicks);
}

void MergeTickIntoSummaryAgent(int index, const STKREAL& quote, DWORD changeBits) {
  MergeTick(index, quote, changeBits, TickSeries::kSummary);
}

void MergeTickIntoMinuteAgent(int index, const STKREAL& quote, DWORD changeBits) {
  CDataAgent* agent = DataAgentAt(index);
  AgentMarket m{};
  if (!agent || !(changeBits & kChangeNewTick) || !agent->records) return;
  if (!GetAgentMarket(agent->instrument, m)) return;
  auto* r = static_cast<TRADEREC*>(agent->records);
  if (agent->count > 0 && !(quote.volume > r[agent->count - 1].volume) && !m.admitsFlatVolume) return;
  const int e = CurrentMinuteRecord(*m.table, m.cls);
  if (e < 0 || e >= agent->capacity) return;
  const bool sumsAmount = SumsAmount(m.type);
  const float last = static_cast<float>(quote.last);
  float levelChange = 0;
  const int countBefore = agent->count;
  const float volumeBefore = countBefore > 0 ? r[countBefore - 1].volume : 0;

  if (agent->count == e + 1) {
    TRADEREC& record = r[e];
    levelChange = quote.amount - record.amount;
    record.close = quote.last;
    record.amount = quote.amount;
    if (e >= 1 && record.priceVolume <= kUnsetPriceVolume) record.priceVolume = r[e - 1].priceVolume;
    if (e == 0 || quote.volume >= r[e - 1].volume) {
      record.priceVolume += (quote.volume - record.volume) * last;
      record.volume = quote.volume;
    } else if (e == 1 || quote.volume >= r[e - 2].volume) {
      CorrectFallingVolume(r, e, quote);
    }
    record.high = std::max(record.high, quote.last);
    record.low = record.low ? std::min(record.low, quote.last) : quote.last;
  } else if (agent->count <= e) {
    for (int i = agent->count; i < e; ++i) {
      TRADEREC& flat = r[i];
      flat = TRADEREC{};
      if (i == 0) {
        flat.close = OpeningPrice(quote, *m.name, e);
        const STKINFO* info = m.table->infos ? &m.table->infos[agent->instrument.index] : nullptr;
        flat.amount = !sumsAmount && info && info->filled ? info->reference : 0;
      } else {
        flat.close = r[i - 1].close;
        flat.volume = r[i - 1].volume;
        flat.priceVolume = r[i - 1].priceVolume;
        flat.amount = sumsAmount ? 0 : r[i - 1].amount;
      }
      flat.open = flat.high = flat.low = flat.close;
    }
    TRADEREC& record = r[e];
    record = TRADEREC{};
    levelChange = e > 0 ? quote.amount - r[e - 1].amount : 0;
    record.close = quote.last;
    record.amount = quote.amount;
    if (e >= 1) {
      record.priceVolume = r[e - 1].priceVolume;
      record.volume = r[e - 1].volume;
    }
    if (e == 0 || quote.volume >= r[e - 1].volume) {
      record.priceVolume += (quote.volume - record.volume) * last;
      record.volume = quote.volume;
    } else {
      CorrectFallingVolume(r, e, quote);
    }
    record.open = record.high = record.low = quote.last;
    agent->count = e + 1;
  } else {
    return;  // the clock is behind the series
  }

  if (m.type == 2 && e >= 1 && levelChange > quote.currentVolume && gCacheRequester) {
    gCacheRequester->RequestTrades(agent->instrument.market, agent->instrument.index, agent->requestId);
  }
  const float traded = LotsSince(quote, volumeBefore);
  if (traded > 0) {
    if (!sumsAmount) {
      agent->priceVolumeSum += traded * last;
      agent->volumeSum += traded;
    }
    AddToSides(*agent, SideOf(changeBits), traded);
  }
  // The count jumps over flat minutes: reload when it crosses the mark, once.
  const int mark = agent->capacity - kReloadMargin;
  if (countBefore < mark && agent->count >= mark) LoadMinuteAgent(index, 1);
}
