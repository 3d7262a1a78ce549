// Figures on an in-memory surface: XOR drawing undoes itself, handles,
// hit testing, the marks' limits and the placing state machine.
#include <cstring>

#include "techchart/lines/line_figures.h"
#include "techchart/lines/tests/line_fixture.h"

namespace kxtest {
namespace {

using LineDrawingTest = LineFixture;

TEST_F(LineDrawingTest, EveryXorFigureDrawnTwiceRestoresThePicture) {
  const std::vector<BYTE> blank = Picture();
  for (int code : {1, 2, 3, 4, 7, 8, 9, 11, 12, 24, 25, 26, 27}) {
    auto line = Make(code);
    Place(*line, POINT{90, 200}, POINT{200, 120});
    line->hot = 1;
    line->Redraw(dc(), true);
    EXPECT_GT(CountLit(), 10) << code;
    line->Redraw(dc(), true);
    EXPECT_TRUE(Picture() == blank) << code;
  }
}

TEST_F(LineDrawingTest, HandleSetsItsTwentyFourBorderPixelsOnce) {
  auto line = Make(2);
  const RECT clip{40, 20, 360, 280};
  line->DrawHandleAt(100, 100, 0, 0, 1, dc(), clip);
  EXPECT_EQ(CountLit(), 24);
  EXPECT_EQ(CountLit(97, 97, 104, 104), 24);
  EXPECT_EQ(CountLit(98, 98, 103, 103), 0);
  EXPECT_EQ(Pixel(97, 97), kLineWhite);
  line->DrawHandleAt(100, 100, 0, 0, 1, dc(), clip);
  EXPECT_EQ(CountLit(), 0);
  // Two pixels right of the plot's left edge: no left edge, the others cut at it.
  line->DrawHandleAt(42, 100, 0, 0, 1, dc(), clip);
  EXPECT_EQ(CountLit(0, 0, 40, 300), 0);
  EXPECT_EQ(CountLit(), 5 + 5 + 6);
  EXPECT_EQ(Pixel(45, 100), kLineWhite);
  EXPECT_EQ(Pixel(40, 103), kLineWhite);
}

TEST_F(LineDrawingTest, HitTestAcceptsThreePixels) {
  auto segment = Make(2);
  Place(*segment, POINT{90, 200}, POINT{250, 200});
  const LINEPOINT a = segment->anchors[0], b = segment->anchors[1];
  EXPECT_EQ(segment->HitTest(POINT{a.x - 3, a.y + 3}), 0);
  EXPECT_EQ(segment->HitTest(POINT{b.x + 2, b.y - 1}), 1);
  EXPECT_EQ(segment->HitTest(POINT{a.x - 4, a.y}), -1);
  // The body by the shared segment test: closer than 3 pixels.
  EXPECT_EQ(segment->HitTest(POINT{150, 202}), kLineBody);
  EXPECT_EQ(segment->HitTest(POINT{150, 203}), -1);
  auto vertical = Make(25);
  Place(*vertical, POINT{120, 100}, POINT{120, 100});
  const int x = vertical->anchors[0].x;
  EXPECT_EQ(vertical->HitTest(POINT{x + 2, 200}), kLineBody);
  EXPECT_EQ(vertical->HitTest(POINT{x + 3, 200}), -1);
  // A figure being placed answers nothing.
  auto placing = Make(1);
  EXPECT_EQ(placing->HitTest(POINT{x, 200}), -1);
}

TEST_F(LineDrawingTest, LevelRowsAndLabels) {
  auto line = Make(6);
  line->state = 1;
  line->anchors[0].y = 100;
  line->anchors[1].y = 203;
  line->MakePercentLevels();
  const int down[5] = {100, 125, 151, 177, 203};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(line->derived[2 * i].y, down[i]) << i;
  line->anchors[0].y = 203;
  line->anchors[1].y = 100;
  line->MakePercentLevels();
  const int up[5] = {203, 178, 152, 126, 100};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(line->derived[2 * i].y, up[i]) << i;
  EXPECT_FLOAT_EQ(line->derived[2].value, 280 - 178);
  EXPECT_EQ(line->derived[3].x, 360);

  auto golden = Make(5);
  golden->anchors[0].y = 100;
  golden->anchors[1].y = 200;
  golden->MakeGoldenLevels();
  const int rows[7] = {100, 200, 138, 150, 161, 261, 361};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(golden->derived[2 * i].y, rows[i]) << i;

  char text[32];
  FormatLevelValue(text, sizeof text, 3500, 0);
  EXPECT_STREQ(text, "3500   ");
  FormatLevelValue(text, sizeof text, 3512.5, 3);
  EXPECT_STREQ(text, "3512.500");
}

TEST_F(LineDrawingTest, FanRaysPassThroughTheBoxDivisions) {
  auto fan = Make(9);
  fan->context.left = 50, fan->context.top = 20, fan->context.right = 600, fan->context.bottom = 400;
  fan->MakeGannFan(100, 300, 200, 200);
  struct End {
    int x, y;
  } ends[9] = {{156, 20}, {212, 20}, {268, 20}, {324, 20}, {380, 20}, {600, 200}, {600, 100}, {600, 0}, {450, 20}};
  // Ray 7: y = 300 - 60 / 100 x 500 = 0 lies above the top: cut there.
  ends[7] = {100 + static_cast<int>(100.0 / 60 * 280), 20};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(fan->derived[2 * i].x, 100);
    EXPECT_EQ(fan->derived[2 * i + 1].x, ends[i].x) << i;
    EXPECT_EQ(fan->derived[2 * i + 1].y, ends[i].y) << i;
  }
  auto speed = Make(12);
  speed->context.left = 50, speed->context.top = 20, speed->context.right = 600, speed->context.bottom = 400;
  speed->MakeSpeedLines(100, 300, 400, 240);
  // Rays through (400, 280), (400, 260), (400, 240), on to the right edge.
  EXPECT_EQ(speed->derived[1].y, 300 - static_cast<int>(20.0 / 300 * 500));
  EXPECT_EQ(speed->derived[5].y, 300 - static_cast<int>(60.0 / 300 * 500));
}

TEST_F(LineDrawingTest, UpArrowNeedsNineRowsAboveItsAnchor) {
  auto arrow = Make(16);
  arrow->state = 1;
  arrow->anchors[0].x = 100;
  arrow->anchors[0].y = 28;
  arrow->DrawShape(dc(), true);
  EXPECT_EQ(CountLit(), 0);
  arrow->anchors[0].y = 29;
  arrow->DrawShape(dc(), true);
  // Head rows of 1, 3, ... 11 pixels, shaft rows of 5.
  EXPECT_EQ(CountLit(), 1 + 3 + 5 + 7 + 9 + 11 + 7 * 5);
  EXPECT_EQ(Pixel(100, 20), RGB(220, 0, 0));
  EXPECT_EQ(arrow->HitTest(POINT{96, 20}), 0);
  EXPECT_EQ(arrow->HitTest(POINT{104, 20}), -1);
}

TEST_F(LineDrawingTest, ATextIsCutAtThePlotAndLeavesTheDcAsItWas) {
  auto text = Make(kToolText);
  std::strcpy(text->text, "压力位 Resistance");
  text->state = 1;
  text->MeasureText(dc());
  ASSERT_GT(text->textWidth, 40);
  SetTextColor(dc(), RGB(1, 2, 3));
  SetBkMode(dc(), OPAQUE);
  SetTextAlign(dc(), TA_RIGHT | TA_BOTTOM);
  // Over the right and bottom edges of the plot (40, 20)-(360, 280); then wholly outside it.
  const struct {
    POINT at;
    bool drawn;
  } cases[] = {{{330, 270}, true}, {{20, 10}, true}, {{360, 100}, false}, {{100, 280}, false}};
  for (const auto& c : cases) {
    Clear();
    text->anchors[0].x = c.at.x;
    text->anchors[0].y = c.at.y;
    text->DrawShape(dc(), false);
    EXPECT_EQ(CountLit() > 0, c.drawn) << c.at.x;
    EXPECT_EQ(CountLit() - CountLit(40, 20, 360, 280), 0) << c.at.x;
  }
  EXPECT_EQ(GetTextColor(dc()), RGB(1, 2, 3));
  EXPECT_EQ(GetBkMode(dc()), OPAQUE);
  EXPECT_EQ(GetTextAlign(dc()), static_cast<UINT>(TA_RIGHT | TA_BOTTOM));
}

TEST_F(LineDrawingTest, PressAndReleaseOnOnePointLeavesNoStrayBand) {
  const std::vector<BYTE> blank = Picture();
  auto line = Make(2);
  ASSERT_TRUE(line->Click(120, 150, dc()));
  ASSERT_TRUE(line->Click(120, 150, dc()));
  EXPECT_EQ(line->state, 1);
  EXPECT_EQ(line->anchors[0].time, line->anchors[1].time);
  EXPECT_TRUE(Picture() == blank);
}

TEST_F(LineDrawingTest, DraggingAnEndSnapsItOntoTheLineThroughTheOther) {
  auto line = Make(2);
  Place(*line, POINT{90, 200}, POINT{250, 120});
  const LINEPOINT fixed = line->anchors[0];
  line->current = 1;
  ASSERT_TRUE(line->Click(250, 120, dc()));
  EXPECT_EQ(line->state, 2);
  line->Track(300, 100, dc());
  ASSERT_TRUE(line->Click(300, 100, dc()));
  EXPECT_EQ(line->state, 1);
  EXPECT_EQ(line->anchors[0].time, fixed.time);
  // x 300 -> slot 16, centre 306: on the line from the fixed anchor through (300, 100).
  const double y = static_cast<double>(100 - fixed.y) / (300 - fixed.x) * (306 - fixed.x) + fixed.y;
  EXPECT_NEAR(line->anchors[1].value, 280 - y, 1e-3);
  // The golden-section tool keeps its release point as anchor 0.
  auto golden = Make(5);
  Place(*golden, POINT{90, 250}, POINT{200, 100});
  EXPECT_EQ(golden->anchors[0].y, 100);
}

TEST_F(LineDrawingTest, TextPlacingAsksTheEditorAndCancelRefuses) {
  auto text = Make(15);
  gLineTextEditor = nullptr;
  EXPECT_FALSE(text->Click(100, 100, dc()));
  gLineTextEditor = [](TLine& line) {
    std::strcpy(line.text, "ABC");
    line.MeasureText(nullptr);
    return true;
  };
  auto placed = Make(15);
  EXPECT_TRUE(placed->Click(100, 100, dc()));
  gLineTextEditor = nullptr;
  EXPECT_EQ(placed->state, 1);
  EXPECT_GT(placed->textWidth, 0);
  EXPECT_EQ(placed->HitTest(POINT{placed->anchors[0].x, placed->anchors[0].y}), 0);
}

// The parallels are spaced from the main line by the anchors' vertical
// distance exactly, at both edges: from (50, 119) to (130, 207) the main line
// meets the left edge at row 108 (88 x 90 / 80 = 99 rows above 207), so the
// parallels meet it at rows 20 and 196, not a row off by a rounded slope.
TEST_F(LineDrawingTest, ParallelsLieTheAnchorsDistanceFromTheMainLine) {
  auto line = Make(3);
  Place(*line, POINT{50, 119}, POINT{130, 207});
  ASSERT_EQ(line->anchors[0].y, 119);
  ASSERT_EQ(line->anchors[1].y, 207);
  const LINEPOINT* d = line->derived;
  EXPECT_EQ(d[4].x, 40);
  EXPECT_EQ(d[4].y, 108);
  EXPECT_EQ(d[0].x, 40) << "the first parallel reaches the left edge";
  EXPECT_EQ(d[0].y, 20);
  EXPECT_EQ(d[2].x, 40);
  EXPECT_EQ(d[2].y, 196);
}

}  // namespace
}  // namespace kxtest
