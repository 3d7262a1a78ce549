/*
 * Opens a day chart on an empty cache and follows its data from the test server back to the chart.
 * Acquiring the agent leads to requests over the client link; replies reach ArrivalFrame, which
 * passes them to the data agents, and these notify the ChartWindow that subscribed. The test pumps
 * messages until the chart has been told twice that data was reloaded, then checks the agent's
 * bars against the server's.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "marketdata/custom_messages.h"
#include "feed/link/normal_clnt.h"
#include "feed/replies/reply_dispatch.h"
#include "feed/replies/reply_sinks.h"
#include "feed/requests/request_hooks.h"
#include "feed/requests/request_queue.h"
#include "feed/replies/tests/data_server_tree.h"
#include "foundation/windows/ewnd.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "platform/testing/input/driver.h"
#include "tools/testserver/data_answers.h"
#include "tools/testserver/login_server.h"

namespace {

using kxtest::ArrivalFrame;

constexpr int kPatienceMs = 10000;
constexpr int kMetals = 0;

// A chart that records what its agent tells it.
class ChartWindow : public EWnd {
 public:
  ChartWindow() { Create(0, WS_POPUP, 0, 0, 10, 10, nullptr); }
  ~ChartWindow() override { Destroy(); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_CHART_DATA) notices.push_back(wParam);
    return EWnd::WindowProc(msg, wParam, lParam);
  }
  // The wParam of each WM_CHART_DATA message, in order of arrival.
  std::vector<WPARAM> notices;
};

// A day chart opened with an empty cache, against a test server that plays
// the data server over the generated universe.
class AgentHistoryServerTest : public kxtest::DataServerTree<ArrivalFrame> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DataServerTree::SetUp());
    // A fatal failure in the base set-up returns only from that function, so it is checked before
    // the client is used.
    if (HasFatalFailure()) return;
    ASSERT_EQ(client_.RearmSelect(), 1);
  }
  void TearDown() override {
    // Agents go first, while the client, queue and frame that the base class takes down still
    // exist.
    FreeDataAgents();
    DataServerTree::TearDown();
  }
};

TEST_F(AgentHistoryServerTest, DayChartLoadsAsksReportsProgressAndReloads) {
  const testserver::Instrument& first = universe_.markets()[kMetals].instruments[0];
  const STKPTR instrument(kMetals, 0, gMarkets[kMetals]->FindInstrumentIndex(first.code.c_str()));
  ChartWindow chart;
  const int agent =
      AcquireDataAgent(instrument, kAgentNDays, 1, reinterpret_cast<UINT_PTR>(chart.Handle()), kSubscriberWindow);
  ASSERT_GE(agent, 0);
  int count = -1;
  GetDataAgentSeries(agent, count);
  // With nothing cached the series starts empty, so bars seen later came from the server.
  EXPECT_EQ(count, 0);

  // The minute series and the day bars arrive, each announced complete.
  ASSERT_TRUE(platform::testing::PumpUntil(
      [&] { return std::count(chart.notices.begin(), chart.notices.end(), kChartDataReloaded) >= 2; }, kPatienceMs));
  // No notice goes above kChartDataReloaded, the value that marks a completed load.
  for (WPARAM w : chart.notices) EXPECT_LE(w, kChartDataReloaded);
  const auto* bars = static_cast<const BARDATA*>(GetDataAgentSeries(agent, count));
  const std::vector<uint8_t> days = data_->DayBars(kMetals, 0);
  ASSERT_GE(count, static_cast<int>(days.size() / sizeof(BARDATA)));
  BARDATA firstDay;
  memcpy(&firstDay, days.data(), sizeof firstDay);
  EXPECT_EQ(bars[0].time, firstDay.time);
  // Strictly rising times rule out a day stored twice as well as bars out of order.
  for (int i = 1; i < count; ++i) EXPECT_GT(bars[i].time, bars[i - 1].time);
}

}  // namespace
