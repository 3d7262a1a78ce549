// The frame's items that reach outside the program (updater, calculator,
// theme tool, user directory, help, questions page, mail), the password
// change, the alarms, quote cycling, data refresh, the windows of later
// parts, the chart family and the K-line chart's own commands.
#include <functional>

#include "feed/login/password_change.h"
#include "feed/login/session_credentials.h"
#include "shell/frame/handlers/chart_family.h"
#include "shell/frame/handlers/commands.h"
#include "shell/frame/connection/links.h"
#include "shell/frame/main_frame.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/entry/outside_programs.h"
#include "shell/frame/handlers/quote_cycling.h"
#include "shell/menus/line_tool_menu.h"
#include "shell/dialogs/shell_box.h"

namespace {

constexpr char kOnlineSupportTitle[] = " 在线技术支持 ";

bool IsChartKind(CommandView* view) {
  return view && (view->Kind() == VIEW_KIND_TREND || view->Kind() == VIEW_KIND_KLINE);
}

}  // namespace

void TMFrame::AttachToolHandlers() {
  auto on = [this](const char* name, std::function<void()> handler) {
    if (TMenuItem* item = MenuItem(name)) {
      item->OnClick = [handler](TObject*) { handler(); };
    } else if (TToolButton* button = ToolButton(name)) {
      button->OnClick = [handler](TObject*) { handler(); };
    }
  };
  // A K-line chart's own command with the item's tag, or none.
  auto chartCommand = [this, on](const char* name, int command, bool withTag) {
    TMenuItem* item = MenuItem(name);
    on(name, [this, item, command, withTag] {
      CommandView* active = commands_->ActiveView();
      if (active && active->Kind() == VIEW_KIND_KLINE) active->Run(command, withTag ? item->Tag : 0);
    });
  };
  auto family = [this](ChartFamily member) {
    CommandContext context = commands_->Context();
    ShowInChartFamily(context, member);
  };

  // 系统 and 工具: outside programs.
  on("N24", [] { StartUpdater(); });
  on("N21", [this] { StartCalculator(Handle()); });
  on("N67", [this] { StartThemeTool(Handle()); });
  on("N300", [this] { OpenUserDirectory(Handle()); });
  on("N73", [this] {
    gInModal = 1;
    // The account as it is now: a change earlier in this run replaced the password.
    SessionAccount(userName_, sizeof userName_ - 1, password_, sizeof password_ - 1);
    ChangeLoginPassword(this, userName_, password_);
    gInModal = 0;
  });
  on("MenuItem144", [this] {
    if (!gRunBlockEditor) return;
    gInModal = 1;
    gRunBlockEditor(this);
    gInModal = 0;
  });
  on("MenuItem145", [this] {
    CommandView* active = commands_->ActiveView();
    if (active && active->Kind() == VIEW_KIND_REPORT) active->Run(kCmdColumnEditor);
  });

  // Alarms: the switch is the item's check.
  MenuItem("O1")->SetChecked(alarmsOn_);
  on("O1", [this] {
    TMenuItem* item = MenuItem("O1");
    item->SetChecked(!item->Checked());
    alarmsOn_ = item->Checked();
  });
  on("S1", [this] { S1Click(); });
  auto triggered = [this] {
    AskToEnableAlarms();
    if (gAlarm) gAlarm->ShowTriggered();
  };
  on("L1", triggered);
  on("ToolButton19", triggered);

  on("N55", [this] { N55Click(); });
  on("N22", [this] { N22Click(); });
  on("ToolButton9", [this] { N22Click(); });

  // 帮助
  on("MenuItem167", [this] { OpenHelp(Handle()); });
  on("N66", [] { OpenFaqPage(); });
  on("F1", [this] { WriteSupportMail(Handle()); });
  auto onlineSupport = [this] {
    if (HWND window = FindWindowA(nullptr, kOnlineSupportTitle)) {
      SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      return;
    }
    if (!gOpenOnlineSupport) return;
    if (HWND window = gOpenOnlineSupport(this)) SetWindowTextA(window, kOnlineSupportTitle);
  };
  on("N64", onlineSupport);
  on("ToolButton18", onlineSupport);
  on("N63", [this] {
    if (gShowSysMsgWindow) gShowSysMsgWindow(this, 'c', "免责公告");
  });
  on("N52", [this] {
    if (gShowSysMsgWindow) gShowSysMsgWindow(this, 'a', "系统消息");
  });

  // 图表 and the chart-kind buttons.
  on("ToolButton3", [family] { family(ChartFamily::kKLineButton); });
  on("N16", [family] { family(ChartFamily::kKLineItem); });
  on("ToolButton2", [family] { family(ChartFamily::kTrendButton); });
  on("TICK1", [family] { family(ChartFamily::kTickItem); });
  on("N15", [family] { family(ChartFamily::kMinuteItem); });

  // 分析
  chartCommand("MenuItem127", kCmdIndicatorParams, false);
  chartCommand("R1", kCmdOverlayAxis, true);
  chartCommand("R2", kCmdOverlayAxis, true);
  chartCommand("V1", kCmdValueAxis, true);
  chartCommand("P1", kCmdValueAxis, true);
  chartCommand("L2", kCmdValueAxis, true);
  chartCommand("S2", kCmdReverseSubChart, false);
  chartCommand("R3", kCmdReferenceLine, false);
  chartCommand("N41", kCmdSetAdjustment, true);
  chartCommand("N42", kCmdSetAdjustment, true);
  chartCommand("N43", kCmdSetAdjustment, true);
  on("LineBtn", [this] { LineBtnClick(); });
}

void TMFrame::AskToEnableAlarms() {
  TMenuItem* item = MenuItem("O1");
  if (item->Checked()) return;
  if (ShellBox("预警功能已禁用。要启用吗?  ", "确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  item->SetChecked(true);
  alarmsOn_ = true;
}

void TMFrame::S1Click() {
  AskToEnableAlarms();
  if (gAlarm) gAlarm->ShowAlarmList();
}

void TMFrame::N55Click() {
  const QuoteCycling cycling = RunQuoteCyclingDialog(this, {pageCycling_ != 0, pageTime_});
  pageCycling_ = cycling.on ? 1 : 0;
  pageTime_ = cycling.pageTime;
  if (links_) links_->Beat().SetIntervals({sortTime_, pageTime_, refreshTime_});
  MenuItem("N55")->SetChecked(cycling.on);
}

void TMFrame::N22Click() {
  CommandView* active = commands_->ActiveView();
  if (IsChartKind(active)) active->Run(kCmdReloadData);
}

void TMFrame::ToolButton22Click() {
  CommandView* active = commands_->ActiveView();
  if (IsChartKind(active)) active->Run(kCmdInfoWindow);
}

void TMFrame::LineBtnClick() {
  CommandView* chart = commands_->ActiveView();
  if (!chart || chart->Kind() != VIEW_KIND_KLINE) return;
  const bool shown = LineBtn->Down();
  if (gLineToolBox) gLineToolBox->SetShown(shown);
  // A hidden palette leaves no tool chosen: the chart's next press is its own.
  if (!shown) SetLineTool(-1);
  chart->Run(kCmdDrawingToolsShown, shown ? 1 : 0);
}

void TMFrame::LineClick(TMenuItem* item) {
  CommandView* chart = commands_->ActiveView();
  if (!item || !chart || chart->Kind() != VIEW_KIND_KLINE) return;
  LineBtn->SetDown(true);
  LineBtnClick();
  // "全部删除" is a command, not a tool: as from the palette, no tool stays chosen.
  SetLineTool(item->Tag == kDeleteAllLinesTool ? -1 : item->Tag);
  if (gLineToolBox) gLineToolBox->ToolChosen();
  if (item->Tag == kDeleteAllLinesTool &&
      ShellBox("删除所有的自画线吗？  ", "确认", MB_YESNO | MB_ICONQUESTION) == IDYES)
    chart->Run(kCmdDeleteAllLines);
}

void TMFrame::Line28Click(TMenuItem* item) {
  CommandView* chart = commands_->ActiveView();
  if (!item || !chart || chart->Kind() != VIEW_KIND_KLINE) return;
  LineBtn->SetDown(true);
  LineBtnClick();
  // The box shows the active chart's table: the item switches what it shows.
  const bool on = !(gLineToolBox && gLineToolBox->ToolDown(kSpiralCalendarTool));
  item->SetChecked(on);
  chart->Run(kCmdSpiralCalendar, on ? 1 : 0);
  if (gLineToolBox) gLineToolBox->ShowState();
}
