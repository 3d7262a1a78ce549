// A pane's value range, its scale ticks and labels, and hit tests of the
// painted outputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/language/indicator.h"
#include "formula/paint/tests/paint_fixture.h"
#include "formula/paint/value_scale.h"

namespace {

class PaneLayout : public kxtest::PaneFixture {};

TEST_F(PaneLayout, ValueRanges) {
  constexpr DWORD kRelativeOverlay = 1 | kIndexRelativeOverlay;
  // The single-value formulas tell the flat-range rules apart: 5000 grows by 1000, 0.5 grows by 1,
  // and with flags 1 the range keeps zero width. FILLRGN's prices count although its condition is
  // 0.
  const struct {
    const char* formula;
    std::vector<double> refLines;
    DWORD flags;
    LONG paneHeight;
    bool reversed;
    double minimum, maximum;
  } cases[] = {
      // Closes 30 .. 70 and volumes 1 .. 8 over the first eight bars.
      {"A:(V+1)*100,VOLSTICK;", {}, 0, 117, false, 0, 900},
      {"A:C;", {20, 80}, 0, 117, false, 20, 80},
      {"A:10+(C-30)/4;", {}, kRelativeOverlay, 500, false, 10 - 0.03 * 10 / 0.95, 20 + 0.02 * 10 / 0.95},
      {"A:10+(C-30)/4;", {}, kRelativeOverlay, 500, true, 10 - 0.02 * 10 / 0.95, 20 + 0.03 * 10 / 0.95},
      {"A:10+(C-30)/4;", {}, kRelativeOverlay, 300, false, 10 - 14.0 / 300 * 10 / (1 - 21.0 / 300),
       20 + 7.0 / 300 * 10 / (1 - 21.0 / 300)},
      {"A:5000;", {}, 0, 117, false, 5000, 6000},
      {"A:0.5;", {}, 0, 117, false, 0.5, 1.5},
      {"A:5000;", {}, 1, 117, false, 5000, 5000},
      {"A:C,STICK;DRAWTEXT(C>O,100,'X');", {}, 0, 117, false, 0, 100},
      {"A:C,POINTFIGURE;FILLRGN(0,0-5,200);", {}, 0, 117, false, -5, 200},
  };
  view.visibleCount = 8;
  for (const auto& c : cases) {
    // Clear has to drop the reference lines as well: the 80 of the second case would otherwise
    // raise the maximum of the overlay cases.
    index.Clear();
    Build(c.formula);
    index.flags = c.flags;
    for (double line : c.refLines) index.AddRefLine(line, 0);
    view.pane.bottom = c.paneHeight;
    // No case expects -1, so an output left unwritten fails the comparison.
    double minimum = -1, maximum = -1;
    ASSERT_TRUE(index.GetValueRange(view, minimum, maximum, c.reversed, false)) << c.formula;
    EXPECT_NEAR(minimum, c.minimum, 1e-9) << c.formula << " " << c.paneHeight;
    EXPECT_NEAR(maximum, c.maximum, 1e-9) << c.formula << " " << c.paneHeight;
  }
}

TEST_F(PaneLayout, ChainRangesJoinAndRelativeOverlaysKeepTheirOwn) {
  Build("A:C;");
  auto* overlay = new CZtIndex;
  ASSERT_TRUE(overlay->Compile("A:C*1000;"));
  overlay->Calculate(nullptr, 0, 0, &instrument, bars.data(), 10, false, false);
  // Kind 1 plus the relative bit takes this indicator out of the joined range; its values up to
  // 70000 would otherwise swamp the others.
  overlay->flags = 1 | kIndexRelativeOverlay;
  auto* chained = new CZtIndex;
  ASSERT_TRUE(chained->Compile("A:0-C;"));
  chained->Calculate(nullptr, 0, 0, &instrument, bars.data(), 10, false, false);
  index.next = overlay;
  overlay->next = chained;
  double minimum = 0, maximum = 0;
  ASSERT_TRUE(index.GetValueRange(view, minimum, maximum, false, true));
  // The closes give 30 .. 70 and the indicator behind the overlay gives -70 .. -30, so the walk
  // has to step over the overlay and not stop there.
  EXPECT_EQ(minimum, -70);
  EXPECT_EQ(maximum, 70);
  ASSERT_TRUE(index.GetValueRange(view, minimum, maximum, false, false));
  EXPECT_EQ(minimum, 30);

  // Nothing in the chain has a range for this view. The outputs must come back as 0, not as the 30
  // and 70 of the call before.
  view.firstVisible = 9;
  view.chartTimes = nullptr;
  EXPECT_FALSE(index.GetValueRange(view, minimum, maximum, false, true));
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 0);
}

TEST_F(PaneLayout, ScaleTicksAndLabels) {
  struct Tick {
    std::string label;
    int y;
  };
  // The percent case shows the strict edge distance: its scale is 20 pixels a unit, so -4% would
  // lie at row 297, exactly 20 from the plot's end at 317, and is dropped. Reference lines skip
  // that test, which is why 50000 keeps its label at 317.
  const struct {
    std::vector<double> refLines;
    double minimum, maximum, base;
    int percentMode;
    std::vector<Tick> ticks;
  } cases[] = {
      // A 300-pixel plot from row 17 to row 316.
      {{}, -30, 50, 0, 0, {{"0", 205}, {"20", 130}, {"40", 55}, {"-20", 280}}},
      {{}, 0, 100, 0, 0, {{"100", 17}, {"80", 77}, {"60", 137}, {"40", 197}, {"20", 257}}},
      {{}, -100, -10, 0, 0, {{"-100", 317}, {"-80", 251}, {"-60", 184}, {"-40", 117}, {"-20", 51}}},
      {{200000000, 50000}, 0, 300000000, 0, 0, {{"2亿", 117}, {"5万", 317}}},
      {{}, 95, 110, 100, 1, {{"0%", 217}, {"2%", 177}, {"4%", 137}, {"6%", 97}, {"8%", 57}, {"-2%", 257}}},
      {{}, 95, 110, -1, 1, {}},
      {{}, 5, 5, 0, 0, {}},
  };
  const RECT pane{0, 0, 100, 317};
  for (const auto& c : cases) {
    index.Clear();
    for (double line : c.refLines) index.AddRefLine(line, 0);
    const std::vector<ScaleTick> ticks =
        ComputeScaleTicks(index, pane, c.minimum, c.maximum, c.base, c.percentMode, false);
    // Joining the ticks into one string also checks their order and count, and a failure prints
    // the whole scale.
    std::string got, want;
    for (const ScaleTick& t : ticks) got += t.label + "@" + std::to_string(t.y) + " ";
    for (const Tick& t : c.ticks) want += t.label + "@" + std::to_string(t.y) + " ";
    EXPECT_EQ(got, want) << c.minimum << " .. " << c.maximum;
  }
}

TEST_F(PaneLayout, ScaleRowsAreDottedInTheirEntriesAndLabelsSitInTheStrip) {
  ASSERT_TRUE(surface.Create(nullptr, kWidth, 330));
  Clear();
  const RECT pane{0, 0, 100, 317};
  // This is the first range of ScaleTicksAndLabels, so 0 lies at row 205 and 20 at row 130.
  index.PaintScale(&surface, pane, RECT{100, 0, kWidth, 317}, -30, 50, 0, 0, false, false);
  kxtest::Pixels zeroRow, gridRow;
  // The dots start one pixel inside the pane and take every second column, 1 to 99.
  for (int x = 1; x < 100; x += 2) {
    zeroRow.insert({x, 205});
    gridRow.insert({x, 130});
  }
  EXPECT_EQ(PixelsOf(kxtest::kBaseRow, RECT{0, 200, 100, 210}), zeroRow);
  EXPECT_EQ(PixelsOf(kxtest::kGrid, RECT{0, 125, 100, 135}), gridRow);
  const kxtest::Pixels labels = PixelsOf(kxtest::kPaneText);
  ASSERT_FALSE(labels.empty());
  // The strip starts at x 100 and labels are inset by 4.
  for (const auto& p : labels) EXPECT_GE(p.first, 104);
  EXPECT_FALSE(PixelsOf(kxtest::kPaneText, RECT{100, 195, kWidth, 215}).empty()) << "the 0 label";
}

TEST_F(PaneLayout, HitTests) {
  // The pairs fix the reach around the ink: a line at y 67 is hit from 2 rows away but not from 4,
  // and a dot centred at x 5 from 3 columns but not from 4. Outputs that paint nothing cannot be
  // hit.
  const struct {
    const char* formula;
    POINT point;
    bool hit;
  } cases[] = {
      {"A:50;", {20, 69}, true},  // the line lies at y 67
      {"A:50;", {20, 71}, false},
      {"A:50;", {2, 64}, true},  // near the run's first point
      {"A:50,LINETHICK0;", {20, 67}, false},
      {"A:50,COLORSYSCOLOR0;", {20, 67}, false},
      {"DRAWTEXT(1,50,'X');", {5, 67}, false},
      {"A:50,CIRCLEDOT;", {8, 70}, true},
      {"A:50,CIRCLEDOT;", {9, 67}, false},
      {"A:C,KSTICK;", {1, 70}, true},  // bar 0 spans x 2-8, y 66-73
      {"A:C,KSTICK;", {5, 75}, false},
      {"A:C,STICK;", {6, 100}, true},  // from 117 up to 67 at x 5
      {"A:C,STICK;", {7, 100}, false},
      {"A:LN(C-C);", {5, 67}, false},
  };
  for (const auto& c : cases) {
    index.Clear();
    Build(c.formula);
    EXPECT_EQ(index.HitTest(c.point, view, 0, 100, false), c.hit) << c.formula << " " << c.point.x << "," << c.point.y;
  }
  // The plot begins 17 rows below the pane's top, so this pane has no plot rows left.
  view.pane.bottom = 17;
  EXPECT_FALSE(index.HitTest(POINT{5, 10}, view, 0, 100, false));
}

}  // namespace
