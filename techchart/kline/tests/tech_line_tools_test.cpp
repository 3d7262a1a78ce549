// Every drawing tool as a user takes it: picked from the frame's menu and on
// the palette, drawn with the mouse on the chart's price pane (the text tool's
// dialog typed into and confirmed), seen on the plot, and found at its anchors
// by a chart opened again over the same user folder.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "feed/login/tests/login_test_support.h"
#include "platform/testing/input/longest_names.h"
#include "platform/vcl/vcl.h"
#include "shell/menus/line_tool_menu.h"
#include "shell/page/tree.h"
#include "techchart/dialogs/text_line_dlg.h"
#include "techchart/kline/tests/tech_lines_fixture.h"
#include "techchart/lines/line.h"
#include "techchart/tools/line_tool_box.h"

namespace kxtest {
namespace {

constexpr char kTyped[] = "支撑位";
constexpr int kRectangleTool = 8;  // "矩形"

// While armed, answers each text dialog that comes up: types `typed` and
// presses OK. A dialog still up after the watchdog is ended, so a broken
// test fails rather than hangs.
class TextDialogAnswer {
 public:
  explicit TextDialogAnswer(std::string typed = kTyped) : typed_(std::move(typed)) {
    Current() = this;
    start_ = GetTickCount();
    timer_ = SetTimer(nullptr, 0, logintest::kStepMs, Tick);
  }
  ~TextDialogAnswer() {
    KillTimer(nullptr, timer_);
    Current() = nullptr;
  }
  int dialogs = 0;

 private:
  static TextDialogAnswer*& Current() {
    static TextDialogAnswer* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    TextDialogAnswer* self = Current();
    auto* dialog = logintest::Top<TTextLineDlg>();
    if (!self || !dialog || self->busy_) return;
    if (GetTickCount() - self->start_ > logintest::kWatchdogMs) {
      dialog->ModalResult = mrAbort;
      return;
    }
    self->busy_ = true;
    ++self->dialogs;
    logintest::TypeInto(dialog->Edit1, self->typed_.c_str());
    logintest::ClickOn(dialog->Button1);
    self->busy_ = false;
  }
  std::string typed_;
  UINT_PTR timer_ = 0;
  DWORD start_ = 0;
  bool busy_ = false;
};

class TechLineToolsTest : public TechLinesFixture {
 protected:
  TMenuItem* MenuTool(int code) const {
    TMenuItem* menu = frame->MenuItem("MenuItem128");
    for (int i = 0; menu && i < menu->Count(); ++i)
      if (menu->Items(i)->Tag == code) return menu->Items(i);
    return nullptr;
  }
  // The palette's button of `code` clicked with the mouse.
  void ClickPalette(int code) {
    const TSpeedButton* button = LineTools()->Button(code);
    ASSERT_NE(button, nullptr);
    drive::Click(LineTools()->Form()->Handle(), button->Left() + 12, button->Top() + 12);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  // The chart as painted now.
  drive::WindowImage Painted() {
    chart->Invalidate();
    EXPECT_TRUE(drive::PumpUntilPainted(chart->Handle()));
    return drive::GrabWindow(chart->Handle());
  }
  static int Differences(const drive::WindowImage& a, const drive::WindowImage& b, const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
    return n;
  }
};

TEST_F(TechLineToolsTest, EveryToolIsPickedDrawnSeenAndFoundAgainAfterReopening) {
  ASSERT_NE(OpenKLine(), nullptr);
  const int tools[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25, 26, 27, 29};
  for (const int code : tools) {
    SCOPED_TRACE(testing::Message() << "tool " << code);
    // From "画线工具": the palette comes up with the tool's button down and the item checked.
    TMenuItem* item = MenuTool(code);
    ASSERT_NE(item, nullptr);
    item->Click();
    EXPECT_TRUE(drive::PumpUntilIdle());
    ASSERT_TRUE(LineTools()->Made());
    EXPECT_TRUE(LineTools()->Panel()->Visible());
    EXPECT_EQ(frame->LineTool(), code);
    EXPECT_TRUE(LineTools()->ToolDown(code));
    frame->MenuItem("MenuItem128")->Click();
    EXPECT_TRUE(item->Checked());
    // On the palette (which leaves out "复杂百分比"): the button rises with a
    // click and the next takes the tool again.
    const TSpeedButton* button = LineTools()->Button(code);
    ASSERT_NE(button, nullptr);
    if (button->Left() < LineTools()->Form()->Width()) {
      ClickPalette(code);
      EXPECT_EQ(frame->LineTool(), -1);
      ClickPalette(code);
      EXPECT_EQ(frame->LineTool(), code);
    } else {
      EXPECT_EQ(code, 29);
    }

    const drive::WindowImage before = Painted();
    const RECT plot = Plot(0);
    const POINT a{plot.left + 80, plot.top + 60}, b{plot.left + 300, plot.top + 160};
    {
      TextDialogAnswer answer;
      if (LineToolAnchors(code) == 2) {
        drive::MouseDown(chart->Handle(), a.x, a.y);
        EXPECT_TRUE(drive::PumpUntilIdle());
        drive::MouseMove(chart->Handle(), (a.x + b.x) / 2, (a.y + b.y) / 2);
        drive::MouseMove(chart->Handle(), b.x, b.y);
        drive::MouseUp(chart->Handle(), b.x, b.y);
      } else {
        // A quick click: the release waits in the queue while the press opens the text dialog.
        drive::MouseDown(chart->Handle(), a.x, a.y);
        drive::MouseUp(chart->Handle(), a.x, a.y);
      }
      EXPECT_TRUE(drive::PumpUntilIdle());
      EXPECT_EQ(answer.dialogs, code == kToolText ? 1 : 0);
    }
    ASSERT_EQ(chart->lineCount, 1u);
    const TLine& drawn = *chart->lines[0];
    EXPECT_EQ(drawn.toolCode, code);
    EXPECT_EQ(drawn.state, 1);
    EXPECT_EQ(frame->LineTool(), -1) << "the tool is released after the figure";
    if (code == kToolText) EXPECT_STREQ(drawn.text, kTyped);
    EXPECT_GT(Differences(before, Painted(), plot), 0);
    const LINEPOINT placed[2] = {drawn.anchors[0], drawn.anchors[1]};

    ASSERT_NE(GetFileAttributesA("..\\cfg\\user\\linerec.dat"), INVALID_FILE_ATTRIBUTES);
    ASSERT_NE(OpenKLine(), nullptr);
    Painted();
    ASSERT_EQ(chart->lineCount, 1u);
    const TLine& found = *chart->lines[0];
    EXPECT_EQ(found.toolCode, code);
    EXPECT_EQ(found.context.pane, 0);
    if (code == kToolText) EXPECT_STREQ(found.text, kTyped);
    for (int i = 0; i < LineToolAnchors(code); ++i) {
      EXPECT_EQ(found.anchors[i].time, placed[i].time) << i;
      EXPECT_EQ(found.anchors[i].value, placed[i].value) << i;
      EXPECT_EQ(found.anchors[i].x, placed[i].x) << i;
      EXPECT_EQ(found.anchors[i].y, placed[i].y) << i;
    }
    EXPECT_NE(chart->lines[0]->HitTest(POINT{found.anchors[0].x, found.anchors[0].y}), -1);
    if (code == kToolText) Shot(chart->Handle(), "kline_text_tool.png");
    chart->DeleteAllLines();
  }
}

// The palette's buttons show the frame's tool and the active chart's table,
// whichever way they changed: "全部删除" from the palette or from the menu
// leaves no tool chosen and no tool button down, and "螺历" shows the table
// of whichever K-line chart is active.
TEST_F(TechLineToolsTest, ThePaletteShowsTheToolThatDraws) {
  ASSERT_NE(OpenKLine(), nullptr);
  TTechForm* first = chart;
  const RECT plot = Plot(0);
  // A drag on the price pane, as the hand makes it: the figures drawn.
  const auto drag = [&] {
    const DWORD before = chart->lineCount;
    drive::MouseDown(chart->Handle(), plot.left + 80, plot.top + 60);
    EXPECT_TRUE(drive::PumpUntilIdle());
    drive::MouseMove(chart->Handle(), plot.left + 200, plot.top + 110);
    drive::MouseMove(chart->Handle(), plot.left + 300, plot.top + 160);
    drive::MouseUp(chart->Handle(), plot.left + 300, plot.top + 160);
    EXPECT_TRUE(drive::PumpUntilIdle());
    return static_cast<int>(chart->lineCount - before);
  };
  const auto pressed = [] {
    std::vector<int> down;
    for (int code = 1; code <= kLineToolCount; ++code)
      if (code != kSpiralCalendarTool && LineTools()->ToolDown(code)) down.push_back(code);
    return down;
  };
  struct Step {
    const char* what;
    bool fromMenu;
    int code;
    int tool;  // the frame's tool after the step
  };
  const Step steps[] = {
      {"矩形 from the menu", true, kRectangleTool, kRectangleTool},
      {"全部删除 on the palette", false, kDeleteAllLinesTool, -1},
      {"矩形 on the palette", false, kRectangleTool, kRectangleTool},
      {"全部删除 from the menu", true, kDeleteAllLinesTool, -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    answers.clear();
    if (step.code == kDeleteAllLinesTool) answers = {IDNO};
    if (step.fromMenu) {
      TMenuItem* item = MenuTool(step.code);
      ASSERT_NE(item, nullptr);
      item->Click();
      EXPECT_TRUE(drive::PumpUntilIdle());
    } else {
      ClickPalette(step.code);
    }
    EXPECT_EQ(frame->LineTool(), step.tool);
    EXPECT_EQ(pressed(), step.tool > 0 ? std::vector<int>{step.tool} : std::vector<int>{})
        << "the buttons down are the frame's tool";
  }
  EXPECT_EQ(drag(), 0) << "no tool down, none drawn";
  ClickPalette(kRectangleTool);
  EXPECT_EQ(drag(), 1) << "one press takes the tool again";
  EXPECT_EQ(pressed(), std::vector<int>{}) << "the tool is released after the figure";

  // 螺历 on the first chart; a second K-line chart beside it shows no table.
  ClickPalette(kSpiralCalendarTool);
  ASSERT_TRUE(first->projectionShown);
  EXPECT_TRUE(LineTools()->ToolDown(kSpiralCalendarTool));
  TMultiViewMain* page = frame->Page();
  page->SplitView(first, kSplitRight);
  ASSERT_EQ(page->Views().size(), 2u);
  TMultiViewChild* blank = page->Views()[0] == first ? page->Views()[1] : page->Views()[0];
  auto* second = dynamic_cast<TTechForm*>(page->ReplaceView(*blank->Cell(), DayChartRecord(), true));
  ASSERT_NE(second, nullptr);
  page->LayoutAll();
  EXPECT_TRUE(drive::PumpUntil([&] { return second->Loaded; }, kLinesBoundMs));
  for (TTechForm* shown : {second, first, second}) {
    drive::Click(shown->Handle(), shown->ClientWidth() / 2, shown->ClientHeight() / 2);
    EXPECT_TRUE(drive::PumpUntilIdle());
    ASSERT_EQ(page->ActiveView(), shown);
    EXPECT_EQ(LineTools()->ToolDown(kSpiralCalendarTool), shown->projectionShown)
        << (shown == first ? "the first chart" : "the second chart");
  }
  // The next press shows the second chart's table, as the button says it will.
  ClickPalette(kSpiralCalendarTool);
  EXPECT_TRUE(second->projectionShown);
  EXPECT_TRUE(LineTools()->ToolDown(kSpiralCalendarTool));
}

// The longest texts the text dialog takes, typed past its end: the text
// figure holds them whole, draws them on the plot, and a chart opened again
// over the same user folder draws them whole from its file.
TEST_F(TechLineToolsTest, TheLongestTextsTheDialogTakesAreDrawnWholeAndKept) {
  ASSERT_NE(OpenKLine(), nullptr);
  for (const auto& name : drive::LongestNames(kTextDialogTextSize - 1)) {
    TMenuItem* item = MenuTool(kToolText);
    ASSERT_NE(item, nullptr);
    item->Click();
    EXPECT_TRUE(drive::PumpUntilIdle());
    const drive::WindowImage before = Painted();
    const RECT plot = Plot(0);
    {
      TextDialogAnswer answer(name.typed);
      drive::MouseDown(chart->Handle(), plot.left + 20, plot.top + 40);
      drive::MouseUp(chart->Handle(), plot.left + 20, plot.top + 40);
      EXPECT_TRUE(drive::PumpUntilIdle());
      EXPECT_EQ(answer.dialogs, 1);
    }
    ASSERT_EQ(chart->lineCount, 1u);
    EXPECT_EQ(std::string(chart->lines[0]->text), name.kept);
    EXPECT_GT(Differences(before, Painted(), plot), 0);

    ASSERT_NE(OpenKLine(), nullptr);
    Painted();
    ASSERT_EQ(chart->lineCount, 1u);
    EXPECT_EQ(std::string(chart->lines[0]->text), name.kept);
    chart->DeleteAllLines();
  }
}

}  // namespace
}  // namespace kxtest
