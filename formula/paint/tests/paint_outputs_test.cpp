// Outputs painted into a pane by draw style: exact pixels of runs, sticks,
// bars and K-lines, the histogram's blended rows, markers by their ink, the
// selection marks, and bad values that must not reach the surface.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formula/language/indicator.h"
#include "formula/paint/paint_tools.h"
#include "formula/paint/tests/paint_fixture.h"

namespace {

using kxtest::FramePixels;
using kxtest::Pixels;
using kxtest::RectPixels;

constexpr COLORREF kRed = RGB(255, 0, 0);

class OutputPaint : public kxtest::PaneFixture {};

RECT Slot(int i) { return RECT{8 * i, 0, 8 * i + 10, 140}; }

TEST_F(OutputPaint, LineRunsBreakWhereTheSeriesHasNoBar) {
  std::vector<BARDATA> indicatorBars = bars;
  indicatorBars.erase(indicatorBars.begin() + 4);
  ASSERT_TRUE(index.Compile("A:50,COLORRED;B:60,COLORRED,LINETHICK0;"));
  index.Calculate(nullptr, 0, 0, &instrument, indicatorBars.data(), 9, false, false);
  view.bars = indicatorBars.data();
  view.barCount = 9;
  PaintRange(0, 100);
  // Antialiased joins include both ends.
  Pixels runs = RectPixels(5, 67, 30, 68);
  for (const auto& p : RectPixels(45, 67, 78, 68)) runs.insert(p);
  EXPECT_EQ(PixelsOf(kRed), runs);
  EXPECT_EQ(Ink(), runs) << "a line of thickness 0 draws nothing";
}

TEST_F(OutputPaint, ColorSticksGrowFromZeroInTheirDirectionsColour) {
  Build("A:IF(C>O,1,0-1),COLORSTICK;");
  PaintRange(-2, 2);
  EXPECT_EQ(PixelsOf(kxtest::kRising, Slot(0)), RectPixels(5, 43, 6, 68));
  EXPECT_EQ(PixelsOf(kxtest::kFalling, Slot(1)), RectPixels(13, 67, 14, 92));
}

TEST_F(OutputPaint, VolumeSticksStandOnTheBottomAndFollowTheKLineMode) {
  Build("A:C*10,VOLSTICK;");
  PaintRange(100, 1000);
  EXPECT_EQ(PixelsOf(kxtest::kRising, Slot(0)), RectPixels(2, 73, 8, 117));
  EXPECT_EQ(PixelsOf(kxtest::kFalling, Slot(1)), RectPixels(10, 62, 16, 117));
  Clear();
  SetKLineMode(1);
  PaintRange(100, 1000);
  EXPECT_EQ(PixelsOf(kxtest::kRising, Slot(0)), FramePixels(2, 73, 8, 117));
  EXPECT_EQ(PixelsOf(kxtest::kFalling, Slot(1)), RectPixels(10, 62, 16, 117));
}

TEST_F(OutputPaint, KLineBodiesAndShadowsOnBothAxes) {
  Build("A:C,KSTICK;");
  // Bar 0 rises from 45 to 50 (high 51, low 44).
  Pixels solid = RectPixels(2, 67, 8, 73);
  solid.insert({5, 66});
  solid.insert({5, 73});
  Pixels hollow = FramePixels(2, 67, 8, 73);
  hollow.insert({5, 66});
  hollow.insert({5, 73});
  // Reversed: value v at y 17 + v; the body covers one row less far down.
  Pixels reversed = RectPixels(2, 61, 8, 67);
  reversed.insert({5, 67});
  reversed.insert({5, 68});
  const struct {
    int mode;
    bool reversed;
    const Pixels& expected;
  } cases[] = {{0, false, solid}, {1, false, hollow}, {0, true, reversed}};
  for (const auto& c : cases) {
    Clear();
    SetKLineMode(c.mode);
    PaintRange(0, 100, c.reversed);
    EXPECT_EQ(PixelsOf(kxtest::kRising, Slot(0)), c.expected)
        << c.mode << c.reversed << kxtest::Describe(PixelsOf(kxtest::kRising, Slot(0)));
  }
  // Bar 9 opens and closes at 52 (high 53 at y 70, low 51 at y 68): with the
  // reversed axis its one-row body lies where a taller body ending at 52
  // would end, one row above the price's own, so the low needs no shadow.
  Clear();
  PaintRange(0, 100, true);
  Pixels flat = RectPixels(74, 68, 80, 69);
  flat.insert({77, 69});
  flat.insert({77, 70});
  EXPECT_EQ(PixelsOf(kxtest::kRising, Slot(9)), flat) << kxtest::Describe(PixelsOf(kxtest::kRising, Slot(9)));
  // Bar 1 falls from 65 to 60 and is filled in either mode.
  Clear();
  PaintRange(0, 100);
  Pixels falling = RectPixels(10, 52, 16, 58);
  falling.insert({13, 51});
  falling.insert({13, 58});
  EXPECT_EQ(PixelsOf(kxtest::kFalling, RECT{10, 0, 16, 140}), falling);
}

TEST_F(OutputPaint, HighMarkerAtTheLeftEdgePointsFromTheRight) {
  UseBars(kxtest::MakeBars({90, 60, 40, 70, 30, 55, 65, 45, 35, 52}, {85, 65, 45, 60, 40, 50, 60, 50, 30, 52}));
  Build("A:C,KSTICK;");
  PaintRange(0, 100);
  // The highest high, 91, is bar 0's: mid 5, y 26.
  Pixels arrow{{6, 26}};
  for (int y = 25; y <= 27; ++y) arrow.insert({7, y});
  for (int y = 24; y <= 28; ++y) arrow.insert({8, y});
  for (int x = 9; x <= 16; ++x) arrow.insert({x, 26});
  EXPECT_EQ(PixelsOf(kxtest::kPaneText, RECT{0, 17, 18, 40}), arrow);
  const Pixels label = PixelsOf(kxtest::kMarkerText, RECT{0, 0, kWidth, 60});
  ASSERT_FALSE(label.empty());
  for (const auto& p : label) EXPECT_GE(p.first, 18);
  // The lowest low, 29, is bar 4's: its label is left of the bar.
  EXPECT_FALSE(PixelsOf(kxtest::kMarkerText, RECT{0, 70, 37, 117}).empty());

  index.Clear();
  Clear();
  Build("A:C,KSTICK,COLORSYSCOLOR0;");
  PaintRange(0, 100);
  EXPECT_TRUE(Ink().empty()) << "an output in the background colour is neither painted nor marked";
}

TEST_F(OutputPaint, VolumeHistogramRowsAreBlendedFromTheRightEdge) {
  ASSERT_TRUE(surface.Create(nullptr, kWidth, 180));
  Clear();
  view.pane.bottom = 167;  // 150 plot pixels: 10 rows
  Build("A:C,SSL_ZETOINTERNAL,COLORRED;");
  PaintRange(0, 100);
  // Bands of 10: volumes 14, 11, 17, 9, 4 in rows 3-7; row 7 reaches
  // trunc(99 - 98 / 17 * 4) = 75 and lies at y 53-62.
  const COLORREF blended = RGB(0, 0, (250 * 72 + 127) / 255);
  EXPECT_EQ(PixelsOf(blended, RECT{0, 17, 100, 63}), RectPixels(75, 53, 99, 63));
  std::vector<int> rows;
  for (const auto& p : PixelsOf(blended)) {
    if (p.first == 98 && (rows.empty() || rows.back() != p.second)) rows.push_back(p.second);
  }
  EXPECT_EQ(rows.size(), 50u) << "five rows of ten";
  EXPECT_FALSE(PixelsOf(kRed).empty());

  for (BARDATA& bar : bars) bar.volume = 0;
  Clear();
  PaintRange(0, 100);
  EXPECT_TRUE(PixelsOf(blended).empty());
  EXPECT_FALSE(PixelsOf(kRed).empty()) << "the line is still drawn";
}

TEST_F(OutputPaint, SelectionMarksInvertEveryTwelfthBarAtSixPixels) {
  ASSERT_TRUE(surface.Create(nullptr, 200, kHeight));
  Clear();
  UseBars(kxtest::WalkBars(30));
  view.pane.right = 200;
  view.visibleCount = 30;
  view.barWidth = 4;
  Build("A:50,COLORRED;");
  index.selected = 1;
  PaintRange(0, 100);
  // Centres 4 + 6i: marks at bars 0, 12 and 24.
  const COLORREF inverted = RGB(0, 255, 255);
  // The line starts at x 4, so the first mark inverts two background pixels
  // of its row too.
  for (int x : {4, 76, 148}) {
    const int lineFrom = x == 4 ? 4 : x - 2;
    EXPECT_EQ(PixelsOf(inverted, RECT{x - 5, 60, x + 6, 75}), RectPixels(lineFrom, 67, x + 3, 68)) << x;
    EXPECT_EQ(PixelsOf(kxtest::kWhite, RECT{x - 5, 60, x + 6, 75}).size(), 25u - (x + 3 - lineFrom)) << x;
  }
  EXPECT_EQ(PixelsOf(kxtest::kWhite).size(), 62u);
}

// Rows [top, bottom) of a tower's up and down part at one bar; an empty
// span is a part the state does not have.
struct TowerRows {
  int upTop, upBottom, downTop, downBottom;
};

// Each part over the slots (left + pitch * i .. that + width - 1) at these
// rows; the up parts framed when asked.
Pixels TowerPixels(const std::vector<TowerRows>& rows, bool up, int left, int pitch, int width, bool framed) {
  Pixels pixels;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int x = left + pitch * static_cast<int>(i);
    const int top = up ? rows[i].upTop : rows[i].downTop;
    const int bottom = up ? rows[i].upBottom : rows[i].downBottom;
    const bool frame = framed && up && bottom - top > 1 && width > 1;
    for (const auto& p : frame ? FramePixels(x, top, x + width, bottom) : RectPixels(x, top, x + width, bottom)) {
      pixels.insert(p);
    }
  }
  return pixels;
}

TEST_F(OutputPaint, TowerPartsOnBothAxesInEitherModeAndInZeroWidthSlots) {
  // Prices in tenths: the first bar opens at 40 and the closes run through
  // every tower state, with a one-row up part (bar 7) and one-row down parts
  // (bars 10 and 11).
  const std::vector<DWORD> closes{50, 60, 55, 45, 35, 40, 50, 50, 60, 20, 20, 70};
  std::vector<DWORD> tenths;
  for (DWORD c : closes) tenths.push_back(c * 10);
  UseBars(kxtest::MakeBars(tenths, {400}));
  view.visibleCount = 12;
  instrument.priceDivisor = 10;
  Build("A:C,TOWERSTICK;");
  const auto* towers = static_cast<const TOWERREC*>(index.GetVariable(0)->Values());
  std::vector<int> states;
  for (size_t i = 0; i < closes.size(); ++i) states.push_back(towers[i].state);
  ASSERT_EQ(states, (std::vector<int>{1, 1, 2, 3, 4, 5, 6, 2, 1, 3, 5, 6}));

  // Normal axis, value v at row 117 - v: an up part from the row of its
  // upper price to the row above its lower price, a down part one row further.
  const std::vector<TowerRows> normal{{67, 77, 0, 0},  {57, 67, 0, 0},  {57, 62, 0, 0},  {57, 62, 62, 73},
                                      {0, 0, 72, 83},  {0, 0, 77, 83},  {67, 77, 77, 83}, {67, 68, 0, 0},
                                      {57, 67, 0, 0},  {57, 67, 67, 98}, {0, 0, 97, 98},  {47, 97, 97, 98}};
  // Reversed axis, value v at row 17 + v: the same prices from the other side.
  const std::vector<TowerRows> reversed{{58, 68, 0, 0},  {68, 78, 0, 0},  {73, 78, 0, 0},  {73, 78, 62, 73},
                                        {0, 0, 52, 63},  {0, 0, 52, 58},  {58, 68, 52, 58}, {67, 68, 0, 0},
                                        {68, 78, 0, 0},  {68, 78, 37, 68}, {0, 0, 37, 38},  {38, 88, 37, 38}};
  const struct {
    int mode;
    bool reversed;
    double barWidth, gap;
    const std::vector<TowerRows>& rows;
    int left, pitch, width;
  } cases[] = {{0, false, 6, 2, normal, 2, 8, 6},
               {1, false, 6, 2, normal, 2, 8, 6},
               {0, true, 6, 2, reversed, 2, 8, 6},
               {1, true, 6, 2, reversed, 2, 8, 6},
               // Slots 0.5 wide every 4 pixels from x 3: columns 3 + 4i.
               {1, false, 0.5, 3.5, normal, 3, 4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " reversed " << c.reversed << " width " << c.barWidth);
    view.barWidth = c.barWidth;
    view.gap = c.gap;
    SetKLineMode(c.mode);
    Clear();
    PaintRange(0, 100, c.reversed);
    const Pixels rising = TowerPixels(c.rows, true, c.left, c.pitch, c.width, c.mode != 0);
    const Pixels falling = TowerPixels(c.rows, false, c.left, c.pitch, c.width, false);
    EXPECT_EQ(PixelsOf(kxtest::kRising), rising) << kxtest::Describe(PixelsOf(kxtest::kRising));
    EXPECT_EQ(PixelsOf(kxtest::kFalling), falling) << kxtest::Describe(PixelsOf(kxtest::kFalling));
    Pixels both = rising;
    both.insert(falling.begin(), falling.end());
    EXPECT_EQ(Ink(), both);
  }

  // An output colour replaces both.
  index.Clear();
  view.barWidth = 6;
  view.gap = 2;
  SetKLineMode(0);
  Clear();
  Build("A:C,TOWERSTICK,COLORRED;");
  PaintRange(0, 100);
  Pixels all = TowerPixels(normal, true, 2, 8, 6, false);
  for (const auto& p : TowerPixels(normal, false, 2, 8, 6, false)) all.insert(p);
  EXPECT_EQ(PixelsOf(kRed), all);
  EXPECT_EQ(Ink(), all);
}

TEST_F(OutputPaint, BadValuesAndGeometryStayInsideTheSurface) {
  Build("A:LN(C-C),COLORRED;B:ASIN(2),COLORRED,CIRCLEDOT;D:C*POW(10,306),COLORRED;E:0-POW(10,308)*10,VOLSTICK;"
        "STICKLINE(1,C,POW(10,308)*10,POW(10,308),0);DRAWKLINE(H,O,LN(C-C),C);FILLRGN(1,ASIN(2),C);"
        "DRAWTEXT(1,LN(C-C),'X');");
  double low = 0, high = 0;
  ASSERT_TRUE(index.GetValueRange(view, low, high, false, false));
  EXPECT_TRUE(std::isfinite(low) && std::isfinite(high));
  const struct {
    double barWidth, gap;
    int visibleCount;
    LONG bottom;
    double low, high;
  } cases[] = {{6, 2, 10, 117, low, high},    {0, 0, 10, 117, 0, 100},  {6, 2, 1000, 117, 0, 100},
               {6, 2, 10, 17, 0, 100},        {6, 2, 10, 117, 0, 1e-300}, {1e300, 1e300, 10, 117, 0, 100},
               {6, 2, 10, 117, -1e308, 1e308}, {6, 2, 10, 117, 50, 50}};
  for (const auto& c : cases) {
    view.barWidth = c.barWidth;
    view.gap = c.gap;
    view.visibleCount = c.visibleCount;
    view.pane.bottom = c.bottom;
    Clear();
    PaintRange(c.low, c.high);
    index.PaintScale(&surface, view.pane, RECT{100, 0, 120, 117}, c.low, c.high, 0, 0, false, false);
    index.HitTest(POINT{5, 60}, view, c.low, c.high, false);
  }
  Clear();
  view = IndexPaneView{RECT{0, 0, 100, 117}, 0, 10, times.data(), 10, bars.data(), 10, 6, 2};
  index.Clear();
  Build("A:LN(C-C),COLORRED;B:ASIN(2),COLORRED,CIRCLEDOT;");
  PaintRange(0, 100);
  EXPECT_TRUE(Ink().empty());
  EXPECT_FALSE(index.GetValueRange(view, low, high, false, false));
}

}  // namespace
