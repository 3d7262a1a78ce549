#include <gtest/gtest.h>

#include <vector>

#include "marketdata/agents/agent_series.h"
#include "marketdata/agents/tests/agent_tree.h"

namespace {

using kxtest::kGrains;
using kxtest::kMetals;
using kxtest::kStocks;
using kxtest::Request;

class AgentMergeTest : public kxtest::AgentTree {
 protected:
  int Acquire(int kind, DWORD period, int market = kGrains) {
    return AcquireDataAgent(B2(market), kind, period, Sub(window_), kSubscriberWindow);
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AgentTree::SetUp());
    window_ = NewWindow();
  }

 private:
  HWND window_ = nullptr;
};

TEST_F(AgentMergeTest, TickLoadRepairsPricesAndMakesPerTickVolumes) {
  struct Case {
    DWORD prevClose;
    DWORD firstPrice;
  };
  for (const Case& c : {Case{95, 95}, Case{0, 1}}) {
    FreeDataAgents();
    Quote() = STKREAL{};
    Quote().prevClose = c.prevClose;
    WriteTicks({{0, 10}, {100, 8}, {0, 15}});
    const int agent = Acquire(kAgentTicks, 0);
    int count = 0;
    const TICKREC* ticks = Series<TICKREC>(agent, count);
    ASSERT_EQ(count, 3);
    const DWORD prices[] = {c.firstPrice, 100, 100};
    const float volumes[] = {10, 0, 5};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(ticks[i].price, prices[i]) << i;
      EXPECT_EQ(ticks[i].volume, volumes[i]) << i;
    }
    // Every tick traded between bid and ask: half to each side.
    EXPECT_EQ(DataAgentAt(agent)->buyVolume, 7.5f);
    EXPECT_EQ(DataAgentAt(agent)->sellVolume, 7.5f);
  }
}

// The tick summary holds the server's latest ticks of a day that traded
// thousands of lots before them: each row shows its own trade's lots, the
// first record being only the base of the second.
TEST_F(AgentMergeTest, TheTickSummarysRowsShowTheirOwnTradesLots) {
  WriteTicks({{100, 5000}, {101, 5003}, {102, 5010}}, kGrains, 0, CacheFile::kTickSummary);
  const int agent = Acquire(kAgentTickSummary, 0);
  int count = 0;
  const TICKREC* ticks = Series<TICKREC>(agent, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(ticks[0].price, 101u);
  EXPECT_EQ(ticks[0].volume, 3.0f);
  EXPECT_EQ(ticks[1].volume, 7.0f);
}

TEST_F(AgentMergeTest, LiveTickIsTakenWhenTheDayVolumeGrew) {
  // The file's last tick traded 10 of a day volume of 100: a quote whose day
  // volume is still 100 (or fell) is no new trade, however small the tick.
  WriteTicks({{100, 90}, {101, 100}}, kStocks);
  const int agent = Acquire(kAgentTicks, 0, kStocks);
  struct Step {
    float dayVolume, tickVolume;
    DWORD bits;
    int count;
    float buy, sell;
  };
  const float buy0 = DataAgentAt(agent)->buyVolume;
  const float sell0 = DataAgentAt(agent)->sellVolume;
  const Step steps[] = {
      {100, 5, kChangeNewTick, 2, 0, 0},
      {95, 5, kChangeNewTick, 2, 0, 0},
      {104, 4, kChangeNewTick | kChangeAtAsk, 3, 4, 0},
      {108, 4, kChangeNewTick, 4, 6, 2},
      {110, 2, kChangeNewTick | kChangeAtBid, 5, 6, 4},
      {112, 2, kChangeAtAsk, 5, 6, 4},
  };
  for (const Step& s : steps) {
    STKREAL quote{};
    quote.last = 102;
    quote.volume = s.dayVolume;
    quote.currentVolume = s.tickVolume;
    UpdateAgentFromQuote(agent, quote, s.bits);
    int count = 0;
    const TICKREC* ticks = Series<TICKREC>(agent, count);
    EXPECT_EQ(count, s.count) << s.dayVolume;
    EXPECT_EQ(ticks[count - 1].volume, count > 2 ? s.tickVolume : 10) << s.dayVolume;
    EXPECT_EQ(DataAgentAt(agent)->buyVolume - buy0, s.buy) << s.dayVolume;
    EXPECT_EQ(DataAgentAt(agent)->sellVolume - sell0, s.sell) << s.dayVolume;
  }
  // Grains (type 7) take ticks whose day volume stands still.
  WriteTicks({{100, 90}, {101, 100}});
  const int grains = Acquire(kAgentTicks, 0);
  STKREAL quote{};
  quote.last = 102;
  quote.volume = 100;
  UpdateAgentFromQuote(grains, quote, kChangeNewTick);
  int count = 0;
  Series<TICKREC>(grains, count);
  EXPECT_EQ(count, 3);
}

TEST_F(AgentMergeTest, OpenInterestJumpBecomesTheTickVolumeAndAsksForTicks) {
  WriteTicks({{100, 10}, {101, 20}}, kMetals, 1000);
  const int agent = Acquire(kAgentTicks, 0, kMetals);
  requester.requests.clear();
  STKREAL quote{};
  quote.last = 102;
  quote.volume = 30;
  quote.currentVolume = 10;
  quote.amount = 1030;
  UpdateAgentFromQuote(agent, quote, kChangeNewTick);
  int count = 0;
  const TICKREC* ticks = Series<TICKREC>(agent, count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(ticks[2].volume, 30);
  const std::vector<Request> asked = {{"ticks", kMetals, kxtest::kB2, 0, DataAgentAt(agent)->requestId}};
  EXPECT_EQ(requester.requests, asked);
}

TEST_F(AgentMergeTest, LiveTicksSurviveAReloadUnlessTheFileHoldsThem) {
  WriteTicks({{100, 10}, {100, 20}});
  const int agent = Acquire(kAgentTicks, 0);
  STKREAL quote{};
  quote.last = 101;
  for (int i = 1; i <= 20; ++i) {
    quote.volume = 20.0f + static_cast<float>(i);
    quote.currentVolume = 1;
    Quote() = quote;
    DataAgentsOnQuote(B2(), kChangeNewTick);
  }
  int count = 0;
  Series<TICKREC>(agent, count);
  ASSERT_EQ(count, 22);
  ReloadDataAgent(agent);
  const TICKREC* ticks = Series<TICKREC>(agent, count);
  ASSERT_EQ(count, 22);
  EXPECT_EQ(ticks[21].volume, 1);
  EXPECT_EQ(ticks[21].price, 101u);

  std::vector<std::pair<DWORD, float>> all = {{100, 10}, {100, 20}};
  for (int i = 1; i <= 20; ++i) all.push_back({101, 20.0f + static_cast<float>(i)});
  WriteTicks(all);
  ReloadDataAgent(agent);
  Series<TICKREC>(agent, count);
  EXPECT_EQ(count, 22);
  EXPECT_EQ(DataAgentAt(agent)->liveCount, 0);
}

TEST_F(AgentMergeTest, AFullTickBufferReloadsAndAsksOnce) {
  // The buffer holds the file and 516 more; the mark is 64 before its end.
  const int fileTicks = kTickCapacity;
  const int liveToMark = kTickRoomForLive - kReloadMargin;
  std::vector<std::pair<DWORD, float>> ticks;
  for (int i = 1; i <= fileTicks; ++i) ticks.push_back({100, static_cast<float>(i)});
  WriteTicks(ticks);
  const int agent = Acquire(kAgentTicks, 0);
  requester.requests.clear();
  STKREAL quote{};
  quote.last = 101;
  for (int i = 1; i <= liveToMark + 3; ++i) {
    quote.volume = static_cast<float>(fileTicks + i);
    quote.currentVolume = 1;
    Quote() = quote;
    DataAgentsOnQuote(B2(), kChangeNewTick);
  }
  const std::vector<Request> asked = {{"ticks", kGrains, kxtest::kB2, 0, DataAgentAt(agent)->requestId}};
  EXPECT_EQ(requester.requests, asked);
  int count = 0;
  Series<TICKREC>(agent, count);
  EXPECT_EQ(count, fileTicks + liveToMark + 3);
  EXPECT_GE(DataAgentAt(agent)->capacity - kReloadMargin, count);
}

// The minute series comes with the day's buy and sell lots; each live quote
// adds what traded since the series' volume to its side, also when the quote
// stands for several trades and its current lots name only the last one (the
// first quote of a new link): 外盘 + 内盘 stays the day's volume.
TEST_F(AgentMergeTest, BuyAndSellLotsAddUpToTheDayVolume) {
  SetGrainsTime(9, 35);
  WriteMinutes(5, TRADEHEADER{30, 20, 185, 0});  // the day's volume 50
  const int agent = Acquire(kAgentMinutes, 0);
  struct Step {
    float volume, current;
    DWORD bits;
    float buy, sell;
  };
  const Step steps[] = {
      {62, 2, kChangeNewTick | kChangeAtAsk, 42, 20},  // 12 traded, the last trade 2 lots
      {65, 3, kChangeNewTick | kChangeAtBid, 42, 23},
      {69, 4, kChangeNewTick, 44, 25},                 // between bid and ask: half each
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.volume);
    STKREAL quote{};
    quote.prevClose = 185;
    quote.last = 190;
    quote.volume = s.volume;
    quote.currentVolume = s.current;
    UpdateAgentFromQuote(agent, quote, s.bits);
    EXPECT_EQ(DataAgentAt(agent)->buyVolume, s.buy);
    EXPECT_EQ(DataAgentAt(agent)->sellVolume, s.sell);
  }
}

TEST_F(AgentMergeTest, LiveQuoteMergesIntoTheMinuteAndTheCurrentBars) {
  std::vector<BARDATA> days;
  for (int day : {1, 2, 3, 4, 7, 8, 9}) days.push_back(kxtest::Bar(MakePackTime(2026, 12, day), 180, 190, 170, 185, 100));
  WriteBars(CacheFile::kDayBars, days);
  const int minutes = Acquire(kAgentMinutes, 0);
  const int fiveMinutes = Acquire(kAgentNMinutes, 5);
  const int day = Acquire(kAgentNDays, 1);
  const int week = Acquire(kAgentWeeks, 1);
  const int month = Acquire(kAgentMonths, 1);
  struct Step {
    int hour, minute;
    DWORD last;
    float volume;
    int minuteCount;    // the current minute is the last record
    float minuteVolume; // its cumulative volume
    int fiveMinuteBars;
  };
  const Step steps[] = {
      {9, 30, 200, 50, 32, 50, 7},        // minute 31 of the day: 0-30 filled flat
      {9, 30, 201, 60, 32, 60, 7},        // the same minute again
      {9, 31, 202, 70, 33, 70, 7},        // the next minute
      {10, 20, 203, 80, 76, 80, 15},      // in the morning break: the minute before it
      {13, 31, 204, 90, 138, 90, 28},     // first minute of the afternoon
      {15, 10, 205, 100, 226, 100, 45},   // after the close: the last minute
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.hour << ":" << s.minute);
    SetGrainsTime(s.hour, s.minute);
    SendDayTick(s.last, s.volume);

    int count = 0;
    const TRADEREC* r = Series<TRADEREC>(minutes, count);
    ASSERT_EQ(count, s.minuteCount);
    EXPECT_EQ(r[count - 1].close, s.last);
    EXPECT_EQ(r[count - 1].volume, s.minuteVolume);
    EXPECT_EQ(r[0].close, 185u);  // flat from the previous close
    Series<BARDATA>(fiveMinutes, count);
    EXPECT_EQ(count, s.fiveMinuteBars);

    const BARDATA* bars = Series<BARDATA>(day, count);
    ASSERT_EQ(count, 8);
    EXPECT_EQ(bars[7].time, MakePackTime(2026, 12, 10));
    EXPECT_EQ(bars[7].close, s.last);
    EXPECT_EQ(bars[7].volume, s.volume);
    EXPECT_EQ(bars[7].open, 195u);
    bars = Series<BARDATA>(week, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(bars[1].close, s.last);
    EXPECT_EQ(bars[1].volume, 300 + s.volume);
    EXPECT_EQ(bars[1].high, 210u);
    bars = Series<BARDATA>(month, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(bars[0].volume, 700 + s.volume);
  }
}

TEST_F(AgentMergeTest, TodayOpensANewWeekOrMonthBarAfterTheLastHistoryBar) {
  struct Case {
    PACKTIME lastHistoryDay;
    int weekBars, monthBars;  // 1: merged into the history bar, 2: appended
  };
  const Case cases[] = {
      {MakePackTime(2026, 12, 7), 1, 1},
      {MakePackTime(2026, 12, 4), 2, 1},
      {MakePackTime(2026, 11, 30), 2, 2},
  };
  SetGrainsTime(10, 0);
  for (const Case& c : cases) {
    FreeDataAgents();
    WriteBars(CacheFile::kDayBars, {kxtest::Bar(c.lastHistoryDay, 180, 190, 170, 185, 100)});
    const int week = Acquire(kAgentWeeks, 1);
    const int month = Acquire(kAgentMonths, 1);
    Quote().last = 200;
    Quote().volume = 50;
    DataAgentsOnQuote(B2(), kChangeNewTick);
    int weeks = 0;
    int months = 0;
    const BARDATA* w = Series<BARDATA>(week, weeks);
    Series<BARDATA>(month, months);
    EXPECT_EQ(weeks, c.weekBars) << c.lastHistoryDay;
    EXPECT_EQ(months, c.monthBars) << c.lastHistoryDay;
    EXPECT_EQ(w[weeks - 1].volume, weeks == 1 ? 150 : 50) << c.lastHistoryDay;
  }
}

// A day file that already holds a bar of today (answered by a server during
// the session, or kept from before a restart): the quote takes that bar's
// place in every daily period, so today counts once and the last bar follows
// each quote; without a quote the file's bar stands.
TEST_F(AgentMergeTest, TodaysBarInTheDayFileGivesWayToTheQuoteInEveryPeriod) {
  std::vector<BARDATA> days;
  for (int day : {1, 2, 3, 4, 7, 8, 9}) days.push_back(kxtest::Bar(MakePackTime(2026, 12, day), 180, 190, 170, 185, 100));
  std::vector<BARDATA> withToday = days;
  withToday.push_back(kxtest::Bar(MakePackTime(2026, 12, 10), 195, 230, 150, 228, 40));
  struct Period {
    int kind;
    DWORD n;
    int bars;
    float historyVolume;  // of the last bar's group without today
    DWORD open, high, low;  // of the last bar once the quote (high 210, low 190) is in
  };
  const Period periods[] = {
      {kAgentNDays, 1, 8, 0, 195, 210, 190},
      {kAgentWeeks, 1, 2, 300, 180, 210, 170},
      {kAgentMonths, 1, 1, 700, 180, 210, 170},
      {kAgentNDays, 2, 4, 100, 180, 210, 170},  // today completes the last pair
  };
  struct QuoteStep {
    DWORD last;
    float volume;
  };
  const QuoteStep quotes[] = {{200, 50}, {205, 70}};
  auto expectQuoted = [&](const std::vector<int>& agents, const QuoteStep& q) {
    for (size_t i = 0; i < agents.size(); ++i) {
      const Period& p = periods[i];
      SCOPED_TRACE(testing::Message() << "kind " << p.kind << " n " << p.n << " volume " << q.volume);
      int count = 0;
      const BARDATA* bars = Series<BARDATA>(agents[i], count);
      ASSERT_EQ(count, p.bars);
      const BARDATA& bar = bars[count - 1];
      EXPECT_EQ(bar.time, MakePackTime(2026, 12, 10));
      EXPECT_EQ(bar.volume, p.historyVolume + q.volume);
      EXPECT_EQ(bar.close, q.last);
      EXPECT_EQ(bar.open, p.open);
      EXPECT_EQ(bar.high, p.high);
      EXPECT_EQ(bar.low, p.low);
    }
  };
  auto sendQuote = [&](const QuoteStep& q) { SendDayTick(q.last, q.volume); };
  SetGrainsTime(10, 0);
  auto acquireAll = [&] {
    std::vector<int> agents;
    for (const Period& p : periods) agents.push_back(Acquire(p.kind, p.n));
    return agents;
  };

  {
    SCOPED_TRACE("restart with today's bar in the file");
    FreeDataAgents();
    Quote() = STKREAL{};
    WriteBars(CacheFile::kDayBars, withToday);
    const std::vector<int> agents = acquireAll();
    // No quote yet: the file's bar of today is the last bar.
    for (size_t i = 0; i < agents.size(); ++i) {
      int count = 0;
      const BARDATA* bars = Series<BARDATA>(agents[i], count);
      ASSERT_EQ(count, periods[i].bars) << i;
      EXPECT_EQ(bars[count - 1].close, 228u) << i;
      EXPECT_EQ(bars[count - 1].volume, periods[i].historyVolume + 40) << i;
      EXPECT_EQ(bars[count - 1].high, 230u) << i;
    }
    for (const QuoteStep& q : quotes) {
      sendQuote(q);
      expectQuoted(agents, q);
    }
  }
  {
    SCOPED_TRACE("today's bar answered during the session");
    FreeDataAgents();
    Quote() = STKREAL{};
    WriteBars(CacheFile::kDayBars, days);
    const std::vector<int> agents = acquireAll();
    sendQuote(quotes[0]);
    expectQuoted(agents, quotes[0]);
    WriteBars(CacheFile::kDayBars, withToday);
    UpdateAgentsFromBars(B2(), kAgentNDays, 1, kChartDataReloaded);
    expectQuoted(agents, quotes[0]);
    sendQuote(quotes[1]);
    expectQuoted(agents, quotes[1]);
  }
}

}  // namespace
