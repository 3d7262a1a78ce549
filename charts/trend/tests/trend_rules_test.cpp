// The intraday chart's window-free rules: pane counts, tick spacing, the
// split ratio, weekdays, the reload gate, cache codes, history copies and
// the trade natures of the tick report.
#include <gtest/gtest.h>

#include <vector>

#include "charts/trend/trend_rules.h"

namespace {

// The stored value is not read as plain odd or even: 3 gives two panes, while 1, 5 and 7 give one.
TEST(TrendRules, StoredPaneCounts) {
  const std::vector<std::pair<DWORD, int>> cases = {{0, 2}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 1}, {7, 1}};
  for (const auto& [stored, panes] : cases) EXPECT_EQ(ChartPaneCount(stored), panes) << stored;
  EXPECT_FLOAT_EQ(PaneRatio(1), 1.0f);
  EXPECT_FLOAT_EQ(PaneRatio(2), 0.7f);
}

TEST(TrendRules, TickSpacingSteps) {
  std::vector<float> up;
  // Counting entries ends the loop, since the spacing stops growing at 5; the second 5 in the list
  // shows that cap.
  for (float s = 0.25f; up.size() < 8; s = SpacingUp(s)) up.push_back(s);
  EXPECT_EQ(up, (std::vector<float>{0.25f, 0.5f, 1, 2, 3, 4, 5, 5}));
  std::vector<float> down;
  for (float s = 5; down.size() < 8; s = SpacingDown(s, false)) down.push_back(s);
  EXPECT_EQ(down, (std::vector<float>{5, 4, 3, 2, 1, 0.5f, 0.25f, 0.125f}));
  // With the flag true the spacing stops at 1; with false, as above, it halves on to 0.125.
  EXPECT_FLOAT_EQ(SpacingDown(1, true), 1);
  EXPECT_FLOAT_EQ(SpacingDown(2, true), 1);
}

TEST(TrendRules, SplitRatioStaysWithinTenAndNinetyPercent) {
  EXPECT_FLOAT_EQ(SplitRatio(95, 0, 100), 0.9f);
  EXPECT_FLOAT_EQ(SplitRatio(3, 0, 100), 0.1f);
  // The ratio is measured from the plot's top: (60 - 10) / (110 - 10) = 0.5.
  EXPECT_FLOAT_EQ(SplitRatio(60, 10, 110), 0.5f);
  EXPECT_FLOAT_EQ(SplitRatio(500, 0, 100), 0.9f);
  EXPECT_FLOAT_EQ(SplitRatio(5, 10, 10), 0.7f);  // an empty plot keeps the default
}

TEST(TrendRules, WeekdaysSkipOnlySaturdaysAndSundays) {
  const PACKTIME friday = MakePackTime(2026, 12, 11);
  const PACKTIME sunday = MakePackTime(2026, 12, 13);
  const PACKTIME monday = MakePackTime(2026, 12, 14);
  EXPECT_EQ(WeekdayAtOrBefore(sunday), friday);
  EXPECT_EQ(WeekdayAtOrBefore(monday), monday);
  EXPECT_EQ(PrevWeekday(monday), friday);
  EXPECT_EQ(NextWeekday(friday), monday);
  EXPECT_EQ(PrevWeekday(MakePackTime(2026, 1, 1)), MakePackTime(2025, 12, 31));  // a holiday counts
}

TEST(TrendRules, ReloadGateIgnoresTheSameInstrumentWithinTwoSeconds) {
  // The gate keeps its state between calls, so the test clears it before and after.
  ResetReloadGate();
  EXPECT_TRUE(PassReloadGate(1, 10000));
  EXPECT_FALSE(PassReloadGate(1, 11500));
  EXPECT_TRUE(PassReloadGate(2, 11600));
  // Only the last instrument passed is remembered: 2 replaced 1, so 1 passes again after 1700 ms.
  EXPECT_TRUE(PassReloadGate(1, 11700));
  // Exactly 2000 ms is enough.
  EXPECT_TRUE(PassReloadGate(1, 13700));
  // The tick counter wraps.
  EXPECT_TRUE(PassReloadGate(3, 0xFFFFFF00u));
  EXPECT_FALSE(PassReloadGate(3, 0x00000100u));
  // The refused call did not restart the wait: this is 0x900 (2304) ms after the pass, but only
  // 1792 after the refusal.
  EXPECT_TRUE(PassReloadGate(3, 0x00000800u));
  ResetReloadGate();
}

TEST(TrendRules, HistoryCopiesAtMostOneDayAndNothingOfAFailure) {
  EXPECT_EQ(HistoryCopyCount(-1), 0);
  EXPECT_EQ(HistoryCopyCount(0), 0);
  EXPECT_EQ(HistoryCopyCount(271), 271);
  EXPECT_EQ(HistoryCopyCount(5000), 1441);
}

// 开仓 and 平仓 add up to the trade's lots, also when the open-interest
// change leaves a half lot (3 lots, unchanged interest: 2 and 1, not 2 and 2).
TEST(TrendRules, OpenAndCloseLotsAddUpToTheTrade) {
  // Opened is (lots + change) * share with a half rounded up, and closed is the rest of 2 * lots *
  // share. For 5, -2, 0.5 that is 1.5, so 2 opened and 3 closed; a share of 1.0 makes 3 lots total
  // 6.
  struct Case {
    double lots, change, share, opened, closed;
  } cases[] = {{3, 0, 0.5, 2, 1}, {3, 1, 0.5, 2, 1}, {4, 0, 0.5, 2, 2}, {5, -2, 0.5, 2, 3},
               {5, 5, 0.5, 5, 0}, {3, 1, 1.0, 4, 2}};
  for (const Case& c : cases) {
    // No case expects -1, so an output left unwritten fails.
    double opened = -1, closed = -1;
    TickOpenAndClose(c.lots, c.change, c.share, &opened, &closed);
    EXPECT_EQ(opened, c.opened) << c.lots << "," << c.change;
    EXPECT_EQ(closed, c.closed) << c.lots << "," << c.change;
  }
}

TEST(TrendRules, TradeNaturesTestChangeZeroFirst) {
  struct Case {
    long long t, a;
    unsigned char side;
    const char* nature;
  };
  // In the first two cases t also equals a, so testing equality before zero would give 双开仓.
  const Case cases[] = {{0, 0, 0, "多头换"}, {0, 0, 1, "空头换"}, {5, 5, 1, "双开仓"}, {-5, 5, 0, "双平仓"},
                        {3, 5, 0, "多头开"}, {3, 5, 2, "空头开"}, {-3, 5, 0, "空头平"}, {-3, 5, 1, "多头平"}};
  for (const Case& c : cases) EXPECT_STREQ(TickReportNature(c.t, c.a, c.side), c.nature) << c.t << "," << c.a;
}

TEST(TrendRules, WrapIndexKeepsAnEmptyListAlone) {
  EXPECT_EQ(WrapIndex(0, -1, 3), 2);
  EXPECT_EQ(WrapIndex(2, 1, 3), 0);
  // A count of zero returns the index unmoved, as there is nothing to wrap around.
  EXPECT_EQ(WrapIndex(4, 1, 0), 4);
}

}  // namespace
