/*
 * Exercises the data agents through their public calls: how a chart period becomes an agent kind,
 * how agents are shared and freed, what they ask of the requester and what they tell their
 * windows. An acquired agent loads from the cache files a test wrote beforehand, and its requests
 * land in requester.requests. Arrivals are simulated by calling DataAgentsOnArrival directly, and
 * the resulting notices collect in gChartNotices. Both lists keep growing through a test, so a
 * test that looks at one step alone clears them first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "marketdata/bars/chart_periods.h"
#include "marketdata/agents/tests/agent_tree.h"

namespace {

using kxtest::ChartNotice;
using kxtest::gChartNotices;
using kxtest::kGrains;
using kxtest::Request;

// Packs a history request into one decimal number: the last digit is the older flag, the digits
// above it are n, and code starts at 10000. With n = 3 and older = 1 the result is code * 10000 +
// 31. An n of 1000 or more would run into the code.
constexpr int kKLineValue(int code, int n, int older) { return code * 10000 + n * 10 + older; }

class DataAgentTest : public kxtest::AgentTree {
 protected:
  // The low byte holds the file kind, the next byte the percentage and the upper word 12. File
  // kind 8 at 40 percent gives 0x0C2808.
  static WPARAM BarArrival(int fileKind, int percent) {
    return static_cast<WPARAM>(12 << 16 | percent << 8 | fileKind);
  }
  static LPARAM Key() { return static_cast<LPARAM>(B2().Packed()); }
};

// The chart's own n counts only for the N-minute and N-day codes. The 9 passed with the fixed
// minute codes must not show up in their period, and the codes after the N-day row, 99 among them,
// give kind 7 with period 1 although 7 was passed.
TEST_F(DataAgentTest, PeriodCodesMapToKinds) {
  struct Case {
    int code, chartN;
    int kind;
    DWORD period;
  };
  const Case cases[] = {
      {kPeriodMinute, 9, 6, 1},     {kPeriodThreeMinutes, 9, 6, 3}, {kPeriodNMinutes, 9, 6, 9},
      {kPeriodFiveMinutes, 9, 6, 5}, {kPeriodFifteenMinutes, 9, 6, 15}, {kPeriodThirtyMinutes, 9, 6, 30},
      {kPeriodSixtyMinutes, 9, 6, 60}, {kPeriod120Minutes, 9, 6, 120}, {kPeriod240Minutes, 9, 6, 240},
      {kPeriodWeek, 9, 8, 1},       {kPeriodMonth, 9, 9, 1},        {kPeriodQuarter, 9, 10, 1},
      {kPeriodNDays, 7, 7, 7},      {kPeriodDay, 7, 7, 1},          {kPeriodTicks, 7, 7, 1},
      {99, 7, 7, 1},
  };
  for (const Case& c : cases) {
    // Start values that no row expects, so an output left unwritten fails the comparison.
    int kind = -1;
    DWORD period = 0;
    CycleToAgentKind(c.code, c.chartN, kind, period);
    EXPECT_EQ(kind, c.kind) << c.code;
    EXPECT_EQ(period, c.period) << c.code;
  }
}

// An agent lives as long as it has a window or a dependant. The five-minute and ten-minute agents
// hold their common minute agent only as dependants, since no window subscribes to it here, so it
// must outlive the first of them and go with the second.
TEST_F(DataAgentTest, SubscribersShareOneAgentAndTheLastReleaseFreesIt) {
  const HWND first = NewWindow();
  const HWND second = NewWindow();
  const int agent = AcquireDataAgent(B2(), kAgentNMinutes, 5, Sub(first), kSubscriberWindow);
  ASSERT_GE(agent, 0);
  EXPECT_EQ(AcquireDataAgent(B2(), kAgentNMinutes, 5, Sub(second), kSubscriberWindow), agent);
  const int base = DataAgentAt(agent)->baseAgent;
  ASSERT_GE(base, 0);
  EXPECT_EQ(DataAgentAt(base)->kind, kAgentMinutes);
  // A second K-line series of the instrument shares the base.
  const int tenMinutes = AcquireDataAgent(B2(), kAgentNMinutes, 10, Sub(first), kSubscriberWindow);
  EXPECT_EQ(DataAgentAt(tenMinutes)->baseAgent, base);
  EXPECT_EQ(DataAgentAt(base)->dependantCount, 2u);

  // A release by a window that never subscribed must leave the count at 2; otherwise the two real
  // releases below would free the agent one step early.
  ReleaseDataAgent(agent, Sub(NewWindow()), kSubscriberWindow);  // not subscribed
  EXPECT_EQ(DataAgentAt(agent)->windowCount, 2u);
  ReleaseDataAgent(agent, Sub(first), kSubscriberWindow);
  int count = -1;
  EXPECT_NE(GetDataAgentSeries(agent, count), nullptr);
  ReleaseDataAgent(agent, Sub(second), kSubscriberWindow);
  EXPECT_TRUE(IsDataAgentFree(*DataAgentAt(agent)));
  EXPECT_EQ(GetDataAgentSeries(agent, count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(DataAgentAt(agent)->baseAgent, -1);
  // The base still serves the ten-minute series.
  EXPECT_FALSE(IsDataAgentFree(*DataAgentAt(base)));
  ReleaseDataAgent(tenMinutes, Sub(first), kSubscriberWindow);
  EXPECT_TRUE(IsDataAgentFree(*DataAgentAt(base)));
  // A freed entry is taken again before the array grows.
  const int again = AcquireDataAgent(B2(), kAgentTicks, 0, Sub(first), kSubscriberWindow);
  EXPECT_LT(again, gDataAgents.GetCount());
  EXPECT_TRUE(again == agent || again == base || again == tenMinutes);
}

// One window handle is enough to fill the agent, because each acquire takes a slot of its own even
// for a window already subscribed. The request ids must differ so that the two agents' requests
// can be told apart.
TEST_F(DataAgentTest, A65thWindowGetsASecondAgentWithItsOwnRequestId) {
  const HWND window = NewWindow();
  int first = -1;
  for (int i = 0; i < kMaxAgentWindows; ++i) {
    const int agent = AcquireDataAgent(B2(), kAgentTicks, 0, Sub(window), kSubscriberWindow);
    if (i == 0) first = agent;
    ASSERT_EQ(agent, first);
  }
  const int second = AcquireDataAgent(B2(), kAgentTicks, 0, Sub(window), kSubscriberWindow);
  ASSERT_GE(second, 0);
  EXPECT_NE(second, first);
  EXPECT_NE(DataAgentAt(second)->requestId, DataAgentAt(first)->requestId);
}

TEST_F(DataAgentTest, DayChartLoadsAsksReportsProgressThenReloads) {
  std::vector<BARDATA> days;
  for (int day = 1; day <= 4; ++day) days.push_back(kxtest::Bar(MakePackTime(2026, 12, day), 10, 12, 9, 11, 100));
  WriteBars(CacheFile::kDayBars, days);
  const HWND window = NewWindow();
  const int agent = AcquireDataAgent(B2(), kAgentNDays, 1, Sub(window), kSubscriberWindow);
  ASSERT_GE(agent, 0);
  const DWORD id = DataAgentAt(agent)->requestId;
  const DWORD baseId = DataAgentAt(DataAgentAt(agent)->baseAgent)->requestId;
  // The order matters in this comparison: the base agent's trades request comes first under its
  // own id, then the day history under the day agent's id.
  const std::vector<Request> asked = {{"trades", kGrains, kxtest::kB2, 0, baseId},
                                      {"history", kGrains, kxtest::kB2, kKLineValue(kPeriodDay, 1, 0), id}};
  EXPECT_EQ(requester.requests, asked);
  int count = 0;
  Series<BARDATA>(agent, count);
  EXPECT_EQ(count, 4);

  // The fifth bar is in the file before either arrival, so a count still at 4 after 40 percent
  // shows that the file was not read again.
  days.push_back(kxtest::Bar(MakePackTime(2026, 12, 7), 11, 13, 10, 12, 100));
  WriteBars(CacheFile::kDayBars, days);
  EXPECT_TRUE(DataAgentsOnArrival(BarArrival(8, 40), Key()));
  Series<BARDATA>(agent, count);
  EXPECT_EQ(count, 4) << "progress does not reload";
  EXPECT_TRUE(DataAgentsOnArrival(BarArrival(8, 100), Key()));
  const BARDATA* bars = Series<BARDATA>(agent, count);
  ASSERT_EQ(count, 5);
  EXPECT_EQ(bars[4].time, MakePackTime(2026, 12, 7));
  // The exact match also shows that acquiring sent no notice. The test pumps no messages, so the
  // notices must reach the window procedure during the arrival call itself.
  const std::vector<ChartNotice> notices = {{window, 40, agent}, {window, 100, agent}};
  EXPECT_EQ(gChartNotices, notices);
  EXPECT_EQ(requester.requests, asked) << "an arrival is no reason to ask again";

  // Unlike an arrival, an explicit reload repeats both requests, the base's and the agent's own,
  // and again tells the window 100 percent.
  ReloadDataAgent(agent);
  EXPECT_EQ(requester.requests.size(), asked.size() + 2);
  EXPECT_EQ(gChartNotices.back(), (ChartNotice{window, 100, agent}));
}

// Each agent gets its own window, so a notice's window identifies the period it was meant for.
// Minute periods follow the largest base that divides them: 120 takes the sixty-minute file (7),
// 30 the five-minute file (4), and 3 falls back to the one-minute file (1).
TEST_F(DataAgentTest, BarArrivalsReachTheAgentsOfTheirBaseFile) {
  const DWORD periods[] = {3, 5, 10, 15, 30, 60, 120, 240};
  std::vector<HWND> windows;
  for (DWORD n : periods) {
    windows.push_back(NewWindow());
    ASSERT_GE(AcquireDataAgent(B2(), kAgentNMinutes, n, Sub(windows.back()), kSubscriberWindow), 0);
  }
  const HWND days = NewWindow();
  AcquireDataAgent(B2(), kAgentWeeks, 1, Sub(days), kSubscriberWindow);
  struct Case {
    int fileKind;
    std::vector<DWORD> reached;  // periods of the minute agents told; 0 the week agent
  };
  const Case cases[] = {
      {4, {5, 10, 15, 30}},
      {7, {60, 120, 240}},
      {1, {3}},
      {8, {0}},
  };
  for (const Case& c : cases) {
    gChartNotices.clear();
    DataAgentsOnArrival(BarArrival(c.fileKind, 30), Key());
    std::vector<DWORD> reached;
    for (const ChartNotice& notice : gChartNotices) {
      EXPECT_EQ(notice.w, 30u);
      if (notice.window == days) {
        reached.push_back(0);
        continue;
      }
      for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i] == notice.window) reached.push_back(periods[i]);
      }
    }
    // Compares order as well as content: agents are told in the order they were acquired.
    EXPECT_EQ(reached, c.reached) << c.fileKind;
  }
  // Arrivals of another instrument or of no agent kind reach no one.
  gChartNotices.clear();
  DataAgentsOnArrival(BarArrival(4, 30), static_cast<LPARAM>(STKPTR(kGrains, 0, 0).Packed()));
  EXPECT_FALSE(DataAgentsOnArrival(static_cast<WPARAM>(15 << 16), Key()));
  EXPECT_TRUE(gChartNotices.empty());
}

// The n sent counts bars of the base file, not minutes: a 15-minute chart asks for 3 five-minute
// bars and a 120-minute chart for 2 sixty-minute bars. Seven divides into neither, so it stays 7
// one-minute bars. Week and quarter charts send their own period code.
TEST_F(DataAgentTest, OlderHistoryIsAskedInBaseFileUnits) {
  struct Case {
    int kind;
    DWORD n;
    int value;  // 0: nothing asked
  };
  const Case cases[] = {
      {kAgentNMinutes, 15, kKLineValue(kPeriodFiveMinutes, 3, 1)},
      {kAgentNMinutes, 120, kKLineValue(kPeriodSixtyMinutes, 2, 1)},
      {kAgentNMinutes, 7, kKLineValue(kPeriodMinute, 7, 1)},
      {kAgentNDays, 7, kKLineValue(kPeriodDay, 7, 1)},
      {kAgentWeeks, 1, kKLineValue(kPeriodWeek, 1, 1)},
      {kAgentQuarters, 1, kKLineValue(kPeriodQuarter, 1, 1)},
      {kAgentMinutes, 0, 0},
  };
  const HWND window = NewWindow();
  for (const Case& c : cases) {
    const int agent = AcquireDataAgent(B2(), c.kind, c.n, Sub(window), kSubscriberWindow);
    // Acquiring may already have asked for data; only the request for older history is compared.
    requester.requests.clear();
    RequestAgentHistory(agent);
    if (c.value == 0) {
      EXPECT_TRUE(requester.requests.empty()) << c.kind;
      continue;
    }
    const std::vector<Request> expected = {
        {"history", kGrains, kxtest::kB2, static_cast<DWORD>(c.value), DataAgentAt(agent)->requestId}};
    EXPECT_EQ(requester.requests, expected) << c.kind << " " << c.n;
  }
  // With no requester set, both the acquire and the history call must return normally and ask
  // nothing.
  gCacheRequester = nullptr;
  requester.requests.clear();
  RequestAgentHistory(AcquireDataAgent(B2(), kAgentNDays, 1, Sub(window), kSubscriberWindow));
  EXPECT_TRUE(requester.requests.empty());
}

}  // namespace
