/*
 * Loads a day chart end to end: a server in the test process answers from a generated universe,
 * the client connects to it over loopback, and a frame window passes data arrivals on to the data
 * agents. The agents in turn notify a chart window, which records what it is told. The windows
 * work through messages, so the test has to pump them while it waits. SetUp points several globals
 * at fixture members, and TearDown resets them before those members are destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "marketdata/custom_messages.h"
#include "feed/normal_clnt.h"
#include "feed/reply_dispatch.h"
#include "feed/reply_sinks.h"
#include "feed/request_hooks.h"
#include "feed/request_queue.h"
#include "feed/tests/universe_cache.h"
#include "foundation/ewnd.h"
#include "marketdata/data_agent.h"
#include "marketdata/data_io.h"
#include "marketdata/tests/installation_tree.h"
#include "platform/testing/driver.h"
#include "tools/testserver/data_answers.h"
#include "tools/testserver/login_server.h"

namespace {

constexpr int kPatienceMs = 10000;
constexpr int kMetals = 0;

// The main frame's part of the chart road: arrivals go to the data agents.
class ArrivalFrame : public EWnd {
 public:
  ArrivalFrame() { Create(0, WS_POPUP, 0, 0, 10, 10, nullptr); }
  ~ArrivalFrame() override { Destroy(); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_DATA_ARRIVED) DataAgentsOnArrival(wParam, lParam);
    return EWnd::WindowProc(msg, wParam, lParam);
  }
};

// A chart that records what its agent tells it.
class ChartWindow : public EWnd {
 public:
  ChartWindow() { Create(0, WS_POPUP, 0, 0, 10, 10, nullptr); }
  ~ChartWindow() override { Destroy(); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_CHART_DATA) notices.push_back(wParam);
    return EWnd::WindowProc(msg, wParam, lParam);
  }
  std::vector<WPARAM> notices;
};

// A day chart opened with an empty cache, against a test server that plays
// the data server over the generated universe.
class AgentHistoryServerTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    InstallationTree::SetUp();
    SetClock(2026, 12, 11, 2, 0);  // Friday 10:00 Beijing time
    kxtest::WriteUniverseCache(universe_);
    ASSERT_EQ(LoadMarkets(true, nullptr), 1);
    data_ = std::make_unique<testserver::DataService>(universe_, testserver::DataOptions{});
    data_->Install(server_);
    login_.Install(server_);
    ASSERT_TRUE(server_.Start(0));
    frame_ = std::make_unique<ArrivalFrame>();
    gMainFrameWnd = frame_->Handle();
    // Every market is granted here; TearDown puts the whole table back to its defaults, so the
    // grant does not reach later tests.
    gReplySinks.hasMarketRight = [](int, int) { return true; };
    gReqQueue.ResetRequestQueue();
    ASSERT_EQ(client_.Create(), 1);
    ASSERT_EQ(client_.Connect("127.0.0.1", server_.port()), 1);
    gNormalClnt = &client_;
    InstallRequestClient(client_);
    ASSERT_EQ(client_.RearmSelect(), 1);
  }
  void TearDown() override {
    // The agents go first, while the client, the request queue and the frame window they work with
    // still exist.
    FreeDataAgents();
    RemoveRequestClient();
    gReqQueue.ResetRequestQueue();
    gNormalClnt = nullptr;
    client_.OnClose(0);
    server_.Stop();
    gReplySinks = ReplySinks{};
    gMainFrameWnd = nullptr;
    frame_.reset();
    InstallationTree::TearDown();
  }

  // Declared before data_, which is built from it; members are destroyed in reverse order, so the
  // universe outlives the service.
  testserver::Universe universe_{1};
  testserver::LoginService login_{testserver::LoginOptions{}};
  std::unique_ptr<testserver::DataService> data_;
  testserver::Server server_;
  TNormalClnt client_;
  std::unique_ptr<ArrivalFrame> frame_;
};

TEST_F(AgentHistoryServerTest, DayChartLoadsAsksReportsProgressAndReloads) {
  const testserver::Instrument& first = universe_.markets()[kMetals].instruments[0];
  const STKPTR instrument(kMetals, 0, gMarkets[kMetals]->FindInstrumentIndex(first.code.c_str()));
  ChartWindow chart;
  const int agent =
      AcquireDataAgent(instrument, kAgentNDays, 1, reinterpret_cast<UINT_PTR>(chart.Handle()), kSubscriberWindow);
  ASSERT_GE(agent, 0);
  // Starts at -1 so that the 0 expected below can only have been written by the call.
  int count = -1;
  GetDataAgentSeries(agent, count);
  EXPECT_EQ(count, 0);

  // The minute series and the day bars arrive, each announced complete.
  ASSERT_TRUE(platform::testing::PumpUntil(
      [&] { return std::count(chart.notices.begin(), chart.notices.end(), kChartDataReloaded) >= 2; }, kPatienceMs));
  // Progress and completion share wParam, and completion is the highest value a notice may carry.
  for (WPARAM w : chart.notices) EXPECT_LE(w, kChartDataReloaded);
  // Fetched again after the wait, because the pointer and count of the first call describe the
  // series while it was still empty.
  const auto* bars = static_cast<const BARDATA*>(GetDataAgentSeries(agent, count));
  // The server's answer is raw bytes, so its length divided by sizeof(BARDATA) gives the number of
  // bars, and the first is copied out with memcpy rather than read through a cast.
  const std::vector<uint8_t> days = data_->DayBars(kMetals, 0);
  ASSERT_GE(count, static_cast<int>(days.size() / sizeof(BARDATA)));
  BARDATA firstDay;
  memcpy(&firstDay, days.data(), sizeof firstDay);
  EXPECT_EQ(bars[0].time, firstDay.time);
  // Strictly greater, so a bar delivered twice fails as well as one out of order.
  for (int i = 1; i < count; ++i) EXPECT_GT(bars[i].time, bars[i - 1].time);
}

}  // namespace
