// The chart's side of the drawing lines, with the frame's palette: tools
// chosen on the palette, figures placed, grabbed and deleted through the
// chart's line operations, the refusals, and the line menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "shell/view/command.h"
#include "techchart/dialogs/line_property_dlg.h"
#include "techchart/kline/tests/tech_lines_fixture.h"
#include "techchart/lines/line.h"
#include "techchart/tools/line_tool_box.h"

namespace kxtest {
namespace {

using TechLinesTest = TechLinesFixture;

// Three kinds of button behave differently here. A drawing tool latches and shows in LineTool,
// button 19 asks a question, and button 28 toggles the chart's table. The last two leave LineTool
// at -1.
TEST_F(TechLinesTest, ThePaletteStandsAtTheFramesLeftAndSelectsOneToolAtATime) {
  // The two heights straddle the switch in width: 728 still gives 52, and one pixel more gives
  // half of that, 26.
  EXPECT_EQ(TLineToolBox::WidthForHeight(728), 52);
  EXPECT_EQ(TLineToolBox::WidthForHeight(729), 26);
  ASSERT_NE(OpenKLine(), nullptr);
  // The palette is built on first showing, so Made stays false until ShowPalette presses the
  // frame's button.
  EXPECT_FALSE(LineTools()->Made());
  ShowPalette();
  TLineToolBox& box = *LineTools();
  ASSERT_TRUE(box.Made());
  EXPECT_TRUE(box.Panel()->Visible());
  EXPECT_EQ(box.Panel()->Left(), 0);
  EXPECT_EQ(box.Panel()->Width(), TLineToolBox::WidthForHeight(box.Panel()->Height()));
  EXPECT_EQ(std::string(box.Form()->Caption().c_str()), "画线");
  EXPECT_EQ(std::string(box.Button(8)->Hint.c_str()), "矩形");

  chart->SetFocus();
  EXPECT_TRUE(drive::PumpUntilIdle());
  const HWND focus = GetFocus();
  const TSpeedButton* rectangle = box.Button(8);
  // Pick calls the button's Click directly, which could not show whether a mouse press takes the
  // focus. This click goes to the palette's window by coordinates, 12 pixels inside the button.
  drive::Click(box.Form()->Handle(), rectangle->Left() + 12, rectangle->Top() + 12);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(frame->LineTool(), 8);
  EXPECT_EQ(GetFocus(), focus) << "the palette leaves the focus with the chart";
  Pick(2);
  EXPECT_EQ(frame->LineTool(), 2);
  EXPECT_FALSE(box.ToolDown(8));
  Pick(2);
  EXPECT_EQ(frame->LineTool(), -1) << "pressed again, the button rises";
  Shot(frame->Handle(), "palette_frame.png");

  // "全部删除" asks on a K-line chart and selects no tool.
  boxes.clear();
  // The answer must be queued before Pick, because the question comes up during the press.
  // Clearing boxes first lets the size check count this question alone.
  answers = {IDNO};
  Pick(19);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "删除所有的自画线吗？  ");
  EXPECT_EQ(boxes[0].caption, "确认");
  EXPECT_EQ(frame->LineTool(), -1);

  // "螺历" switches the active chart's table, as the frame's command does.
  Pick(28);
  EXPECT_TRUE(chart->projectionShown);
  EXPECT_EQ(frame->LineTool(), -1) << "the table is no tool";
  Pick(28);
  EXPECT_FALSE(chart->projectionShown);
  // Two presses of 28 have left the table off, so the same toggle through the view command must
  // turn it on again.
  EXPECT_EQ(chart->RunViewCommand(kCmdSpiralCalendar, 1), 1);
  EXPECT_TRUE(chart->projectionShown);

  // Closing the form must also raise LineBtn. ShowPalette reads that button to decide whether to
  // click, so a button left down over a hidden panel would keep the palette from coming back.
  box.Form()->Close();
  EXPECT_FALSE(box.Panel()->Visible());
  EXPECT_FALSE(frame->LineBtn->Down());
}

// With the palette gone and its buttons up, a press on the chart is the
// chart's own again: the tool chosen before is not kept for it.
TEST_F(TechLinesTest, HidingThePaletteDropsTheChosenTool) {
  ASSERT_NE(OpenKLine(), nullptr);
  const RECT plot = Plot(0);
  const POINT at{plot.left + 60, plot.top + 40};
  struct Way {
    const char* name;
    std::function<void()> hide;
  };
  const Way ways[] = {
      {"the frame's drawing-tool button", [&] { frame->LineBtn->Click(); }},
      {"the palette closed", [&] { LineTools()->Form()->Close(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ShowPalette();
    Pick(8);
    ASSERT_EQ(frame->LineTool(), 8);
    way.hide();
    EXPECT_TRUE(drive::PumpUntilIdle());
    ASSERT_FALSE(LineTools()->Panel()->Visible());
    EXPECT_EQ(frame->LineTool(), -1);
    EXPECT_EQ(chart->LineCursorMode(at.x, at.y), -1) << "no placing cursor over the empty plot";
    // The result is ignored and Draw is not used, because Draw asserts that the press was taken by
    // a line. With no tool and an empty plot there is nothing to take it.
    chart->LinePress(0, at.x, at.y);
    chart->FinishLineGesture(at.x, at.y);
    EXPECT_EQ(chart->lineCount, 0u) << "no rectangle begun";
    // Showing the palette again checks the button as well as LineTool: a button still down would
    // contradict the tool having been dropped. The click on LineBtn below then hides the palette
    // for the next way.
    ShowPalette();
    EXPECT_FALSE(LineTools()->ToolDown(8));
    frame->LineBtn->Click();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
}

// One figure goes through its whole life here: the press sets the first anchor, the release the
// second and completes it, a press on its body drags it, and a press with the delete tool removes
// it.
TEST_F(TechLinesTest, TwoPointLineIsDrawnGrabbedByItsBodyAndDeletedWithTheTool) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  Pick(2);
  const RECT plot = Plot(0);
  const POINT a{plot.left + 60, plot.top + 40}, b{plot.left + 260, plot.top + 140};
  Draw(0, a, b);
  ASSERT_EQ(chart->lineCount, 1u);
  EXPECT_EQ(chart->lines[0]->state, 1);
  EXPECT_EQ(chart->lineMode, 0);
  // With one line at index 0, activeLine 1 equals lineCount and so points at no line. Tests that
  // fill the array by hand set the two equal for the same reason.
  EXPECT_EQ(chart->activeLine, 1u);
  EXPECT_EQ(frame->LineTool(), -1) << "the tool is released after the figure";
  EXPECT_FALSE(LineTools()->ToolDown(2));
  chart->Refresh(true);
  Shot(chart->Handle(), "kline_segment.png");

  // The body: cursor 3 while dragged, 2 after the release.
  const TLine& line = *chart->lines[0];
  // The middle comes from the stored anchors rather than from a and b, so it stays on the line
  // even if placing shifted an anchor. Unshifted, the offsets 60,40 and 260,140 give 160,90.
  const POINT mid{(line.anchors[0].x + line.anchors[1].x) / 2, (line.anchors[0].y + line.anchors[1].y) / 2};
  EXPECT_EQ(chart->LineCursorMode(mid.x, mid.y), 2);
  ASSERT_TRUE(chart->LinePress(0, mid.x, mid.y));
  EXPECT_EQ(chart->cursorMode, 3);
  EXPECT_EQ(chart->lineMode, 2);
  chart->LineMove(mid.x + 20, mid.y);
  ASSERT_TRUE(chart->FinishLineGesture(mid.x + 20, mid.y));
  EXPECT_EQ(chart->cursorMode, 2);
  EXPECT_EQ(chart->lineMode, 0);
  EXPECT_EQ(chart->lines[0]->state, 1);

  // Beside every figure the press is the chart's own; on it the delete tool takes it.
  Pick(18);
  // The drag moved the body 20 pixels to the right, so the probe moves with it. Over a figure the
  // delete tool turns cursor mode 2 into 5.
  EXPECT_EQ(chart->LineCursorMode(mid.x + 20, mid.y), 5);
  // A miss returns false and leaves the delete tool selected, which is why the next press can
  // delete without another Pick.
  EXPECT_FALSE(chart->LinePress(0, plot.left + 5, plot.bottom - 5));
  EXPECT_EQ(chart->lineCount, 1u);
  // Deletion happens on the press itself; no FinishLineGesture follows. The array entry is cleared
  // to null and the tool is released at once.
  ASSERT_TRUE(chart->LinePress(0, chart->lines[0]->anchors[0].x, chart->lines[0]->anchors[0].y));
  EXPECT_EQ(chart->lineCount, 0u);
  EXPECT_EQ(chart->lines[0], nullptr);
  EXPECT_EQ(frame->LineTool(), -1);
  EXPECT_FALSE(LineTools()->ToolDown(18));
}

// The value tag moves with the cross-hair: where it stood, a line crossing
// the plot's right edge under it shows again as a full refresh draws it.
TEST_F(TechLinesTest, ALineUnderTheValueTagShowsAgainWhenTheTagMoves) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  Pick(1);  // a line through two points, drawn across the plot
  const RECT plot = Plot(0);
  // Both anchors share this height, so the line is level and its position under the tag at the
  // right edge is known without calculation.
  const int lineY = plot.top + 100;
  Draw(0, POINT{plot.left + 200, lineY}, POINT{plot.left + 300, lineY});
  ASSERT_EQ(chart->lineCount, 1u);
  const int x = plot.left + 30;
  // The double-click turns the cross-hair on, and with it the value tag whose rectangle is read
  // below.
  SendMessageA(chart->Handle(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, lineY + 3));
  ASSERT_TRUE(chart->crossOn);
  // Off the line, so that no line turns hot (which refreshes the whole chart).
  chart->TrackMouse(x, lineY + 4);
  const RECT old = chart->valueTagRect;
  // This guards the test's premise. If the tag did not span the line's height, the comparison
  // below would pass without testing any repair.
  ASSERT_TRUE(old.top < lineY && lineY < old.bottom && old.left > plot.left + 200) << "the tag covers the line";
  chart->TrackMouse(x, lineY + 80);
  ASSERT_NE(chart->valueTagRect.top, old.top);
  // The window must be grabbed before Refresh, since the full redraw would cover up whatever the
  // tag's move failed to restore.
  const drive::WindowImage moved = drive::GrabWindow(chart->Handle());
  chart->Refresh(true);
  const drive::WindowImage full = drive::GrabWindow(chart->Handle());
  int differing = 0;
  // Only the rectangle the tag has left is compared, and a single differing pixel fails the test.
  for (int y = old.top; y < old.bottom; ++y)
    for (int px = old.left; px < old.right; ++px) differing += moved.Pixel(px, y) != full.Pixel(px, y);
  EXPECT_EQ(differing, 0);
}

// Tools 13 and 14 are accepted on pane 0 when its indicator is K, bar or TWR and no overlay is
// set. The table tries a sub-pane, another main indicator and an overlay as refusals.
TEST_F(TechLinesTest, RegressionToolsAreRefusedWhereTheyCannotBeDrawn) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  const char* const onSubPane = "线性回归带和回归通道只能在主图上绘制。  ";
  const char* const onOtherMain = "线性回归带和回归通道只能在非商品叠加状态下的 K 线、BAR 线和宝塔线上绘制。  ";
  COverlappedStock overlay;
  const struct Case {
    int tool;
    int pane;
    const char* mainName;
    bool overlaid;
    const char* refusal;  // null: accepted
  } cases[] = {
      {13, 1, "K", false, onSubPane},     {14, 2, "K", false, onSubPane},  {13, 0, "MACD", false, onOtherMain},
      {14, 0, "K", true, onOtherMain},    {13, 0, "bar", false, nullptr},  {14, 0, "TWR", false, nullptr},
  };
  for (const Case& c : cases) {
    // Dropping the previous case's lines lets lineCount be compared with 0 or 1 in each round.
    chart->ReleaseLines();
    Pick(c.tool);
    std::strcpy(chart->Attr.paneIndicators[0], c.mainName);
    // The overlay is a local object lent to the chart for a single press. The pointer is reset
    // right after it, so the chart does not keep the address beyond the test.
    chart->overlays = c.overlaid ? &overlay : nullptr;
    boxes.clear();
    const RECT plot = Plot(c.pane);
    // LinePress returns true for a refusal too: the press counts as used, so the return value does
    // not tell whether a line was made. The message box and lineCount do.
    EXPECT_TRUE(chart->LinePress(c.pane, plot.left + 30, plot.top + 20)) << c.tool << " " << c.mainName;
    chart->overlays = nullptr;
    if (c.refusal) {
      ASSERT_EQ(boxes.size(), 1u) << c.tool << " " << c.mainName;
      EXPECT_EQ(boxes[0].text, c.refusal);
      EXPECT_EQ(boxes[0].caption, "提示");
      EXPECT_TRUE(boxes[0].type & MB_ICONINFORMATION);
      EXPECT_EQ(chart->lineCount, 0u);
      EXPECT_EQ(frame->LineTool(), c.tool) << "the tool stays selected";
    } else {
      EXPECT_TRUE(boxes.empty()) << c.mainName;
      EXPECT_EQ(chart->lineCount, 1u) << c.mainName;
    }
    Pick(c.tool);  // raised again
  }
  std::strcpy(chart->Attr.paneIndicators[0], "K");
  chart->ReleaseLines();
}

TEST_F(TechLinesTest, OutsideThePlotOnlyStraightLinesTakeTheirFirstAnchor) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  const RECT plot = Plot(0);
  // Right of the last visible bar, inside the pane.
  const int lastSlotX = plot.right - 4;
  const double pitch = ZoomBarWidth(chart->zoomLevel) + ZoomGap(chart->zoomLevel);
  // Pitch times the visible bars is the width the bars cover. The assertion makes sure that the
  // chosen x really lies beyond them, or the two tools would not differ.
  ASSERT_GT(lastSlotX, plot.left + static_cast<int>(pitch * chart->VisibleBarCount()));
  const int y = plot.top + 50;

  Pick(2);
  ASSERT_TRUE(chart->LinePress(0, lastSlotX, y));
  ASSERT_EQ(chart->lineCount, 1u);
  EXPECT_EQ(chart->lineMode, 1) << "the two-point line starts there";
  EXPECT_EQ(chart->lines[0]->anchors[0].state, 1);
  chart->FinishLineGesture(plot.left + 40, y + 30);
  EXPECT_EQ(chart->lines[0]->state, 1);

  Pick(8);
  // The press is taken and the rectangle joins the array, yet it has no corner so far. Its placing
  // therefore runs release, then press, instead of press, then release.
  ASSERT_TRUE(chart->LinePress(0, lastSlotX, y));
  ASSERT_EQ(chart->lineCount, 2u);
  TLine& box = *chart->lines[1];
  EXPECT_EQ(box.anchors[0].state, 0) << "the rectangle is made without an anchor";
  EXPECT_EQ(chart->lineMode, 0);
  ASSERT_TRUE(chart->FinishLineGesture(plot.left + 50, y));
  EXPECT_EQ(box.anchors[0].state, 1) << "the release sets its first corner";
  EXPECT_EQ(box.state, 0);
  EXPECT_EQ(frame->LineTool(), 8);
  ASSERT_TRUE(chart->LinePress(0, plot.left + 150, y + 60));
  EXPECT_EQ(box.state, 1) << "the next press in the plot its second";
  EXPECT_EQ(chart->lineCount, 2u);
  EXPECT_EQ(frame->LineTool(), -1);
}

TEST_F(TechLinesTest, The129thFigureIsRefusedSilently) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  // The array is filled directly instead of through Draw. Each line still needs BindLineContext,
  // which ties it to its pane.
  for (int i = 0; i < kMaxLines; ++i) {
    TLine* line = CreateLineTool(24);
    chart->BindLineContext(*line, 0);
    chart->lines[i] = line;
  }
  chart->lineCount = chart->activeLine = kMaxLines;
  Pick(24);
  const RECT plot = Plot(0);
  EXPECT_FALSE(chart->LinePress(0, plot.left + 30, plot.top + 30)) << "the press goes on as without a tool";
  EXPECT_EQ(chart->lineCount, static_cast<DWORD>(kMaxLines));
  // The entry just past the limit must stay null, which shows that the refused press wrote nothing
  // beyond the last allowed line.
  EXPECT_EQ(chart->lines[kMaxLines], nullptr);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TechLinesTest, TheLineMenuDeletesOneOrAllAfterTheQuestion) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  const RECT plot = Plot(0);
  for (int i = 0; i < 3; ++i) {
    Pick(24);
    // Press and release share one point because this tool needs a single anchor. The three lines
    // are asked for at 30, 70 and 110 below the plot's top.
    Draw(0, POINT{plot.left + 40, plot.top + 30 + 40 * i}, POINT{plot.left + 40, plot.top + 30 + 40 * i});
  }
  ASSERT_EQ(chart->lineCount, 3u);
  const int middleY = chart->lines[1]->anchors[0].y;
  char tip[256];
  // The anchor was placed at x offset 40 and the tip is asked for at 100, so the line answers
  // along its length and not just at its anchor.
  ASSERT_TRUE(chart->LineTipText(plot.left + 100, middleY, tip, sizeof tip));
  EXPECT_EQ(std::string(tip).rfind("横线（点击右键修改属性）\r\n", 0), 0u) << tip;

  // Tag carries the array index of the line to delete. Removing index 1 moves the third line down
  // into its place, so the height found there changes.
  chart->DelLine->Tag = 1;
  chart->DelLineClick();
  ASSERT_EQ(chart->lineCount, 2u);
  EXPECT_NE(chart->lines[1]->anchors[0].y, middleY);
  chart->DelLine->Tag = 5;
  chart->DelLineClick();
  EXPECT_EQ(chart->lineCount, 2u) << "a stale index does nothing";

  answers = {IDNO};
  chart->A1Click();
  EXPECT_EQ(chart->lineCount, 2u);
  // boxes was last cleared in SetUp, so a count of one also shows that neither DelLineClick asked
  // a question.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "删除该品种当前周期上的所有自画线吗？  ");
  EXPECT_EQ(boxes[0].caption, "确认");
  answers = {IDYES};
  chart->A1Click();
  EXPECT_EQ(chart->lineCount, 0u);

  Pick(24);
  Draw(0, POINT{plot.left + 40, plot.top + 30}, POINT{plot.left + 40, plot.top + 30});
  ASSERT_EQ(chart->lineCount, 1u);
  EXPECT_EQ(chart->RunViewCommand(kCmdDeleteAllLines, 0), 1);
  EXPECT_EQ(chart->lineCount, 0u);
}

TEST_F(TechLinesTest, ATextWhoseDialogIsCancelledIsRemovedAndTheToolReleased) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  const RECT plot = Plot(0);
  const LineTextEditor installed = gLineTextEditor;
  // The editor is a global hook whose result decides the figure's fate: false removes the text
  // just placed, true keeps it. Replacing it avoids opening a real dialog.
  gLineTextEditor = [](TLine&) { return false; };
  Pick(15);
  EXPECT_TRUE(chart->LinePress(0, plot.left + 50, plot.top + 50));
  EXPECT_EQ(chart->lineCount, 0u);
  EXPECT_EQ(chart->lines[0], nullptr);
  EXPECT_EQ(chart->lineMode, 0);
  EXPECT_EQ(frame->LineTool(), -1);
  EXPECT_FALSE(LineTools()->ToolDown(15));

  gLineTextEditor = [](TLine& line) {
    std::strcpy(line.text, "顶");
    line.textWidth = line.textHeight = 12;
    return true;
  };
  Pick(15);
  EXPECT_TRUE(chart->LinePress(0, plot.left + 50, plot.top + 50));
  ASSERT_EQ(chart->lineCount, 1u);
  EXPECT_EQ(chart->lines[0]->state, 1) << "one press places a text";
  EXPECT_EQ(chart->lineMode, 0);
  EXPECT_EQ(frame->LineTool(), -1);
  // The hook outlives this test, so the installed editor is put back for the tests that follow.
  gLineTextEditor = installed;
}

TEST_F(TechLinesTest, PropertiesSnapTheirDatesOntoTheDaySlots) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  const RECT plot = Plot(0);
  Pick(2);
  Draw(0, POINT{plot.left + 60, plot.top + 40}, POINT{plot.left + 200, plot.top + 120});
  ASSERT_EQ(chart->lineCount, 1u);
  const PACKTIME first = chart->timeAxis[0], last = chart->timeAxis[chart->timeCount - 1];
  const struct Case {
    PACKTIME typed;
    PACKTIME slot;
  } cases[] = {
      {MakePackTime(2026, 12, 5, 10, 30), MakePackTime(2026, 12, 7)},  // a Saturday: the Monday after
      {MakePackTime(2026, 12, 9, 23, 59), MakePackTime(2026, 12, 9)},  // the time of day goes on a day chart
      {MakePackTime(2027, 1, 10), last},
      {MakePackTime(2020, 1, 1), first},
  };
  // A typed date moves forward to the next slot: Saturday 5 December 2026 becomes Monday the 7th.
  // Dates beyond either end are held at the first or last slot. Values are stored as typed, so
  // 3100.5 stays 3100.5.
  for (const Case& c : cases) {
    LineProperty edited;
    edited.anchorCount = 2;
    edited.time[0] = c.typed;
    edited.time[1] = c.typed;
    edited.value[0] = 3100.5f;
    edited.value[1] = 3050.0f;
    edited.colour = 0x0000FF;
    chart->ApplyLineProperty(0, edited);
    const TLine& line = *chart->lines[0];
    EXPECT_EQ(line.anchors[0].time, c.slot) << std::hex << c.typed;
    EXPECT_EQ(line.anchors[1].time, c.slot) << std::hex << c.typed;
    EXPECT_EQ(line.anchors[0].value, 3100.5f);
    EXPECT_EQ(line.colour, 0x0000FFu);
  }
  // One anchor edited: the other stays.
  LineProperty one;
  // anchorCount limits what ApplyLineProperty writes: with 1, the second anchor keeps its date and
  // value.
  one.anchorCount = 1;
  one.time[0] = first;
  one.value[0] = 3000.0f;
  LineProperty both = one;
  both.anchorCount = 2;
  both.time[0] = both.time[1] = last;
  both.value[1] = 3050.0f;
  chart->ApplyLineProperty(0, both);
  const PACKTIME secondBefore = chart->lines[0]->anchors[1].time;
  // The second anchor must differ from the date about to be applied, otherwise the check that it
  // stayed put would prove nothing.
  ASSERT_NE(secondBefore, first);
  chart->ApplyLineProperty(0, one);
  EXPECT_EQ(chart->lines[0]->anchors[0].time, first);
  EXPECT_EQ(chart->lines[0]->anchors[1].time, secondBefore);
  EXPECT_EQ(chart->lines[0]->anchors[1].value, 3050.0f);
}

TEST_F(TechLinesTest, TheHoverTipValueIsOnTheLinesOwnPane) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  const RECT plot = Plot(1);
  const int y = (plot.top + plot.bottom) / 2;
  Pick(24);
  Draw(1, POINT{plot.left + 40, y}, POINT{plot.left + 40, y});
  ASSERT_EQ(chart->lineCount, 1u);
  char tip[256];
  const int lineY = chart->lines[0]->anchors[0].y;
  ASSERT_TRUE(chart->LineTipText(plot.left + 80, lineY, tip, sizeof tip));
  const char* number = std::strstr(tip, "\r\n");
  ASSERT_NE(number, nullptr);
  // The number starts after the tip's first line break, so the two characters of the break are
  // skipped.
  const double value = std::atof(number + 2);
  EXPECT_GE(value, chart->paneRange[1][0]) << tip;
  EXPECT_LE(value, chart->paneRange[1][1]) << tip;
  // The bars make the panes easy to tell apart: their lows start at 3000 - 10 = 2990, while their
  // volume is 1000 throughout. A value read on the wrong pane's scale would show.
  EXPECT_LT(value, chart->paneRange[0][0]) << "not a price of the main pane";
}

TEST_F(TechLinesTest, DeletingASubPaneTakesItsLinesAndMovesTheLowerOnesUp) {
  ASSERT_NE(OpenKLine(), nullptr);
  ASSERT_GE(chart->PaneCount(), 3);
  for (int pane = 0; pane < 3; ++pane) {
    TLine* line = CreateLineTool(24);
    chart->BindLineContext(*line, pane);
    chart->lines[pane] = line;
  }
  chart->lineCount = chart->activeLine = 3;
  // Deleting has to come before renumbering. In the other order the line of pane 2 would already
  // be numbered 1 and would be deleted together with those of the removed pane.
  chart->DeletePaneLines(1);
  chart->RenumberLinePanes(1);
  ASSERT_EQ(chart->lineCount, 2u);
  EXPECT_EQ(chart->lines[0]->context.pane, 0);
  EXPECT_EQ(chart->lines[1]->context.pane, 1);
  // The survivors close up to indexes 0 and 1, and the vacated entry is cleared.
  EXPECT_EQ(chart->lines[2], nullptr);
}

}  // namespace
}  // namespace kxtest
