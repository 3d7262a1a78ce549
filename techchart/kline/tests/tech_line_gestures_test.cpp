// Drawing lines with the mouse and keys as a user does, on a day chart with
// the palette: what a gesture leaves on the window at once, gestures cut short
// by a reload or a deletion, a chart without bars, a figure left unfinished
// and the next tool, the line file shared by charts of other panes, and the
// lines of an indicator the user changes a pane away from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "marketdata/hotkey_table.h"
#include "platform/testing/input/drag.h"
#include "platform/testing/process/app_pump.h"
#include "shell/frame/window/service_standins.h"
#include "techchart/kline/tests/tech_lines_fixture.h"
#include "techchart/lines/line.h"
#include "techchart/lines/line_records.h"
#include "techchart/tools/line_tool_box.h"

namespace kxtest {
namespace {

constexpr int kSegment = 2;
constexpr int kGolden = 5;
constexpr int kRectangle = 8;
constexpr int kUpArrow = 16;
constexpr int kHorizontal = 24;
const char kLineFile[] = "..\\cfg\\user\\linerec.dat";

class TechLineGesturesTest : public TechLinesFixture {
 protected:
  HWND Chart() const { return chart->Handle(); }
  void Press(POINT p) {
    drive::MouseMove(Chart(), p.x, p.y);
    drive::MouseDown(Chart(), p.x, p.y);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  void MoveTo(POINT p) {
    drive::MouseMove(Chart(), p.x, p.y);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  void Release(POINT p) {
    drive::MouseUp(Chart(), p.x, p.y);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  // A click with a tool picked on the palette: a one-point figure is placed.
  void ClickWith(int tool, POINT at) {
    Pick(tool);
    Press(at);
    Release(at);
  }
  // Press, moves in handled steps of 2 pixels as a hand gives them, release.
  void Drag(POINT from, POINT to) {
    Press(from);
    EXPECT_TRUE(drive::MoveInSteps(Chart(), from, to, 2));
    Release(to);
  }
  void Key(int vk) {
    drive::KeyPress(Chart(), vk);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  // The active view replaced by a day chart of these panes (what the view
  // before showed is not kept for it).
  void OpenPanes(const std::vector<const char*>& names) {
    TMultiViewMain* page = frame->Page();
    MVCDATA_12* cell = page->ActiveView()->CellData;
    cell->klinePaneCount = static_cast<DWORD>(names.size());
    for (size_t i = 0; i < names.size(); ++i) std::strcpy(cell->paneIndicators[i], names[i]);
    chart = dynamic_cast<TTechForm*>(page->ReplaceView(*page->ActiveView()->Cell(), DayChartRecord(), false));
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  // A point in the value-axis strip: the mouse there shows no cursor tags.
  POINT Away() const { return POINT{chart->paneRect[0].left + 4, (Plot(0).top + Plot(0).bottom) / 2}; }
  // What the window shows now, without a repaint.
  drive::WindowImage Shown() const { return drive::GrabWindow(Chart()); }
  // The window after a repaint as the system asks for it.
  drive::WindowImage Repainted() {
    chart->Invalidate();
    EXPECT_TRUE(drive::PumpUntilPainted(Chart()));
    return drive::GrabWindow(Chart());
  }
  // The whole chart composed again from its bitmap and lines.
  drive::WindowImage Composed() {
    chart->Refresh(true);
    return drive::GrabWindow(Chart());
  }
  // A point right of the last bar, inside the price pane.
  POINT RightOfLastBar(int y) const { return POINT{Plot(0).right - 4, y}; }
  // A point on the figure's body: the first down the column half-way between its anchors.
  POINT BodyOf(TLine& line) const {
    const RECT plot = Plot(line.context.pane);
    const int x = line.anchorCount == 2 ? (line.anchors[0].x + line.anchors[1].x) / 2 : (plot.left + plot.right) / 2;
    for (int y = plot.top; y < plot.bottom; ++y)
      if (line.HitTest(POINT{x, y}) == kLineBody) return POINT{x, y};
    ADD_FAILURE() << "no body in the column " << x;
    return POINT{x, plot.top};
  }
  int Pitch() const { return static_cast<int>(ZoomBarWidth(chart->zoomLevel) + ZoomGap(chart->zoomLevel)) + 1; }
  static std::vector<LINEREC> StoredLines() {
    const std::string bytes = ReadBytes(kLineFile);
    std::vector<LINEREC> records;
    ParseLineFile(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), records);
    return records;
  }
  static int CountFor(const std::vector<LINEREC>& records, const char* indicator) {
    int n = 0;
    for (const LINEREC& r : records) n += std::string(r.indicator) == indicator;
    return n;
  }
  // The first anchors' values of the file's records of `indicator`, sorted.
  static std::vector<float> StoredValues(const std::string& indicator) {
    std::vector<float> values;
    for (const LINEREC& r : StoredLines())
      if (indicator == r.indicator) values.push_back(r.value[0]);
    std::sort(values.begin(), values.end());
    return values;
  }
  // The same of the lines the chart holds on `pane`.
  std::vector<float> ShownValues(int pane) const {
    std::vector<float> values;
    for (DWORD i = 0; i < chart->lineCount; ++i)
      if (chart->lines[i]->context.pane == pane) values.push_back(chart->lines[i]->anchors[0].value);
    std::sort(values.begin(), values.end());
    return values;
  }
  std::string PaneName(int pane) const { return chart->paneIndex[pane] ? chart->paneIndex[pane]->name : ""; }
  // Keys through the program's own loop, where the frame's keyboard filter
  // and the keyboard wizard see them, until the pane shows another indicator.
  bool UntilPaneLeaves(int pane, const std::string& name) {
    return drive::AppPumpUntil([&] { return PaneName(pane) != name; }, kLinesBoundMs);
  }
  // Typed over the chart as the user types an indicator's name: the keyboard
  // wizard opens on the first letter, takes the rest and Enter.
  void TypeName(const char* name) {
    SetFocus(Chart());
    drive::TypeText(Chart(), name);
    drive::KeyPress(Chart(), VK_RETURN);
  }
};

// Placing, moving and deleting a figure: the window shows the outcome at once,
// as a full composition of the chart does, not only where something else
// happens to repaint.
TEST_F(TechLineGesturesTest, EachGestureShowsItsOutcomeAtOnce) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  const RECT plot = Plot(0);
  const struct Case {
    int tool;
    POINT from, to;
  } cases[] = {
      {kSegment, {plot.left + 60, plot.top + 40}, {plot.left + 400, plot.bottom - 60}},
      {kGolden, {plot.left + 80, plot.bottom - 50}, {plot.left + 300, plot.top + 50}},
      {kHorizontal, {plot.left + 100, plot.top + 90}, {plot.left + 100, plot.top + 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool);
    MoveTo(Away());
    const drive::WindowImage before = Composed();
    Pick(c.tool);
    if (LineToolAnchors(c.tool) == 2) {
      Drag(c.from, c.to);
    } else {
      Press(c.from);
      Release(c.from);
    }
    ASSERT_EQ(chart->lineCount, 1u);
    ASSERT_EQ(chart->lines[0]->state, 1);
    const drive::WindowImage placed = Shown();
    EXPECT_NE(FirstDifference(before, placed), "") << "the figure shows";
    EXPECT_EQ(FirstDifference(placed, Composed()), "") << "placed";
    Shot(Chart(), ("gesture_placed_" + std::to_string(c.tool) + ".png").c_str());

    // Grabbed by its body and dragged down.
    const POINT body = BodyOf(*chart->lines[0]);
    MoveTo(body);
    ASSERT_EQ(chart->cursorMode, 2);
    Drag(body, POINT{body.x + 10, body.y + 30});
    EXPECT_EQ(chart->lineMode, 0);
    EXPECT_EQ(FirstDifference(Shown(), Composed()), "") << "moved";

    // Deleted with the Delete key over an anchor.
    MoveTo(POINT{chart->lines[0]->anchors[0].x, chart->lines[0]->anchors[0].y});
    Key(VK_DELETE);
    EXPECT_EQ(chart->lineCount, 0u);
    MoveTo(Away());
    EXPECT_EQ(FirstDifference(Shown(), before), "") << "deleted";
  }
}

// A reload while a figure is grabbed destroys the figures: the gesture ends
// with it, and after the way back the chart follows the mouse again.
TEST_F(TechLineGesturesTest, AReloadDuringADragEndsTheGesture) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  const RECT plot = Plot(0);
  ClickWith(kHorizontal, POINT{plot.left + 100, plot.top + 120});
  ASSERT_EQ(chart->lineCount, 1u);
  const int lineY = chart->lines[0]->anchors[0].y;
  const POINT body{plot.left + 200, lineY};
  MoveTo(body);
  Press(body);
  ASSERT_EQ(chart->lineMode, 2);
  Key(VK_NEXT);  // the next instrument, without lines
  EXPECT_EQ(chart->lineCount, 0u);
  EXPECT_EQ(chart->lineMode, 0);
  Release(body);
  Key(VK_PRIOR);
  ASSERT_EQ(chart->lineCount, 1u);
  EXPECT_EQ(chart->lineMode, 0);
  EXPECT_EQ(chart->activeLine, 1u);

  // Hovered, the line shows its cursor; dragged, it moves.
  MoveTo(POINT{body.x + 40, lineY});
  EXPECT_EQ(chart->cursorMode, 2);
  EXPECT_EQ(chart->lines[0]->hot, 1);
  Drag(POINT{body.x + 40, lineY}, POINT{body.x + 40, lineY + 50});
  EXPECT_GT(chart->lines[0]->anchors[0].y, lineY + 30);
  EXPECT_EQ(chart->lineMode, 0);
}

// The Delete key over another figure while one is dragged: the dragged one
// stays where the mouse took it, the other goes, and the chart is free again.
TEST_F(TechLineGesturesTest, DeletingDuringADragFinishesTheDraggedFigure) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  const RECT plot = Plot(0);
  for (int y : {plot.top + 60, plot.top + 180}) {
    ClickWith(kHorizontal, POINT{plot.left + 100 + y, y});
  }
  ASSERT_EQ(chart->lineCount, 2u);
  const int upperY = chart->lines[0]->anchors[0].y, lowerY = chart->lines[1]->anchors[0].y;
  const TLine* dragged = chart->lines[1];
  // The lower line pulled onto the upper one, the button still down.
  const POINT grip{plot.left + 420, lowerY};
  MoveTo(grip);
  Press(grip);
  ASSERT_EQ(chart->lineMode, 2);
  MoveTo(POINT{grip.x, (upperY + lowerY) / 2});
  MoveTo(POINT{grip.x, upperY});
  Key(VK_DELETE);
  ASSERT_EQ(chart->lineCount, 1u);
  EXPECT_EQ(chart->lines[0], dragged) << "the figure under the mouse in list order goes";
  EXPECT_EQ(chart->lines[0]->state, 1);
  EXPECT_EQ(chart->lineMode, 0);
  EXPECT_LE(std::abs(chart->lines[0]->anchors[0].y - upperY), 2) << "it stays where it was dragged";
  Release(POINT{grip.x, upperY});
  EXPECT_EQ(chart->lines[0]->state, 1);
  EXPECT_LE(std::abs(chart->lines[0]->anchors[0].y - upperY), 2);
  EXPECT_EQ(StoredLines().size(), 1u);
}

// Without bars no straight-line figure is begun: nothing is drawn towards the
// window's corner, and with bars again the tool draws as usual.
TEST_F(TechLineGesturesTest, AChartWithoutBarsBeginsNoFigure) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  Key(VK_NEXT);  // an instrument without bars
  ASSERT_EQ(chart->timeCount, 0u);
  const RECT plot = Plot(0);
  const drive::WindowImage before = Composed();
  Pick(kSegment);
  Drag(POINT{plot.left + 100, plot.top + 80}, POINT{plot.left + 300, plot.top + 160});
  EXPECT_EQ(chart->lineCount, 0u);
  EXPECT_EQ(chart->lineMode, 0);
  EXPECT_EQ(FirstDifference(before, Shown()), "") << "no band on the window";
  EXPECT_EQ(frame->LineTool(), kSegment) << "the tool waits for a chart with bars";

  Key(VK_PRIOR);
  ASSERT_GT(chart->timeCount, 0u);
  EXPECT_EQ(chart->lineMode, 0);
  // Away from the last press, which would make this one a double click.
  Drag(POINT{plot.left + 160, plot.top + 120}, POINT{plot.left + 360, plot.top + 200});
  ASSERT_EQ(chart->lineCount, 1u);
  EXPECT_EQ(chart->lines[0]->state, 1);
  EXPECT_EQ(chart->lineMode, 0);
}

// A rectangle whose first corner came from the release has no second corner:
// repaints draw nothing of it. The next tool, or the same one picked again,
// does not finish it but starts its own figure.
TEST_F(TechLineGesturesTest, AnUnfinishedFigureIsNotDrawnAndTheNextToolDropsIt) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  const RECT plot = Plot(0);
  const POINT click{plot.left + 150, plot.top + 100};
  const struct Case {
    const char* name;
    std::vector<int> picks;  // after the rectangle was begun
    int tool;                // of the figure the click makes
  } cases[] = {
      {"raised, then the arrow", {kRectangle, kUpArrow}, kUpArrow},
      {"the arrow at once", {kUpArrow}, kUpArrow},
      {"raised and picked again", {kRectangle, kRectangle}, kRectangle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart->ReleaseLines();
    MoveTo(Away());
    const drive::WindowImage before = Repainted();
    Pick(kRectangle);
    Press(RightOfLastBar(plot.top + 60));
    Release(POINT{plot.left + 300, plot.top + 60});
    ASSERT_EQ(chart->lineCount, 1u);
    ASSERT_EQ(chart->lines[0]->anchors[0].state, 1);
    MoveTo(Away());
    EXPECT_EQ(FirstDifference(before, Repainted()), "") << "a repaint draws no band";
    Shot(Chart(), "gesture_unfinished_rectangle.png");

    for (int pick : c.picks) Pick(pick);
    Press(click);
    Release(click);
    ASSERT_EQ(chart->lineCount, 1u);
    const TLine& made = *chart->lines[0];
    EXPECT_EQ(made.toolCode, c.tool);
    EXPECT_EQ(made.state, 1);
    EXPECT_LE(std::abs(made.anchors[0].x - click.x), Pitch()) << "its first anchor at the click";
    if (frame->LineTool() >= 0) Pick(frame->LineTool());
  }
}

// A save keeps the records of this instrument and period that the chart did
// not load because none of its panes shows their indicator.
TEST_F(TechLineGesturesTest, ASaveKeepsTheLinesOfPanesTheChartDoesNotShow) {
  const auto record = [](const char* indicator, float value) {
    LINEREC r{};
    CopyField(r.indicator, sizeof r.indicator, indicator);
    r.period = 8;
    CopyField(r.market, sizeof r.market, "dce");
    CopyField(r.code, sizeof r.code, "a01");
    r.tool = kHorizontal;
    r.time[0] = MakePackTime(2026, 12, 1);
    r.value[0] = value;
    r.fontHeight = 15;
    CopyField(r.faceName, sizeof r.faceName, "Tahoma");
    return r;
  };
  const std::vector<BYTE> bytes = BuildLineFile({record("MACD", 0.5f), record("K", 3050.0f)});
  WriteBytes(kLineFile, bytes.data(), bytes.size());

  ASSERT_NE(OpenKLine(), nullptr);
  OpenPanes({"K", "VOL", "KDJ"});
  if (HasFatalFailure()) return;
  ASSERT_EQ(chart->lineCount, 1u);
  ShowPalette();
  const RECT plot = Plot(0);
  ClickWith(kHorizontal, POINT{plot.left + 100, plot.top + 60});
  std::vector<LINEREC> stored = StoredLines();
  EXPECT_EQ(CountFor(stored, "MACD"), 1) << "placed";
  EXPECT_EQ(CountFor(stored, "K"), 2);

  const POINT body{plot.left + 200, chart->lines[1]->anchors[0].y};
  MoveTo(body);
  Drag(body, POINT{body.x, body.y + 40});
  EXPECT_EQ(CountFor(StoredLines(), "MACD"), 1) << "moved";
  MoveTo(POINT{chart->lines[1]->anchors[0].x, chart->lines[1]->anchors[0].y});
  Key(VK_DELETE);
  ASSERT_EQ(chart->lineCount, 1u);
  stored = StoredLines();
  EXPECT_EQ(CountFor(stored, "MACD"), 1) << "deleted";
  EXPECT_EQ(CountFor(stored, "K"), 1);

  // A chart that shows MACD still finds its line.
  OpenPanes({"K", "VOL", "MACD"});
  if (HasFatalFailure()) return;

  ASSERT_EQ(chart->lineCount, 2u);
  int onMacd = 0;
  for (DWORD i = 0; i < chart->lineCount; ++i) onMacd += chart->lines[i]->context.pane == 2;
  EXPECT_EQ(onMacd, 1);
}

// A pane's indicator changed by any road of the user takes none of the old
// indicator's lines along: they stay in the file under their indicator and
// leave the screen, the pane shows the new indicator's own stored lines (and
// a line drawn there is stored under it), and the way back brings them again.
// A pane added shows its indicator's stored lines as well.
TEST_F(TechLineGesturesTest, APanesNewIndicatorShowsItsOwnLinesAndTheOldOnesStay) {
  LINEREC kdj{};
  CopyField(kdj.indicator, sizeof kdj.indicator, "KDJ");
  kdj.period = 8;
  CopyField(kdj.market, sizeof kdj.market, "dce");
  CopyField(kdj.code, sizeof kdj.code, "a01");
  kdj.tool = kHorizontal;
  kdj.time[0] = MakePackTime(2026, 12, 1);
  kdj.value[0] = 60.0f;
  kdj.fontHeight = 15;
  CopyField(kdj.faceName, sizeof kdj.faceName, "Tahoma");
  LINEREC amount = kdj;
  CopyField(amount.indicator, sizeof amount.indicator, "AMOUNT");
  amount.value[0] = 5000.0f;
  const std::vector<BYTE> bytes = BuildLineFile({kdj, amount});
  WriteBytes(kLineFile, bytes.data(), bytes.size());
  LoadHotKeys();
  PickerChoice partner;
  partner.instrument = STKPTR(kFutures, 0, 1);
  partner.spreadType = 1;
  gRunSelStockChoiceDlg = [&](TComponent*, int, int, PickerChoice& choice) {
    choice = partner;
    return true;
  };
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  const RECT macdPlot = Plot(2);
  Pick(kSegment);
  Drag(POINT{macdPlot.left + 60, macdPlot.top + 10}, POINT{macdPlot.left + 300, macdPlot.bottom - 10});
  const RECT kPlot = Plot(0);
  ClickWith(kHorizontal, POINT{kPlot.left + 100, kPlot.top + 60});
  const std::vector<float> macd = StoredValues("MACD"), k = StoredValues("K");
  ASSERT_EQ(macd.size(), 1u);
  ASSERT_EQ(k.size(), 1u);
  const auto clickIn = [&](const RECT& plot) {
    drive::Click(Chart(), plot.left + 20, (plot.top + plot.bottom) / 2);
    EXPECT_TRUE(drive::PumpUntilIdle());
  };

  const struct Road {
    const char* what;
    int pane;
    std::function<void()> change, back;
  } roads[] = {
      {"typed KDJ", 2, [&] { clickIn(macdPlot), TypeName("KDJ"); }, [&] { TypeName("MACD"); }},
      {"End, the next one", 2, [&] { drive::KeyPress(Chart(), VK_END); }, [&] { drive::KeyPress(Chart(), VK_HOME); }},
      {"Home, the previous one", 2, [&] { drive::KeyPress(Chart(), VK_HOME); },
       [&] { drive::KeyPress(Chart(), VK_END); }},
      {"typed BAR, a main indicator", 0, [&] { TypeName("BAR"); }, [&] { TypeName("K"); }},
      {"Ctrl+A, the spread", 0, [&] { drive::KeyPress(Chart(), 'A', drive::kControl); },
       [&] { drive::KeyPress(Chart(), VK_ESCAPE); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    const std::string before = PaneName(road.pane);
    const std::vector<float> old = StoredValues(before);
    ASSERT_EQ(ShownValues(road.pane), old);
    road.change();
    ASSERT_TRUE(UntilPaneLeaves(road.pane, before));
    const std::string now = PaneName(road.pane);
    EXPECT_EQ(StoredValues(before), old) << "the lines of " << before << " stay in the file";
    EXPECT_EQ(ShownValues(road.pane), StoredValues(now)) << now << " shows its own lines";
    if (road.pane == 2 && before == "MACD" && now == "KDJ") {
      // A line drawn on KDJ is KDJ's, and MACD's stays as it was.
      Pick(kHorizontal);
      Press(POINT{macdPlot.left + 150, macdPlot.top + 30});
      Release(POINT{macdPlot.left + 150, macdPlot.top + 30});
      EXPECT_EQ(StoredValues("KDJ").size(), 2u);
      EXPECT_EQ(ShownValues(2), StoredValues("KDJ"));
      EXPECT_EQ(StoredValues("MACD"), macd);
    }
    road.back();
    ASSERT_TRUE(UntilPaneLeaves(road.pane, now));
    EXPECT_EQ(PaneName(road.pane), before);
    EXPECT_EQ(ShownValues(road.pane), old) << "the way back brings them again";
  }
  EXPECT_EQ(StoredValues("MACD"), macd);
  EXPECT_EQ(StoredValues("K"), k);
  EXPECT_EQ(StoredValues("KDJ").size(), 2u);
  EXPECT_TRUE(boxes.empty());
  gRunSelStockChoiceDlg = nullptr;

  // A chart opened on KDJ finds KDJ's lines there, and one on MACD MACD's.
  OpenPanes({"K", "VOL", "KDJ"});
  if (HasFatalFailure()) return;
  EXPECT_EQ(ShownValues(2), StoredValues("KDJ"));
  OpenPanes({"K", "VOL", "MACD"});
  if (HasFatalFailure()) return;
  EXPECT_EQ(ShownValues(2), macd);
  EXPECT_EQ(ShownValues(0), k);
  // A pane added by the pane combination shows its indicator's lines at once.
  chart->N10->Click();
  EXPECT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(PaneName(3), "AMOUNT");
  EXPECT_EQ(ShownValues(3), std::vector<float>{5000.0f});
  EXPECT_EQ(ShownValues(2), macd);
}

// A two-point line whose left end the zoom took out of the window: grabbed by
// its body and released in place it keeps its times and values exactly (the
// hidden end does not land on the window's first slot).
TEST_F(TechLineGesturesTest, AFigurePressedInPlaceKeepsAnEndOutOfTheWindow) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  const RECT plot = Plot(0);
  Pick(1);
  Drag(POINT{plot.right - 300, plot.bottom - 60}, POINT{plot.right - 40, plot.top + 60});
  ASSERT_EQ(chart->lineCount, 1u);
  TLine& line = *chart->lines[0];
  for (int i = 0; i < 12 && line.anchors[0].x >= plot.left; ++i) {
    Key(VK_UP);
    chart->Refresh(true);
  }
  ASSERT_LT(line.anchors[0].x, plot.left) << "the zoom took the left end out";
  ASSERT_GE(line.anchors[1].x, plot.left);
  const LINEPOINT was[2] = {line.anchors[0], line.anchors[1]};

  const POINT body = BodyOf(line);
  MoveTo(body);
  Press(body);
  Release(body);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(line.anchors[i].time, was[i].time) << "anchor " << i << ", pressed in place";
    EXPECT_EQ(line.anchors[i].value, was[i].value) << "anchor " << i << ", pressed in place";
  }
  EXPECT_EQ(StoredLines().at(0).value[0], was[0].value);
}

// A figure wider than the plot, one end out of it, dragged up and down by its
// body: the pointer is kept where the figure can go, never thrown sideways.
TEST_F(TechLineGesturesTest, AFigureWiderThanThePlotDragsWithoutThrowingThePointer) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  const RECT plot = Plot(0);
  Pick(kSegment);
  Drag(POINT{plot.left + 20, plot.bottom - 60}, POINT{plot.right - 60, plot.top + 60});
  ASSERT_EQ(chart->lineCount, 1u);
  TLine& line = *chart->lines[0];
  for (int i = 0; i < 12 && line.anchors[1].x - line.anchors[0].x <= plot.right - plot.left; ++i) {
    Key(VK_UP);
    chart->Refresh(true);
  }
  ASSERT_GT(line.anchors[1].x - line.anchors[0].x, plot.right - plot.left) << "the zoom made the figure wider than the plot";
  const POINT body = BodyOf(line);
  MoveTo(body);
  Press(body);
  for (int dy : {4, 8, 4, 0}) {
    MoveTo(POINT{body.x, body.y + dy});
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(Chart(), &at);
    EXPECT_EQ(at.x, body.x) << "moved down by " << dy;
  }
  Release(body);
}

// Curves and the regression band whose first end the zoom took out of the
// plot: nothing of them is drawn over the value axis beside the plot.
TEST_F(TechLineGesturesTest, AFigureWithAnEndLeftOfThePlotLeavesTheValueAxisAlone) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  for (int tool : {4, 7, 13}) {
    chart->SetZoomLevel(16);
    EXPECT_TRUE(drive::PumpUntilIdle());
    const RECT plot = Plot(0);
    const int mid = (plot.top + plot.bottom) / 2;
    Pick(tool);
    // Each press elsewhere: two in one place would make a double click.
    const int x = plot.left + 150 + 4 * tool;
    Drag(POINT{x, mid}, POINT{x + 60, mid + 40});
    ASSERT_EQ(chart->lineCount, 1u) << tool;
    for (int i = 0; i < 12 && chart->lines[0]->anchors[0].x >= plot.left; ++i) Key(VK_UP);
    chart->Refresh(true);
    ASSERT_LT(chart->lines[0]->anchors[0].x, plot.left) << tool;
    const drive::WindowImage with = Shown();
    chart->RemoveLine(0);
    const drive::WindowImage without = Composed();
    int changed = 0;
    for (int y = plot.top; y < plot.bottom; ++y)
      for (int x = chart->paneRect[0].left; x < plot.left; ++x) changed += with.Pixel(x, y) != without.Pixel(x, y);
    EXPECT_EQ(changed, 0) << "tool " << tool;
  }
}

}  // namespace
}  // namespace kxtest
