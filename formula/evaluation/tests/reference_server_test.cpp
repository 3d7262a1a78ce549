// A cross-instrument reference whose series is not in the cache: the data
// agent asks a test server, and the chart's recalculation on WM_CHART_DATA
// reads the arrived bars.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "feed/replies/tests/data_server_tree.h"
#include "formula/language/indicator.h"
#include "formula/evaluation/market_data_source.h"
#include "formula/evaluation/refother.h"
#include "foundation/windows/ewnd.h"
#include "marketdata/agents/data_agent.h"
#include "platform/testing/input/driver.h"

namespace {

using kxtest::ArrivalFrame;

constexpr int kPatienceMs = 10000;
// The gold market of the generated universe, and its first instrument
// (code "AUTD", price divisor 100), which a plain code finds.
constexpr int kGold = 4;

// A chart that recalculates its indicator on every notice of its agents.
class ChartWindow : public EWnd {
 public:
  ChartWindow() { Create(0, WS_POPUP, 0, 0, 10, 10, nullptr); }
  ~ChartWindow() override { Destroy(); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_CHART_DATA) {
      notices.push_back({wParam, lParam});
      if (recalculate) recalculate();
      return 0;
    }
    return EWnd::WindowProc(msg, wParam, lParam);
  }
  std::vector<std::pair<WPARAM, LPARAM>> notices;
  std::function<void()> recalculate;
};

class ReferenceServerTest : public kxtest::DataServerTree<ArrivalFrame> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DataServerTree::SetUp());
    if (HasFatalFailure()) return;
    ASSERT_EQ(client_.RearmSelect(), 1);
    SetFormulaDataSource(&source_);
  }
  void TearDown() override {
    SetFormulaDataSource(nullptr);
    FreeDataAgents();
    DataServerTree::TearDown();
  }

  MarketDataSource source_;
};

TEST_F(ReferenceServerTest, RecalculationOnTheChartNoticeReadsTheArrivedSeries) {
  // The chart's own bars fall on the server's trading days of the gold
  // instrument, today's excepted (the agent builds today's bar from minutes).
  const std::vector<uint8_t> bytes = data_->DayBars(kGold, 0);
  std::vector<BARDATA> days(bytes.size() / sizeof(BARDATA));
  ASSERT_GT(days.size(), 2u);
  std::memcpy(days.data(), bytes.data(), days.size() * sizeof(BARDATA));
  days.pop_back();
  std::vector<BARDATA> chart;
  std::vector<double> expected;
  for (const BARDATA& day : days) {
    BARDATA bar{};
    bar.time = day.time;
    bar.open = bar.high = bar.low = bar.close = 1;
    chart.push_back(bar);
    expected.push_back(day.close / 100.0);
  }

  ChartWindow window;
  CZtIndex index;
  ASSERT_TRUE(index.Compile("\"AUTD$CLOSE\";", true)) << index.ErrorMessage();
  STKNAME own{};
  own.priceDivisor = 1;
  int calculations = 0;
  const auto calculate = [&] {
    index.Calculate(window.Handle(), kAgentNDays, 1, &own, chart.data(), static_cast<DWORD>(chart.size()), false,
                    false);
    ++calculations;
  };
  const auto values = [&] {
    std::vector<double> out;
    for (size_t i = 0; i < chart.size(); ++i) out.push_back(index.GetVariable(0)->GetValue(static_cast<DWORD>(i)));
    return out;
  };

  calculate();
  const CZtIndexRefother* reference = index.GetVariable(0)->expression->ReferenceAt(0);
  ASSERT_TRUE(reference->IsResolved());
  EXPECT_EQ(reference->Market(), kGold);
  const int agent = reference->Agent();
  ASSERT_GE(agent, 0);
  int count = -1;
  GetDataAgentSeries(agent, count);
  EXPECT_EQ(count, 0) << "nothing cached";
  EXPECT_EQ(values(), std::vector<double>(chart.size(), 0.0));

  window.recalculate = calculate;
  ASSERT_TRUE(platform::testing::PumpUntil([&] { return values() == expected; }, kPatienceMs))
      << "last value " << values().back() << " of " << expected.back() << " after " << window.notices.size()
      << " notices";
  EXPECT_GT(calculations, 1);
  bool reloaded = false;
  for (const auto& [w, from] : window.notices) reloaded |= w == kChartDataReloaded && from == agent;
  EXPECT_TRUE(reloaded) << "the reference's agent announced its series";
  EXPECT_EQ(index.GetVariable(0)->expression->ReferenceAt(0)->Agent(), agent) << "recalculation kept the agent";
  EXPECT_EQ(DataAgentAt(agent)->windowCount, 1u);
}

}  // namespace
