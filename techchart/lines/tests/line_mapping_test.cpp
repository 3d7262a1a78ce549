// The pane mapping, the factory's table and the colour rule.
#include <cstring>

#include "techchart/lines/tests/line_fixture.h"

namespace kxtest {
namespace {

using LineMappingTest = LineFixture;

TEST_F(LineMappingTest, FactoryRefusesCommandsAndUnknownCodes) {
  for (int code : {0, 18, 19, 28, 30, 31, -1, 1000}) EXPECT_EQ(CreateLineTool(code), nullptr) << code;
  struct Row {
    int code, anchors, derived;
  };
  const Row rows[] = {{1, 2, 3},  {2, 2, 3},  {3, 2, 6},  {4, 2, 0},  {5, 2, 14}, {6, 2, 10}, {7, 2, 0},
                      {8, 2, 4},  {9, 2, 18}, {10, 1, 0}, {11, 2, 0}, {12, 2, 6}, {13, 2, 6}, {14, 2, 9},
                      {15, 1, 0}, {16, 1, 0}, {17, 1, 0}, {20, 1, 0}, {21, 1, 0}, {22, 1, 0}, {23, 1, 0},
                      {24, 1, 0}, {25, 1, 0}, {26, 1, 0}, {27, 1, 0}, {29, 2, 22}};
  for (const Row& r : rows) {
    std::unique_ptr<TLine> line(CreateLineTool(r.code));
    ASSERT_TRUE(line) << r.code;
    EXPECT_EQ(line->toolCode, r.code);
    EXPECT_EQ(line->anchorCount, r.anchors) << r.code;
    EXPECT_EQ(line->derivedCount, r.derived) << r.code;
    EXPECT_EQ(LineToolAnchors(r.code), r.anchors) << r.code;
    EXPECT_EQ(line->state, 0);
    EXPECT_EQ(line->hot, 0);
    EXPECT_EQ(line->anchors[0].state, 0);
    EXPECT_EQ(line->fontHeight, 15);
    EXPECT_STREQ(line->faceName, "Tahoma");
    if (r.code <= 2) EXPECT_EQ(line->derived[2].x, -1);
  }
  EXPECT_STREQ(LineToolName(1), "两点直线");
  EXPECT_STREQ(LineToolName(8), "股票箱");
  EXPECT_STREQ(LineToolName(14), "线性回归通道");
  EXPECT_STREQ(LineToolName(18), "");
  EXPECT_STREQ(LineToolName(27), "下45度");
  EXPECT_EQ(LineToolName(28), nullptr);
  EXPECT_EQ(LineToolName(29), nullptr);
  EXPECT_STREQ(LineToolCaption(28), "螺历");
  EXPECT_STREQ(LineToolCaption(29), "复杂百分比");
}

TEST_F(LineMappingTest, AnchorsFindTheirSlot) {
  auto line = Make(2);
  CLineContext& c = line->context;
  LINEPOINT p;
  p.value = 100;
  p.time = times[3];
  ASSERT_TRUE(c.AnchorToScreen(p));
  EXPECT_EQ(p.x, 40 + 16 * 3 + 4 + 6);
  EXPECT_EQ(p.y, 280 - 100);
  // A missing bar between slots 3 and 4: the earlier slot.
  p.time = times[3] + 1;
  c.AnchorToScreen(p);
  EXPECT_EQ(p.x, 40 + 16 * 3 + 10);
  // Before every slot: one slot left of slot 0; after every slot: the last.
  p.time = MakePackTime(2020, 1, 1);
  c.AnchorToScreen(p);
  EXPECT_EQ(p.x, 40 - 16 + 10);
  p.time = MakePackTime(2030, 1, 1);
  c.AnchorToScreen(p);
  EXPECT_EQ(p.x, 40 + 16 * 19 + 10);
  // Scrolled: slot 3 left of the window by two slots.
  Bind(*line, 5, 15);
  p.time = times[3];
  c.AnchorToScreen(p);
  EXPECT_EQ(p.x, 40 - 32 + 10);

  CLineContext empty;
  p.time = times[3];
  EXPECT_FALSE(empty.AnchorToScreen(p));
  EXPECT_EQ(p.x, -1);
  EXPECT_EQ(p.y, -1);
}

TEST_F(LineMappingTest, ScreenPointsTakeSlotAndValue) {
  auto line = Make(1);
  CLineContext& c = line->context;
  LINEPOINT p;
  p.x = 30;  // left of the plot
  p.y = 180;
  EXPECT_FALSE(c.ScreenToAnchor(p, false));
  ASSERT_TRUE(c.ScreenToAnchor(p, true));
  EXPECT_EQ(p.time, times[0]);
  EXPECT_FLOAT_EQ(p.value, 100);
  p.x = 395;
  ASSERT_TRUE(c.ScreenToAnchor(p, true));
  EXPECT_EQ(p.time, times[19]);
  // Above the plot keeps a value above the range.
  p.x = 60;
  p.y = 10;
  ASSERT_TRUE(c.ScreenToAnchor(p, true));
  EXPECT_FLOAT_EQ(p.value, 270);
  // Exactly above the other anchor: the value under the mouse.
  LINEPOINT other;
  other.x = 60;
  other.y = 200;
  p.x = 60;
  p.y = 100;
  ASSERT_TRUE(c.ScreenToAnchorOnLine(p, other));
  EXPECT_FLOAT_EQ(p.value, 180);
  // Otherwise on the line through other at the slot's centre (x 66 -> slot 1, centre 66).
  other.x = 50;
  other.y = 200;
  p.x = 70;
  p.y = 180;
  ASSERT_TRUE(c.ScreenToAnchorOnLine(p, other));
  EXPECT_FLOAT_EQ(p.value, 280 - (200 - 20.0f / 20 * (66 - 50)));
  // A zero-height range gives value 0 rather than a division by zero.
  c.valueMax = c.valueMin;
  ASSERT_TRUE(c.ScreenToAnchor(p, true));
  EXPECT_EQ(p.value, 0);
  EXPECT_EQ(c.ValueToY(5), c.bottom);
}

TEST_F(LineMappingTest, ColourContrastsWithTheBackground) {
  auto line = Make(1);
  EXPECT_EQ(line->colour, kLineWhite ^ kLineBackground);
  struct Row {
    COLORREF background, colour, shown;
  } rows[] = {
      {RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255)},
      {RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0)},
      {RGB(255, 255, 255), RGB(250, 250, 250), RGB(0, 0, 0)},
      {RGB(0, 0, 0), RGB(200, 0, 0), RGB(200, 0, 0)},
  };
  for (const Row& r : rows) {
    gColorTable[0] = r.background;
    line->colour = r.colour;
    EXPECT_EQ(line->LineColour(false), r.shown);
    EXPECT_EQ(line->LineColour(true), r.shown ^ r.background);
  }
}

}  // namespace
}  // namespace kxtest
