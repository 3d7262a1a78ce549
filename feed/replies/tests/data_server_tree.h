// Test fixture: the request client on a link to a test server that plays the
// login and data server over a generated universe. The universe's markets are
// written to the cache and loaded as after a first login; `Frame`, a window,
// stands in for the main frame. The clock is Friday 10:00 Beijing time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "feed/link/normal_clnt.h"
#include "feed/replies/reply_sinks.h"
#include "feed/requests/request_hooks.h"
#include "feed/requests/request_queue.h"
#include "foundation/windows/ewnd.h"
#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "tools/testserver/data_answers.h"
#include "tools/testserver/login_server.h"
#include "tools/testserver/server.h"
#include "tools/testserver/universe.h"

namespace kxtest {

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

template <typename Frame>
class DataServerTree : public InstallationTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    SetClock(2026, 12, 11, 2, 0);
    WriteUniverseCache();
    ASSERT_EQ(LoadMarkets(true, nullptr), 1);
    data_ = std::make_unique<testserver::DataService>(universe_, dataOptions_);
    data_->Install(server_);
    login_.Install(server_);
    ASSERT_TRUE(server_.Start(0));
    frame_ = std::make_unique<Frame>();
    gMainFrameWnd = frame_->Handle();
    gReplySinks.hasMarketRight = [](int, int) { return true; };
    gReqQueue.ResetRequestQueue();
    ASSERT_EQ(client_.Create(), 1);
    ASSERT_EQ(client_.Connect("127.0.0.1", server_.port()), 1);
    gNormalClnt = &client_;
    InstallRequestClient(client_);
  }
  void TearDown() override {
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

  testserver::Universe universe_{1};
  // What the data server answers with; a fixture may change it before SetUp.
  testserver::DataOptions dataOptions_;
  // Parentheses: GCC 12 crashes on LoginOptions{} in a member initializer of a template.
  testserver::LoginService login_{testserver::LoginOptions()};
  std::unique_ptr<testserver::DataService> data_;
  testserver::Server server_;
  TNormalClnt client_;
  std::unique_ptr<Frame> frame_;

 private:
  void WriteUniverseCache() {
    const std::vector<uint8_t> mkinfo = universe_.MarketFile();
    WriteBytes("..\\cfg\\mkinfo.cfg", mkinfo.data(), mkinfo.size());
    for (size_t m = 0; m < universe_.markets().size(); ++m) {
      const testserver::Market& market = universe_.markets()[m];
      const std::string folder = "..\\data\\" + market.directory;
      (void)CreateDirectoryA(folder.c_str(), nullptr);  // may exist already
      const std::vector<uint8_t> names = universe_.NameTable(m);
      WriteBytes(folder + "\\nametbl." + market.extension, names.data(), names.size());
    }
  }
};

}  // namespace kxtest
