// Cross-instrument references over real data agents: binding, time alignment,
// rebinding order, release, and the one rule that resolves codes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/language/indicator.h"
#include "formula/evaluation/market_data_source.h"
#include "formula/evaluation/refother.h"
#include "formula/evaluation/tests/formula_fixture.h"
#include "marketdata/agents/tests/agent_tree.h"

namespace {

using kxtest::kStocks;

// Records the order of acquisitions and releases on the way to the agents.
class RecordingSource : public MarketDataSource {
 public:
  int Acquire(const ResolvedInstrument& instrument, int kind, DWORD period, HWND window) override {
    // The agent number is known only once the base call returns, so an acquisition is logged after
    // it, whereas Release logs before forwarding.
    const int agent = MarketDataSource::Acquire(instrument, kind, period, window);
    log.push_back("acquire " + std::to_string(agent));
    return agent;
  }
  void Release(int agent, HWND window) override {
    log.push_back("release " + std::to_string(agent));
    MarketDataSource::Release(agent, window);
  }
  std::vector<std::string> log;
};

class ReferenceTest : public kxtest::AgentTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AgentTree::SetUp());
    // Installed once the agent tree stands, and withdrawn in TearDown before the tree goes. An
    // index local to a test body is destroyed before TearDown, so its releases still reach this
    // source and its log.
    SetFormulaDataSource(&source);
  }
  void TearDown() override {
    SetFormulaDataSource(nullptr);
    AgentTree::TearDown();
  }
  // Day bars of B2 in the stocks market, the market a plain "B2" binds to.
  void WriteStockDays(const std::vector<int>& days) {
    std::vector<BARDATA> bars;
    for (int day : days) {
      // The close is 100 plus the day, so a value names the bar it came from: 103 is the bar of 3
      // December.
      bars.push_back(kxtest::Bar(MakePackTime(2026, 12, static_cast<unsigned>(day)), 1, 1, 1,
                                 static_cast<DWORD>(100 + day)));
    }
    WriteCacheFile(PathOf(kStocks, CacheFile::kDayBars, "B2"), bars.data(), bars.size() * sizeof(BARDATA));
  }
  // One bar for each calendar day, both ends included. The prices are all 1, so a chart price
  // cannot be mistaken for a referenced close.
  static std::vector<BARDATA> ChartDays(int first, int last) {
    std::vector<BARDATA> bars;
    for (int day = first; day <= last; ++day) bars.push_back(kxtest::Bar(MakePackTime(2026, 12, day), 1, 1, 1, 1));
    return bars;
  }
  // Always a full calculation, never update-only. The period goes into the request for the agent,
  // so another period binds another one.
  static void Calculate(CZtIndex& index, HWND window, const std::vector<BARDATA>& bars, DWORD period = 1) {
    index.Calculate(window, kAgentNDays, period, &kxtest::UnitInstrument(), bars.data(),
                    static_cast<DWORD>(bars.size()), false, false);
  }
  static std::vector<double> Values(const CZtIndex& index, size_t n) {
    std::vector<double> values;
    for (size_t i = 0; i < n; ++i) values.push_back(index.GetVariable(0)->GetValue(static_cast<DWORD>(i)));
    return values;
  }

  RecordingSource source;
};

TEST_F(ReferenceTest, ReadsTheOtherSeriesAtTheLastBarNotLaterThanTheChartBar) {
  WriteStockDays({2, 3, 5});
  const HWND window = NewWindow();
  CZtIndex index;
  ASSERT_TRUE(index.Compile("\"B2$CLOSE\";", true));
  const std::vector<BARDATA> chart = ChartDays(1, 7);
  Calculate(index, window, chart);
  // Day 1 precedes the first B2 bar and reads 0; day 4 has no bar of its own and keeps the 103 of
  // day 3; days 6 and 7 keep the 105 of day 5.
  EXPECT_EQ(Values(index, chart.size()), (std::vector<double>{0, 102, 103, 103, 105, 105, 105}));
  const CZtIndexRefother* reference = index.GetVariable(0)->expression->ReferenceAt(0);
  EXPECT_EQ(reference->Market(), kStocks);
  EXPECT_TRUE(index.RefersToInstrument(STKPTR(kStocks, 0, kxtest::kB2), false));
  // The same position in another market is another instrument, so the market must match as well.
  EXPECT_FALSE(index.RefersToInstrument(STKPTR(kxtest::kGrains, 0, kxtest::kB2), false));
}

TEST_F(ReferenceTest, ASecondReferenceOrOneInsideACallIsFoundAndAChainIsAsked) {
  WriteStockDays({2});
  CZtIndex index;
  // The first output has no reference, and B2 comes second in the other, inside a call. A search
  // that stopped at the first output, the first reference or the top level would miss it.
  ASSERT_TRUE(index.Compile("A:C;B:\"A1$C\"+MA(\"B2$C\",2);"));
  auto* next = new CZtIndex;
  ASSERT_TRUE(next->Compile("DRAWTEXT(\"C3$C\">0,C,'X');"));
  index.next = next;
  Calculate(index, NewWindow(), ChartDays(1, 3));
  next->Calculate(nullptr, kAgentNDays, 1, &kxtest::UnitInstrument(), ChartDays(1, 3).data(), 3, false, false);
  EXPECT_TRUE(index.RefersToInstrument(STKPTR(kStocks, 0, kxtest::kB2), false));
  // Instrument 2 is referred to only by the chained index, so the answer turns on the last
  // argument: false asks this index alone, true follows next.
  EXPECT_FALSE(index.RefersToInstrument(STKPTR(kStocks, 0, 2), false));
  EXPECT_TRUE(index.RefersToInstrument(STKPTR(kStocks, 0, 2), true));
}

TEST_F(ReferenceTest, RebindingHoldsTheNewAgentBeforeReleasingTheOldAndDeletingReleases) {
  WriteStockDays({2, 3});
  const HWND window = NewWindow();
  int agent = -1;
  {
    CZtIndex index;
    ASSERT_TRUE(index.Compile("\"B2$C\";"));
    Calculate(index, window, ChartDays(1, 3));
    agent = index.GetVariable(0)->expression->ReferenceAt(0)->Agent();
    ASSERT_GE(agent, 0);
    Calculate(index, window, ChartDays(1, 3));
    const std::string a = std::to_string(agent);
    // The second calculation binds the same agent again. Acquiring first keeps it in use
    // throughout; releasing first would leave it without a user for a moment, and its loaded bars
    // could go.
    EXPECT_EQ(source.log, (std::vector<std::string>{"acquire " + a, "acquire " + a, "release " + a}));
    EXPECT_EQ(DataAgentAt(agent)->windowCount, 1u);
    int count = 0;
    EXPECT_EQ(GetDataAgentSeries(agent, count) != nullptr && count == 2, true) << "data stayed loaded";

    // Period 7 needs a different agent, yet the order stays the same: the log ends with the new
    // agent acquired, then the old one released.
    Calculate(index, window, ChartDays(1, 3), 7);
    const int weekly = index.GetVariable(0)->expression->ReferenceAt(0)->Agent();
    EXPECT_NE(weekly, agent);
    EXPECT_EQ(source.log.back(), "release " + a);
    EXPECT_EQ(source.log[source.log.size() - 2], "acquire " + std::to_string(weekly));
    // Remembered outside the block, because the index can no longer be asked once it is destroyed.
    agent = weekly;
  }
  EXPECT_EQ(source.log.back(), "release " + std::to_string(agent));
  EXPECT_TRUE(IsDataAgentFree(*DataAgentAt(agent)));
}

TEST_F(ReferenceTest, OneRuleResolvesCodesForTheCheckAndForBinding) {
  // B2 is left only in markets 0 and 1, where plain codes are not looked for.
  char* code = gMarkets[kStocks]->names[kxtest::kB2].code;
  std::strcpy(code, "Z2");
  CZtIndex index;
  // With true as second argument an unknown code already fails the compilation. The error marks
  // the code alone: position 1 is just past the opening quote, and length 2 covers B2.
  EXPECT_FALSE(index.Compile("\"B2$C\"", true));
  EXPECT_STREQ(index.ErrorMessage(), "错误，指定的品种不存在。");
  EXPECT_EQ(index.ErrorPosition(), 1);
  EXPECT_EQ(index.ErrorLength(), 2);

  // Without that argument the same unknown code compiles, and the matter is left to binding.
  ASSERT_TRUE(index.Compile("\"B2$C\"+\"Z2$C\""));
  Calculate(index, NewWindow(), ChartDays(1, 2));
  const CZtIndexExpression& e = *index.GetVariable(0)->expression;
  // The unknown code stays unresolved with agent -1 and does not keep the second reference from
  // binding.
  EXPECT_FALSE(e.ReferenceAt(0)->IsResolved());
  EXPECT_EQ(e.ReferenceAt(0)->Agent(), -1);
  EXPECT_TRUE(e.ReferenceAt(1)->IsResolved());
  EXPECT_EQ(e.ReferenceAt(1)->Market(), kStocks);
  // The market tables are global, so the name is put back.
  std::strcpy(code, "B2");
}

}  // namespace
