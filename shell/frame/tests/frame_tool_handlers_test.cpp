// The frame's tools, help, alarm, quote-cycling and chart items, used as the
// user uses them: outside programs that cannot start, the interval typed into
// the real dialog, the alarm question, the chart commands reaching a chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "formula/store/index_manager.h"
#include "formula/dialogs/input_text_dlg.h"
#include "formula/dialogs/tests/modal_steps.h"
#include "platform/testing/input/driver.h"
#include "platform/win/shell/shell.h"
#include "shell/frame/connection/links.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/tests/connected_frame.h"
#include "shell/page/multi_view_main.h"
#include "shell/entry/outside_programs.h"
#include "shell/frame/handlers/quote_cycling.h"
#include "shell/menus/line_tool_menu.h"
#include "shell/dialogs/tests/shell_dialog_fixture.h"
#include "shell/entry/user_files.h"
#include "shell/view/command.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"

namespace {

using namespace shelltest;

constexpr int kBoundMs = 20000;

struct AlarmCalls {
  int list = 0, triggered = 0;
};
AlarmCalls gAlarmCalls;

// Neither override calls its base, so a click leaves just a count behind. The counts live outside
// the object because the frame owns and deletes the engine.
class WatchedAlarm : public TAlarm {
 public:
  void ShowAlarmList() override { ++gAlarmCalls.list; }
  void ShowTriggered() override { ++gAlarmCalls.triggered; }
};

// A view of some kind that records the frame's view commands.
class RecordingView : public TMultiViewChild, public ViewCommandTarget {
 public:
  RecordingView(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history)
      : TMultiViewChild(page, cellData, history) {
    if (record) Attr = record->attr;
  }
  // Keeps commands in order of arrival with their arguments, and answers 1 to whatever it is sent.
  int RunViewCommand(int command, LPARAM arg) override {
    commands.push_back({command, arg});
    return 1;
  }
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history) {
    return new RecordingView(page, record, cellData, history);
  }
  std::vector<std::pair<int, LPARAM>> commands;
};

// A K-line stand-in that answers the "分析" menu's state query with `state`.
class StatefulChart : public RecordingView {
 public:
  using RecordingView::RecordingView;
  // The state query carries the address of the caller's ChartMenuState in its argument. It is
  // filled in and not recorded, so opening a menu leaves no trace among the recorded commands.
  int RunViewCommand(int command, LPARAM arg) override {
    if (command != kCmdChartMenuState) return RecordingView::RunViewCommand(command, arg);
    *reinterpret_cast<ChartMenuState*>(arg) = state;
    return 1;
  }
  // Needed beside the inherited Make, which would build a plain RecordingView that does not fill
  // in the state.
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history) {
    return new StatefulChart(page, record, cellData, history);
  }
  // Static because the page builds the chart through Make; a test can set the answer without
  // holding the view.
  static ChartMenuState state;
};
ChartMenuState StatefulChart::state;

class FrameToolHandlersTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DialogTest::SetUp());
    kxtest::InstallSystemStore();
    // The responder captures the fixture, so TearDown must replace it before the fixture goes
    // away. With openerStarts false, its default, each address is recorded and then reported as
    // not started.
    platform::SetShellOpenResponder([this](const std::string& target) {
      opened.push_back(target);
      return openerStarts;
    });
    kxtest::OpenConnectedFrame(frame, kBoundMs, false);
    delete gAlarm;  // the frame deletes the engine at its end
    // Put in after the frame is open, in place of the engine that exists by then; the frame takes
    // over deleting this one.
    gAlarm = new WatchedAlarm;
    gAlarmCalls = {};
    // Boxes shown while the frame opened are dropped, so tests count from none.
    boxes.clear();
  }
  void TearDown() override {
    RegisterViewKind(VIEW_KIND_KLINE, nullptr);
    RegisterViewKind(VIEW_KIND_REPORT, nullptr);
    gOpenOnlineSupport = nullptr;
    // The frame closes while the opener responder is still in place, and before the base fixture
    // is torn down.
    kxtest::CloseConnectedFrame(frame);
    platform::SetShellOpenResponder({});
    DialogTest::TearDown();
  }
  // Looks for a menu item first and then for a tool button, so one table can mix both. An unknown
  // name fails the test; otherwise a row expecting no effect would pass without a click.
  void Click(const char* name) {
    if (TMenuItem* item = frame->MenuItem(name))
      item->Click();
    else if (TToolButton* button = frame->ToolButton(name))
      button->Click();
    else
      ADD_FAILURE() << "no item " << name;
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  // The active view replaced by a recording view of that kind.
  RecordingView* ShowRecordingView(int kind) {
    // The maker has to be registered before ReplaceView, which builds the new view through it.
    // Registering again replaces the maker for this kind until TearDown clears it.
    RegisterViewKind(kind, RecordingView::Make);
    ViewRecord record;
    SetViewAttrDefaults(kind, &record.attr);
    TMultiViewChild* active = frame->Page()->ActiveView();
    // The cast gives null if the page built some other kind of view, so callers that use the
    // pointer assert on it first.
    auto* view = dynamic_cast<RecordingView*>(frame->Page()->ReplaceView(*active->Cell(), record, true));
    EXPECT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(frame->Page()->ActiveView(), view);
    return view;
  }

  TMFrame* frame = nullptr;
  std::vector<std::string> opened;
  bool openerStarts = false;
};

TEST_F(FrameToolHandlersTest, AProgramThatCannotStartIsReported) {
  // A help file is named so that its item gets as far as trying to start it; with the setting
  // empty, a different message appears.
  EXPECT_TRUE(WritePrivateProfileStringA("AppTitle", "Help", "..\\cfg\\help.chm", "..\\cfg\\setting.ini"));
  struct Case {
    const char* item;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {"N24", "无法启动更新程序，升级失败。  ", "提示"},
      {"N21", "无法启动计算器。   ", "错误"},
      {"N67", "启动配置程序失败。  ", "错误"},
      {"N300", "无法打开用户配置文件所在的目录。  ", "错误"},
      {"MenuItem167", "无法打开帮助。  ", "错误"},
      {"N66", "无法启动浏览器。  ", "错误"},
      {"F1", "无法启动邮件编辑程序。  ", "错误"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    Click(c.item);
    ASSERT_EQ(boxes.size(), 1u) << c.item;
    EXPECT_EQ(boxes[0].text, c.text) << c.item;
    EXPECT_EQ(boxes[0].caption, c.caption) << c.item;
    EXPECT_TRUE(boxes[0].type & MB_ICONERROR) << c.item;
  }
  // Seven items fail, but three of them go through the opener. The updater, calculator,
  // configuration program and help file are started another way.
  EXPECT_EQ(opened.size(), 3u) << "the folder, the page and the mail went to the opener";
}

TEST_F(FrameToolHandlersTest, HelpWithoutAFileSaysSoAndAddressesReachTheOpener) {
  // An empty setting ends in the "not found" message and nothing is handed to the opener.
  EXPECT_TRUE(WritePrivateProfileStringA("AppTitle", "Help", "", "..\\cfg\\setting.ini"));
  Click("MenuItem167");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "找不到帮助文件!");
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_TRUE(opened.empty());

  boxes.clear();
  openerStarts = true;
  Click("N66");
  Click("F1");
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[0].find("/faqlist.asp?col="), std::string::npos) << opened[0];
  EXPECT_EQ(opened[1], kSupportMail);
}

// Blank text, with or without spaces, takes the fallback of 15, and both 0 and 3600 are inside the
// range. 4294967326 is 2^32 + 30, which would pass as 30 if it wrapped to 32 bits. Signs and
// trailing letters are refused, while spaces around a number are not.
TEST(PageTimeText, OnlyZeroToAnHourIsTaken) {
  struct Case {
    const char* text;
    bool taken;
    int pageTime;
  };
  const Case cases[] = {
      {"30", true, 30},     {" 45 ", true, 45}, {"", true, 15},     {"  ", true, 15},  {"0", true, 0},
      {"3600", true, 3600}, {"3601", false, 7}, {"99999", false, 7}, {"-5", false, 7}, {"abc", false, 7},
      {"12a", false, 7},    {"+3", false, 7},   {"4294967326", false, 7},
  };
  for (const Case& c : cases) {
    // Starts at 7, a value no accepted row yields, so a refused text must be seen to leave it
    // untouched.
    int pageTime = 7;
    EXPECT_EQ(ReadPageTime(c.text, 15, pageTime), c.taken) << '"' << c.text << '"';
    EXPECT_EQ(pageTime, c.pageTime) << '"' << c.text << '"';
  }
  int pageTime = 7;
  // The range applies to the fallback too: blank text selects -3, which is then refused.
  EXPECT_FALSE(ReadPageTime("", -3, pageTime)) << "a bad value kept from the file is not taken either";
}

TEST_F(FrameToolHandlersTest, QuoteCyclingTakesTheTypedIntervalOrRefusesIt) {
  struct Step {
    const char* text;
    bool start;  // "开始循环", else "停止循环"
    bool refused;
    bool cycling;
    int pageTime;
  };
  // The steps share one frame, so each starts from what the last one left. Blank text keeps the
  // current 30, refused text changes neither interval nor cycling, and 0 is accepted but switches
  // cycling off. In the last step the stop button ignores the typed 60, so 45 stays.
  const Step steps[] = {
      {"30", true, false, true, 30},    {"", true, false, true, 30},      {"abc", true, true, true, 30},
      {"-5", true, true, true, 30},     {"99999", true, true, true, 30},  {"0", true, false, false, 0},
      {"45", true, false, true, 45},    {"60", false, false, false, 45},
  };
  std::string shownText = "?";
  for (const Step& s : steps) {
    boxes.clear();
    TInputTextDlg* seen = nullptr;
    kxtest::ModalSteps script({[&] {
      auto* dialog = kxtest::Top<TInputTextDlg>();
      // False means the dialog is not on top yet, so the step has not been done.
      if (!dialog) return false;
      seen = dialog;
      shownText = dialog->Edit1->Text().c_str();
      const int centre = dialog->ClientWidth() / 2;
      EXPECT_EQ(std::string(dialog->Caption().c_str()), "循环报价时间设定");
      EXPECT_EQ(std::string(dialog->Button1->Caption().c_str()), "开始循环");
      EXPECT_EQ(std::string(dialog->Button2->Caption().c_str()), "停止循环");
      // The two buttons sit on either side of the centre with a gap of 4 pixels.
      EXPECT_EQ(dialog->Button1->Left() + dialog->Button1->Width(), centre - 2);
      EXPECT_EQ(dialog->Button2->Left(), centre + 2);
      if (s.text[0])
        TypeInto(dialog->Edit1, s.text);
      else
        dialog->Edit1->SetText("");
      ClickOn(s.start ? dialog->Button1 : dialog->Button2);
      return true;
    }});
    // The click does not return while the dialog is modal, so it runs inside the script that
    // answers the dialog.
    script.Run([&] {
      frame->MenuItem("N55")->Click();
      return 0;
    });
    EXPECT_TRUE(drive::PumpUntilIdle());
    ASSERT_NE(seen, nullptr) << s.text;
    EXPECT_EQ(boxes.size(), s.refused ? 1u : 0u) << s.text;
    if (s.refused && !boxes.empty()) EXPECT_EQ(boxes[0].text, kPageTimeRangeText);
    EXPECT_EQ(frame->MenuItem("N55")->Checked(), s.cycling) << s.text;
    EXPECT_EQ(frame->Links().Beat().Intervals().page, s.pageTime) << s.text;
    // The menu check, the running interval and the saved setting must agree after each step. The
    // default of -1 tells a missing entry from a saved 0.
    EXPECT_EQ(GetPrivateProfileIntA("Parameter", "PageTime", -1, kProgramSettingIni), s.pageTime) << s.text;
  }
  EXPECT_EQ(shownText, "45") << "the edit starts with the current interval";
}

TEST_F(FrameToolHandlersTest, AlarmWindowsOfferToSwitchAlarmsOnFirst) {
  struct Case {
    const char* item;  // null: command 81
    bool on;           // "预警开关(&O)" before
    int answer;
    bool asked, onAfter;
    AlarmCalls calls;
  };
  // The question comes just when alarms are off, and the answer decides only whether they are
  // switched on: after a "no" the window is still asked for, as the call counts of the second and
  // last rows show.
  const Case cases[] = {
      {"S1", true, IDYES, false, true, {1, 0}},
      {"S1", false, IDNO, true, false, {1, 0}},
      {nullptr, false, IDYES, true, true, {1, 0}},
      {"L1", false, IDYES, true, true, {0, 1}},
      {"ToolButton19", false, IDNO, true, false, {0, 1}},
  };
  TMenuItem* alarms = frame->MenuItem("O1");
  EXPECT_TRUE(alarms->Checked()) << "alarms start on";
  Click("O1");
  EXPECT_FALSE(alarms->Checked());
  for (const Case& c : cases) {
    const char* name = c.item ? c.item : "81";
    // Sets the starting state directly, since a click on the item would toggle whatever the
    // previous row left.
    alarms->SetChecked(c.on);
    boxes.clear();
    answers = {c.answer};
    gAlarmCalls = {};
    if (c.item)
      Click(c.item);
    else
      frame->ExecuteCommand(81);
    ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u) << name;
    if (c.asked) {
      EXPECT_EQ(boxes[0].text, "预警功能已禁用。要启用吗?  ") << name;
      EXPECT_EQ(boxes[0].caption, "确认") << name;
      EXPECT_EQ(boxes[0].type & MB_YESNO, static_cast<UINT>(MB_YESNO)) << name;
    }
    EXPECT_EQ(alarms->Checked(), c.onAfter) << name;
    EXPECT_EQ(gAlarmCalls.list, c.calls.list) << name;
    EXPECT_EQ(gAlarmCalls.triggered, c.calls.triggered) << name;
  }
}

TEST_F(FrameToolHandlersTest, ChartItemsReachOnlyTheirKindOfView) {
  struct Case {
    const char* item;
    int command;
    LPARAM arg;
  };
  // Items that share a command differ in the argument: the value axis items send 0, 1 and 2, as do
  // the three adjustment items. Comparing the whole pair catches two items being swapped.
  const Case kLineCases[] = {
      {"N22", kCmdReloadData, 0},       {"ToolButton9", kCmdReloadData, 0},  {"ToolButton22", kCmdInfoWindow, 0},
      {"R1", kCmdOverlayAxis, 0},       {"R2", kCmdOverlayAxis, 1},          {"V1", kCmdValueAxis, 0},
      {"P1", kCmdValueAxis, 1},         {"L2", kCmdValueAxis, 2},            {"S2", kCmdReverseSubChart, 0},
      {"MenuItem127", kCmdIndicatorParams, 0}, {"R3", kCmdReferenceLine, 0}, {"N41", kCmdSetAdjustment, 0},
      {"N42", kCmdSetAdjustment, 1},    {"N43", kCmdSetAdjustment, 2},
  };
  RecordingView* chart = ShowRecordingView(VIEW_KIND_KLINE);
  ASSERT_NE(chart, nullptr);
  for (const Case& c : kLineCases) {
    chart->commands.clear();
    Click(c.item);
    ASSERT_EQ(chart->commands.size(), 1u) << c.item;
    EXPECT_EQ(chart->commands[0], std::make_pair(c.command, c.arg)) << c.item;
  }
  chart->commands.clear();
  Click("MenuItem145");
  EXPECT_TRUE(chart->commands.empty()) << "the column editor is a quote list's";

  RecordingView* list = ShowRecordingView(VIEW_KIND_REPORT);
  ASSERT_NE(list, nullptr);
  // The same clicks are repeated on a quote list; its record must still be empty after the whole
  // table.
  for (const Case& c : kLineCases) Click(c.item);
  EXPECT_TRUE(list->commands.empty()) << "chart commands leave a quote list alone";
  Click("MenuItem145");
  ASSERT_EQ(list->commands.size(), 1u);
  EXPECT_EQ(list->commands[0].first, kCmdColumnEditor);
}

// A drawing-tool box that shows the frame's tool and the active recording
// view's last table switch, as the palette does.
class RecordingToolBox : public LineToolBox {
 public:
  // Once shown, the box counts as made for good, so hiding it later keeps its button state
  // available.
  void SetShown(bool shown) override {
    made = made || shown;
    this->shown = shown;
    ShowState();
  }
  void ShowState() override {
    // Rebuilt from nothing on each call, so the button of a tool no longer chosen comes up by
    // itself.
    down.clear();
    if (!made || !gMainFrame) return;
    down.insert(gMainFrame->LineTool());
    auto* view = gMainFrame->Page() ? dynamic_cast<RecordingView*>(gMainFrame->Page()->ActiveView()) : nullptr;
    if (!view) return;
    // Searched from the newest command back, because the last switch decides: on followed by off
    // leaves the button up.
    for (auto it = view->commands.rbegin(); it != view->commands.rend(); ++it)
      if (it->first == kCmdSpiralCalendar) {
        if (it->second) down.insert(kSpiralCalendarTool);
        break;
      }
  }
  bool Made() const override { return made; }
  bool ToolDown(int code) const override { return down.count(code) != 0; }
  bool made = false, shown = false;
  std::set<int> down;
};

TEST_F(FrameToolHandlersTest, TheDrawingToolItemsCarryTheirToolsToTheChartAndTheBox) {
  RecordingToolBox box;
  gLineToolBox = &box;
  TMenuItem* tools = frame->MenuItem("MenuItem128");
  ASSERT_EQ(tools->Count(), kLineToolCount);
  // Tags count from 1 and positions from 0, so the item at position 7 selects tool 8 and the one
  // at 28 selects tool 29.
  for (int i = 0; i < tools->Count(); ++i) {
    EXPECT_EQ(tools->Items(i)->Tag, i + 1);
    EXPECT_EQ(tools->Items(i)->Caption(), AnsiString(DrawingToolCaption(i + 1)));
  }
  EXPECT_EQ(tools->Items(7)->Caption(), AnsiString("矩形"));
  EXPECT_EQ(tools->Items(28)->Caption(), AnsiString("复杂百分比"));

  RecordingView* chart = ShowRecordingView(VIEW_KIND_KLINE);
  ASSERT_NE(chart, nullptr);
  tools->Items(7)->Click();
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(frame->LineTool(), 8);
  EXPECT_TRUE(frame->LineBtn->Down());
  EXPECT_TRUE(box.shown);
  EXPECT_TRUE(box.ToolDown(8));
  // Another tool raises the first one's button.
  tools->Items(28)->Click();
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(frame->LineTool(), 29);
  EXPECT_FALSE(box.ToolDown(8));
  // Opening the menu takes the box's buttons as checks.
  tools->Click();
  // The last tool chosen was 29, so the item at position 28 is the one ticked.
  for (int i = 0; i < tools->Count(); ++i) EXPECT_EQ(tools->Items(i)->Checked(), i + 1 == 29) << i + 1;

  // "全部删除" asks first; "螺历" switches the table.
  chart->commands.clear();
  // One answer for each of the two clicks: both ask, but just the second, answered "yes", may send
  // the delete command.
  answers = {IDNO, IDYES};
  tools->Items(18)->Click();
  tools->Items(18)->Click();
  EXPECT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "删除所有的自画线吗？  ");
  // Counts one command among those recorded, so other commands the chart receives do not disturb
  // the result.
  const auto ran = [&](int command) {
    return std::count_if(chart->commands.begin(), chart->commands.end(), [&](const auto& c) { return c.first == command; });
  };
  EXPECT_EQ(ran(kCmdDeleteAllLines), 1);
  tools->Items(27)->Click();
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_TRUE(tools->Items(27)->Checked());
  EXPECT_TRUE(box.ToolDown(kSpiralCalendarTool));
  // The argument 1 means switched on. The cast gives the pair the same type as the recorded ones.
  EXPECT_EQ(chart->commands.back(), std::make_pair(static_cast<int>(kCmdSpiralCalendar), LPARAM{1}));

  // A quote list in the chart's place gets no tool and hides the box.
  ShowRecordingView(VIEW_KIND_REPORT);
  EXPECT_FALSE(box.shown);
  // The tool chosen on the chart is remembered, and a click while the quote list is active must
  // not change it.
  const int before = frame->LineTool();
  tools->Items(0)->Click();
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(frame->LineTool(), before);
  ShowRecordingView(VIEW_KIND_KLINE);
  EXPECT_TRUE(box.shown) << "back with a K-line chart while the button is down";
  // The box is a local of this test, so the global lets go of it before TearDown closes the frame.
  gLineToolBox = nullptr;
}

TEST_F(FrameToolHandlersTest, OnlineSupportIsMadeOnceThenBroughtToTheTop) {
  struct SupportWindow : TForm {
    explicit SupportWindow(TComponent* owner) : TForm(owner) { Created(); }
  };
  int made = 0;
  // Stands in for the real opener and hands back the window handle, which is what the frame has to
  // work with when the item is used again.
  gOpenOnlineSupport = [&](TComponent* owner) -> HWND {
    ++made;
    auto* window = new SupportWindow(owner);
    window->Show();
    return window->Handle();
  };
  Click("N64");
  ASSERT_EQ(made, 1);
  // SupportWindow sets no caption of its own, so finding it by this title shows that the frame set
  // it.
  const HWND window = FindWindowA(nullptr, " 在线技术支持 ");
  ASSERT_NE(window, nullptr) << "the window is titled by the frame";
  EXPECT_FALSE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The tool button leads to the same window as the menu item: no second one is made, and the open
  // one becomes topmost.
  Click("ToolButton18");
  EXPECT_EQ(made, 1) << "an open window is not made again";
  EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(FrameToolHandlersTest, AnalysisMenuChecksFollowTheChart) {
  // Done by hand because ShowRecordingView would register the plain recording view, which does not
  // answer the state query.
  RegisterViewKind(VIEW_KIND_KLINE, StatefulChart::Make);
  ViewRecord record;
  SetViewAttrDefaults(VIEW_KIND_KLINE, &record.attr);
  frame->Page()->ReplaceView(*frame->Page()->ActiveView()->Cell(), record, true);
  EXPECT_TRUE(drive::PumpUntilIdle());
  const auto shown = [&](const char* name) { return frame->MenuItem(name)->Visible(); };
  const auto checked = [&](const char* name) { return frame->MenuItem(name)->Checked(); };

  // The state is reset and set before the click, because opening the menu is what asks the chart
  // for it. Adjustment 2 ticks the third adjustment item, and overlays that are not relative tick
  // R2 and not R1.
  StatefulChart::state = ChartMenuState{};
  StatefulChart::state.stockMarket = true;
  StatefulChart::state.adjustment = 2;
  StatefulChart::state.overlays = true;
  StatefulChart::state.overlayRelative = false;
  StatefulChart::state.reversed = true;
  StatefulChart::state.reverseSub = false;
  Click("MenuItem117");
  EXPECT_TRUE(shown("W1") && shown("D1") && shown("P1"));
  EXPECT_TRUE(checked("N43") && !checked("N41") && !checked("N42"));
  EXPECT_TRUE(checked("R2") && !checked("R1"));
  // The two reverse checks belong to a menu of their own, which must be opened as well before they
  // are up to date.
  Click("G1");
  EXPECT_TRUE(checked("CtrlR1") && !checked("S2"));

  // A spread: no overlay axis, no percent axis; a market without ex-rights.
  StatefulChart::state = ChartMenuState{};
  // The reset also clears stockMarket and puts adjustment back to 0, so the first adjustment item
  // is the one ticked.
  StatefulChart::state.spread = true;
  StatefulChart::state.reverseSub = true;
  Click("MenuItem117");
  EXPECT_FALSE(shown("W1") || shown("D1") || shown("P1"));
  EXPECT_TRUE(checked("N41"));
  Click("G1");
  EXPECT_TRUE(!checked("CtrlR1") && checked("S2"));

  // Another kind of view: the chart's items are hidden but the percent axis stays.
  ShowRecordingView(VIEW_KIND_REPORT);
  Click("MenuItem117");
  EXPECT_FALSE(shown("W1") || shown("D1"));
  // The spread hid this item just before, so opening the menu on a quote list must bring it back
  // and not just leave it as it was.
  EXPECT_TRUE(shown("P1"));
}

}  // namespace
