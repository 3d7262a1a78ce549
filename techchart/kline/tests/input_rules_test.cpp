// The arithmetic of the K-line chart's keys and gestures.
#include "techchart/kline/rules/input_rules.h"

#include <gtest/gtest.h>

#include <cstring>

#include "techchart/kline/input/bar_table_cells.h"

namespace {

TEST(InputRules, ScrollSteps) {
  const struct {
    int fitting;
    bool ctrl;
    int step;
  } cases[] = {{6, true, 1}, {7, true, 2}, {40, true, 35}, {2, false, 1}, {3, false, 1}, {40, false, 20}};
  for (const auto& c : cases) EXPECT_EQ(ScrollStep(c.fitting, c.ctrl), c.step) << c.fitting << " " << c.ctrl;
}

TEST(InputRules, BandZoomTakesTheWidestLevelThatFits) {
  // 600 pixels over 10 slots and over 100 slots.
  EXPECT_EQ(ZoomForSlotWidth(600 / 10.0), 28);
  EXPECT_EQ(ZoomForSlotWidth(600 / 100.0), 16);
  EXPECT_EQ(ZoomForSlotWidth(0.1), 0);
}

TEST(InputRules, BorderZonesAndTheBorderAPressGrabs) {
  const RECT pane2{0, 200, 500, 300};
  // Four panes: 1 px above pane 2's bottom grabs the border below it; its top 2 px the one above.
  EXPECT_TRUE(InBorderZone(pane2, 2, 4, 299));
  EXPECT_EQ(BorderBelow(pane2, 2, 299), 3);
  EXPECT_TRUE(InBorderZone(pane2, 2, 4, 201));
  EXPECT_EQ(BorderBelow(pane2, 2, 201), 2);
  EXPECT_FALSE(InBorderZone(pane2, 2, 4, 202));
  // The first pane has no upper border, the last no lower one.
  EXPECT_FALSE(InBorderZone(RECT{0, 18, 500, 200}, 0, 4, 18));
  EXPECT_FALSE(InBorderZone(RECT{0, 400, 500, 544}, 3, 4, 543));
}

TEST(InputRules, FollowWindowStart) {
  SlotWindow w;
  w.chartWidth = 669;
  w.axis = MakeAxisOffsets(0, 69);
  w.width = 5;
  w.gap = 1;
  w.timeCount = 120;
  // trunc(600 x 0.93 / 6) = 93 slots follow the newest bar.
  EXPECT_EQ(FollowStart(w), 27);
  w.timeCount = 50;
  EXPECT_EQ(FollowStart(w), 0);
}

TEST(InputRules, HoverCoversTheSlotsWithinThreePixels) {
  PACKTIME times[20];
  PACKTIME day = MakePackTime(2026, 3, 2);
  for (PACKTIME& t : times) {
    t = day;
    NextDay(day);
  }
  PACKTIME start = 0, end = 0;
  // Six-pixel slots: the hovered slot alone, from the day after the one before it.
  HoverInterval(times, 10, 19, 6, true, start, end);
  EXPECT_EQ(start, times[10]);
  EXPECT_EQ(end, times[10] | MakePackTime(0, 0, 0, 23, 59));
  // Half-pixel slots: six either side, limited by the last slot.
  HoverInterval(times, 15, 19, 0.5, true, start, end);
  EXPECT_EQ(start, times[9]);
  EXPECT_EQ(end & ~kPackTimeBits, times[19]);
  // The first slot starts at its own date.
  HoverInterval(times, 0, 19, 6, true, start, end);
  EXPECT_EQ(start, times[0]);
  EXPECT_EQ(DateKey(times[0]), 20260302u);
}

TEST(InputRules, TipBelowTheMouseUnlessAnEdgeIsNear) {
  const RECT frame{0, 0, 800, 600};
  const SIZE size{120, 60};
  EXPECT_EQ(PlaceChartTip(POINT{100, 100}, size, frame).y, 121);
  // At the bottom the tip goes above the mouse; at the right it moves left by its width.
  EXPECT_EQ(PlaceChartTip(POINT{100, 560}, size, frame).y, 560 + 21 - 60 - 22);
  const POINT right = PlaceChartTip(POINT{750, 100}, size, frame);
  EXPECT_EQ(right.x, 750 - 120);
  EXPECT_EQ(PlaceChartTip(POINT{50, 10}, SIZE{120, 700}, frame).y, 0);
}

TEST(BarTableCells, TextsColoursAndAlignment) {
  BARDATA bars[2] = {};
  bars[0].time = MakePackTime(2008, 11, 12);
  bars[0].close = bars[0].open = bars[0].high = bars[0].low = 3400;
  bars[1].time = MakePackTime(2008, 11, 13);
  bars[1].open = 3456;
  bars[1].high = 3500;
  bars[1].low = 3300;
  bars[1].close = 3400;
  bars[1].amount = 5678;
  SeriesInstrument s;
  s.divisor = 100;
  s.decimals = 2;
  s.marketType = 2;
  BarTableCell cell;
  ASSERT_TRUE(MakeBarTableCell(6, 0, bars, 2, 8, s, cell));
  EXPECT_STREQ(cell.text, "持仓量");
  ASSERT_TRUE(MakeBarTableCell(0, 2, bars, 2, 8, s, cell));
  EXPECT_STREQ(cell.text, "2008-11-13");
  EXPECT_EQ(cell.alignment, 0);
  ASSERT_TRUE(MakeBarTableCell(1, 2, bars, 2, 8, s, cell));
  EXPECT_STREQ(cell.text, "34.56   ");
  EXPECT_EQ(cell.alignment, 2);
  EXPECT_EQ(cell.color, 20);  // above the previous close
  ASSERT_TRUE(MakeBarTableCell(3, 2, bars, 2, 8, s, cell));
  EXPECT_EQ(cell.color, 18);
  ASSERT_TRUE(MakeBarTableCell(4, 2, bars, 2, 8, s, cell));
  EXPECT_EQ(cell.color, 19);
  // The first bar is neutral whatever its values; open interest as a whole number.
  ASSERT_TRUE(MakeBarTableCell(2, 1, bars, 2, 8, s, cell));
  EXPECT_EQ(cell.color, 19);
  ASSERT_TRUE(MakeBarTableCell(6, 2, bars, 2, 8, s, cell));
  EXPECT_STREQ(cell.text, "    5678");
  // Rows past the bars, and absurd decimals, stay bounded.
  EXPECT_FALSE(MakeBarTableCell(1, 3, bars, 2, 8, s, cell));
  s.decimals = 400;
  ASSERT_TRUE(MakeBarTableCell(1, 2, bars, 2, 8, s, cell));
  EXPECT_EQ(std::strlen(cell.text), std::strlen("34.5600000000"));
}

}  // namespace
