/*
 * Holds the chart's layout arithmetic to worked numbers: slots across the plot, axis strips, pane
 * heights, margins, marker intervals and number texts. The tests call the functions directly on
 * small inputs and share no state. Only the slot test uses Plot600, which it varies by bar count
 * and first bar.
 */
#include "techchart/kline/rules/chart_geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Adds the axis strip to the chart width, so that exactly 600 pixels remain for the plot.
SlotWindow Plot600(int timeCount) {
  SlotWindow w;
  w.chartLeft = 0;
  w.axis = MakeAxisOffsets(0, 60);
  w.chartWidth = 600 + w.axis.width;
  w.width = ZoomBarWidth(kDefaultZoomLevel);
  w.gap = ZoomGap(kDefaultZoomLevel);
  w.timeCount = timeCount;
  return w;
}

TEST(ChartGeometry, SlotWindowAtTheDefaultZoom) {
  const SlotWindow w = Plot600(800);
  // The numbers fit slots 6 pixels wide: 600 / 6 = 100. Seven stay free on the right, so the first
  // of 800 bars is 800 - 93 = 707. Slot 799 is 92 further on, with its middle at 92 * 6 + 3 = 555.
  EXPECT_EQ(w.SlotCount(), 100);
  EXPECT_EQ(w.First(), 707);
  EXPECT_EQ(w.VisibleCount(), 93);
  EXPECT_EQ(w.SlotX(799) - w.axis.left, 555);
  EXPECT_EQ(w.SlotAtX(w.SlotX(799)), 799);
  // Sixty pixels on is ten slots past the last bar, where there is nothing to hit.
  EXPECT_EQ(w.SlotAtX(w.SlotX(799) + 60), -1);
  EXPECT_EQ(w.SlotAtX(5), 707);  // left of the plot: the first slot
  EXPECT_EQ(Plot600(50).First(), 0);
  SlotWindow scrolled = Plot600(800);
  // An explicit first bar replaces the default position, and the bars then fill all 100 slots.
  scrolled.firstBar = 10;
  EXPECT_EQ(scrolled.First(), 10);
  EXPECT_EQ(scrolled.VisibleCount(), 100);
}

// Flag 0x40 moves the axis strip from left to right; 0x20 removes it, even when both are set.
TEST(ChartGeometry, AxisOffsetsByDisplayFlags) {
  struct Case {
    DWORD flags;
    int left, right, width;
  } cases[] = {{0, 70, 0, 70}, {0x40, 0, 70, 70}, {0x20, 0, 0, 0}, {0x60, 0, 0, 0}};
  for (const Case& c : cases) {
    const AxisOffsets a = MakeAxisOffsets(c.flags, 70);
    EXPECT_EQ(a.left, c.left) << c.flags;
    EXPECT_EQ(a.right, c.right) << c.flags;
    EXPECT_EQ(a.width, c.width) << c.flags;
  }
}

TEST(ChartGeometry, ZoomTableEnds) {
  EXPECT_DOUBLE_EQ(ZoomBarWidth(0), 0.5);
  EXPECT_DOUBLE_EQ(ZoomBarWidth(12), 1.5);
  EXPECT_DOUBLE_EQ(ZoomGap(12), 0.5);
  EXPECT_DOUBLE_EQ(ZoomBarWidth(28) + ZoomGap(28), 28);
  EXPECT_DOUBLE_EQ(ZoomBarWidth(99), 25);  // clamped, never read past the table
}

TEST(ChartGeometry, PanesShareTheHeight) {
  const RECT chart{0, 0, 500, 400};
  const double ratios[3] = {0.6, 0.16, 0.24};
  RECT panes[3];
  LayoutPanes(chart, ratios, 3, panes);
  // A strip of 18 pixels above and 16 below leaves 366. The panes get 0.6 * 366 = 219 and 0.16 *
  // 366 = 58 whole pixels, and the last one runs to 384, taking up what rounding dropped.
  EXPECT_EQ(panes[0].top, 18);
  EXPECT_EQ(panes[0].bottom, 237);
  EXPECT_EQ(panes[1].bottom, 295);
  EXPECT_EQ(panes[2].top, 295);
  EXPECT_EQ(panes[2].bottom, 384);
  double back[3];
  RatiosFromPanes(panes, 3, back);
  EXPECT_NEAR(back[0] + back[1] + back[2], 1.0, 1e-12);
  // Ratios read back from pixels carry the rounding: 219 / 366, not 0.6.
  EXPECT_NEAR(back[0], 219.0 / 366, 1e-12);

  double defaults[6];
  DefaultPaneRatios(3, defaults);
  EXPECT_DOUBLE_EQ(defaults[0], 0.6);
  EXPECT_NEAR(defaults[2], 0.24, 1e-12);
  DefaultPaneRatios(1, defaults);
  EXPECT_DOUBLE_EQ(defaults[0], 1.0);
}

TEST(ChartGeometry, MainPaneMargins) {
  double fMax, fMin;
  // The flag swaps the two margins. Taller panes get smaller fractions, and one of 10 pixels gets
  // none.
  MainMarginFractions(100, false, fMax, fMin);
  EXPECT_DOUBLE_EQ(fMax, 0.07);
  EXPECT_DOUBLE_EQ(fMin, 0.14);
  MainMarginFractions(100, true, fMax, fMin);
  EXPECT_DOUBLE_EQ(fMax, 0.14);
  EXPECT_DOUBLE_EQ(fMin, 0.07);
  MainMarginFractions(1000, false, fMax, fMin);
  EXPECT_DOUBLE_EQ(fMax, 0.02);
  EXPECT_DOUBLE_EQ(fMin, 0.03);
  MainMarginFractions(10, false, fMax, fMin);
  EXPECT_EQ(fMax + fMin, 0);
  double lo = 100, hi = 200;
  WidenMainRange(lo, hi, 1000, false);
  // The margins take 0.02 + 0.03 of the widened range, so the old 100 must be 0.95 of it: about
  // 105.26.
  EXPECT_NEAR(hi - lo, 100 / 0.95, 1e-9);
  EXPECT_NEAR(hi, 200 + 0.02 * 100 / 0.95, 1e-9);
}

TEST(ChartGeometry, ValueAtYOverThePlot) {
  // The title strip takes 17 pixels, so y = 117 is the top value and y = 217 the bottom one. The
  // flag turns the scale upside down.
  const RECT plot{0, 100, 300, 217};  // 100 px below the title strip
  EXPECT_DOUBLE_EQ(ValueAtPaneY(plot, 10, 20, false, 117), 20);
  EXPECT_DOUBLE_EQ(ValueAtPaneY(plot, 10, 20, false, 217), 10);
  EXPECT_DOUBLE_EQ(ValueAtPaneY(plot, 10, 20, true, 117), 10);
  EXPECT_DOUBLE_EQ(ValueAtPaneY(plot, 10, 20, false, 167), 15);
  // Zero-height range and zero-height plot: the minimum, never a division by zero.
  EXPECT_DOUBLE_EQ(ValueAtPaneY(plot, 10, 10, false, 150), 10);
  EXPECT_DOUBLE_EQ(ValueAtPaneY(RECT{0, 100, 300, 110}, 10, 20, false, 105), 10);
}

TEST(ChartGeometry, LowerBound) {
  // The first of equal keys is found (3 gives index 1), and a key above them all gives the count,
  // 4.
  const DWORD axis[] = {1, 3, 3, 7};
  struct Case {
    DWORD key;
    int index;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 3}, {7, 3}, {8, 4}};
  for (const Case& c : cases) EXPECT_EQ(LowerBoundUInt(axis, 4, c.key), c.index) << c.key;
  EXPECT_EQ(LowerBoundUInt(nullptr, 0, 5), 0);
}

TEST(ChartGeometry, MarkerIntervals) {
  const PACKTIME days[] = {MakePackTime(2026, 12, 11), MakePackTime(2026, 12, 14)};  // Friday, Monday
  PACKTIME start, end;
  // The interval starts just after the previous bar, so Monday's bar also covers the weekend. A
  // first bar starts on its own day.
  MarkerInterval(days, 1, true, start, end);
  EXPECT_EQ(start, MakePackTime(2026, 12, 12));
  EXPECT_EQ(end, MakePackTime(2026, 12, 14, 23, 59));
  MarkerInterval(days, 0, true, start, end);
  EXPECT_EQ(start, MakePackTime(2026, 12, 11));

  const PACKTIME minutes[] = {MakePackTime(2026, 12, 11, 23, 59), MakePackTime(2026, 12, 12, 0, 1),
                              MakePackTime(2026, 12, 12, 10, 30)};
  // One minute after 23:59 has to roll over into the next day.
  MarkerInterval(minutes, 1, false, start, end);
  EXPECT_EQ(start, MakePackTime(2026, 12, 12, 0, 0));
  EXPECT_EQ(end, minutes[1]);
  MarkerInterval(minutes, 2, false, start, end);
  EXPECT_EQ(start, MakePackTime(2026, 12, 12, 0, 2));
}

TEST(ChartGeometry, AmountsAndFixedDecimals) {
  struct Case {
    double amount;
    const char* text;
  } cases[] = {{123456789, "1.23亿"}, {99999, "10.00万"}, {1234, " 1234.00"}, {2e12, "2.00万亿"}};
  char text[64];
  for (const Case& c : cases) {
    FormatAmount(text, sizeof text, c.amount);
    EXPECT_EQ(std::string(text), c.text);
  }
  // Decimals are clamped to 0 through 10, and a short buffer cuts the text but keeps its
  // terminator.
  FormatFixed(text, sizeof text, 1.5, 99);
  EXPECT_EQ(std::string(text), "1.5000000000");
  FormatFixed(text, sizeof text, 1.5, -3);
  EXPECT_EQ(std::string(text), "2");
  char small[4];
  FormatFixed(small, sizeof small, 123456.0, 2);
  EXPECT_EQ(std::string(small), "123");
}

}  // namespace
