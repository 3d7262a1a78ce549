// The handlers of the frame's fixed menu items and tool buttons, the command
// executor's frame side, the hot-key captions and the tool groups.
#include <algorithm>
#include <functional>
#include <utility>

#include "feed/link/normal_clnt.h"
#include "feed/link/realdata_clnt.h"
#include "formula/dialogs/index_manager_dlg.h"
#include "marketdata/custom_messages.h"
#include "marketdata/not_saved_notice.h"
#include "shell/page/index.h"
#include "shell/dialogs/capture_dlg.h"
#include "shell/dialogs/quote_option_dlg.h"
#include "shell/commands/bring_up.h"
#include "shell/commands/executor.h"
#include "shell/dialogs/cycle_order_dialog.h"
#include "shell/frame/handlers/commands.h"
#include "shell/commands/hotkey_captions.h"
#include "shell/frame/main_frame.h"
#include "shell/page/multi_view_main.h"
#include "shell/dialogs/page_manager.h"
#include "shell/page/messages.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/menus/menu_bar.h"
#include "shell/dialogs/right_box.h"
#include "shell/commands/set_hotkey_dlg.h"
#include "shell/dialogs/shell_box.h"
#include "shell/commands/smart_kb.h"
#include "shell/entry/user_files.h"

namespace {

// The same code that menu item N26 and ToolButton5 run.
constexpr int kNewsCommand = 44;

// F9 alone, pressed.
bool IsNewsKey(const MSG& msg) {
  return msg.message == WM_KEYDOWN && msg.wParam == VK_F9 && GetKeyState(VK_CONTROL) >= 0 &&
         GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0;
}

constexpr int kCaptureDelayMs = 500;
// The frame keeps this much of its width beside the quote board.
constexpr int kBoardSpareWidth = 150;

// Stores the flag as "1" or "0" in the user's setting file and passes the result of the write on,
// so a failed write can be told to the user.
void WriteUserFlag(const char* key, bool on) {
  TellOnceIfNotSaved(WritePrivateProfileStringA("Parameter", key, on ? "1" : "0", UserFile(kUserSettingIni).path),
                     kSettingNotSaved);
}

void Toggle(TMenuItem* item) { item->SetChecked(!item->Checked()); }

}  // namespace

// Wires the fixed menu items and buttons. The command adapter is made first, since ExecuteCommand,
// ShowChartPeriod and the period menu all go through it. The handlers capture the frame by pointer
// and look up the page at each click, so they stay valid when the page is replaced.
void TMFrame::AttachHandlers() {
  commands_ = std::make_unique<FrameCommands>(*this);
  OnResize = [this](TObject*) { FormResize(); };
  AttachMenuOpening();
  AttachRuntimeMenus();
  // Looks for a menu item of that name first and for a tool button only when there is none. A name
  // that is neither is passed over silently.
  auto on = [this](const char* name, std::function<void()> handler) {
    if (TMenuItem* item = MenuItem(name)) {
      item->OnClick = [handler](TObject*) { handler(); };
    } else if (TToolButton* button = ToolButton(name)) {
      button->OnClick = [handler](TObject*) { handler(); };
    }
  };
  auto command = [this, on](const char* name, int code) { on(name, [this, code] { ExecuteCommand(code); }); };
  // Posted rather than sent, so the page splits or closes the view after the click handler has
  // returned.
  auto postActive = [this](UINT message) {
    if (page_ && page_->ActiveView())
      PostMessageA(page_->Handle(), message, 0, reinterpret_cast<LPARAM>(page_->ActiveView()));
  };

  // 系统
  on("C1", [this] { C1Click(); });
  on("ToolButton13", [this] { C1Click(); });
  on("MenuItem94", [this] { Toggle(MenuItem94); });
  // The menu item does not toggle itself, so the opposite of its check is passed; ShowQuoteBoard
  // then sets the item and the button alike.
  on("Q1", [this] { ShowQuoteBoard(!Q1->Checked()); });
  // The button is a check button: its click has toggled it already.
  on("QuoteBoardButton", [this] { ShowQuoteBoard(QuoteBoardButton->Down()); });
  // The check mark is itself the tick-first option, which FrameCommands::TickFirst reads when a
  // command runs.
  on("T1", [this] { Toggle(T1); });
  on("N51", [this] {
    Toggle(N51);
    WriteUserFlag("ReportGridding", N51->Checked());
    if (page_)
      for (TMultiViewChild* view : page_->Views())
        if (auto* list = dynamic_cast<ViewCommandTarget*>(view); list && view->Attr.kind == VIEW_KIND_REPORT)
          list->RunViewCommand(kCmdGridLines, N51->Checked() ? 1 : 0);
  });
  on("MenuItem95", [this] { ToggleFullScreen(); });
  on("N4", [this] { ToggleFullScreen(); });
  // MenuItem100 holds the state and N6 only mirrors it, so a click on either must go through this
  // one handler to keep both checks, the bar and the stored flag in step. The status bar below
  // works the same way.
  auto toolBar = [this] {
    Toggle(MenuItem100);
    MenuItem("N6")->SetChecked(MenuItem100->Checked());
    ToolBar1->SetVisible(MenuItem100->Checked());
    if (MenuItem100->Checked()) ToolBar1->SetAlign(alTop);
    WriteUserFlag("ToolBar", MenuItem100->Checked());
  };
  on("MenuItem100", toolBar);
  on("N6", toolBar);
  auto statusBar = [this] {
    Toggle(MenuItem103);
    MenuItem("N7")->SetChecked(MenuItem103->Checked());
    Panel7->SetVisible(MenuItem103->Checked());
    if (MenuItem103->Checked()) Panel7->SetAlign(alBottom);
    WriteUserFlag("StatusBar", MenuItem103->Checked());
  };
  on("MenuItem103", statusBar);
  on("N7", statusBar);
  command("N54", 40);
  on("N11", [this] {
    TMenuItem* link = MenuItem("N11");
    Toggle(link);
    // Applies to the views open now; each one's own Linked flag is overwritten.
    if (page_)
      for (TMultiViewChild* view : page_->Views()) view->Linked = link->Checked();
  });
  on("N71", [this] {
    // The wait blocks the frame's own thread, so nothing is painted during it. Update then draws
    // what is still pending before the capture begins.
    Sleep(kCaptureDelayMs);
    Update();
    RunScreenCapture();
  });
  on("MenuItem90", [this] {
    if (page_ && page_->ActiveView()) page_->ActiveView()->Print();
  });
  on("MenuItem109", [this] { Close(); });

  // 页面
  on("N10", [this] { NewPage(kPageNew); });
  on("N12", [this] { SavePageClick(false); });
  on("N19", [this] { SavePageClick(true); });
  on("N53", [this] { RunPageManager(page_ ? page_->PageFile().c_str() : ""); });
  on("N17", [this] {
    Toggle(N17);
    WriteUserFlag("AutoSavePage", N17->Checked());
  });
  on("N58", [postActive] { postActive(WM_PAGE_SPLIT_H); });
  on("N59", [postActive] { postActive(WM_PAGE_SPLIT_V); });
  on("N57", [postActive] { postActive(WM_PAGE_CLOSE_VIEW); });

  // 图表
  on("N14", [this] {
    // With a quote list already active there is nothing to do; any other view, or none, runs the
    // command.
    if (!page_ || !page_->ActiveView() || page_->ActiveView()->Attr.kind != VIEW_KIND_REPORT) ExecuteCommand(38);
  });
  TMenuItem* periods = MenuItem("N20");
  for (int i = 0; i < periods->Count(); ++i) {
    TMenuItem* item = periods->Items(i);
    item->OnClick = [this, item](TObject*) {
      // The item is checked whatever view is active, but the period is sent only to a K-line
      // chart. The period is the item's Tag.
      item->SetChecked(true);
      if (CommandView* active = commands_->ActiveView(); active && active->Kind() == VIEW_KIND_KLINE)
        active->Run(kCmdChangePeriod, item->Tag);
    };
  }
  // Unlike the menu items, the buttons hand their Tag to the executor without looking at the kind
  // of the active view here.
  for (TToolButton* button : PeriodButtons)
    button->OnClick = [this, button](TObject*) { ShowChartPeriod(button->Tag); };

  // 分析: the chart's own commands through the executor's codes.
  command("N65", 67);
  command("A1", 68);
  command("CtrlR1", 73);
  on("N81", [this] { RunIndexManagerDlg(this); });

  // 新闻
  command("N26", 44);
  command("F101", 46);
  command("N161", 49);
  command("N44", 50);
  command("N45", 51);

  // 工具
  on("Y1", [] { RunCycleOrderDialog(); });
  on("O2", [this] { RunDefaultOptions(Handle()); });
  on("N35", [this] {
    if (RunHotkeyEditor(this)) UpdateHotkeyCaptions();
  });

  // 帮助
  on("MenuItem170", [this] {
    const int mask = (gNormalClnt ? 1 : 0) | (gRealDataClnt ? 2 : 0);
    ShowUserInfo(mask, userName_);
  });
  on("N72", [] { RunAboutBox(); });
  // Works as a switch: a visible summary is closed and deleted, and the pointer cleared so that
  // the next click makes a new one. A summary that exists but is hidden is shown again.
  auto summary = [this] {
    if (hotkeySummary_ && hotkeySummary_->Visible()) {
      hotkeySummary_->Close();
      delete hotkeySummary_;
      hotkeySummary_ = nullptr;
      return;
    }
    if (!hotkeySummary_) hotkeySummary_ = new Thotkeydlg(this, [this] { MenuItem("N35")->Click(); });
    hotkeySummary_->Show();
  };
  on("N47", summary);

  // Tool bar
  on("ToolButton1", [this] {
    TMultiViewChild* view = page_ ? page_->ActiveView() : nullptr;
    if (!view) return;
    HWND focus = GetFocus();
    // Escape goes to the control with the focus if it lies inside the active view, else to the
    // view itself, so a click on the button acts like the key pressed there.
    HWND target = focus && IsChild(view->Handle(), focus) ? focus : view->Handle();
    PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  on("ToolButton4", [this] { NewPage(kPageOpenFile); });
  command("ToolButton5", 44);
  command("ToolButton14", 46);
  // An intraday chart gets an Up or Down key press, any other view a notice with the step: 1 from
  // ToolButton6, -1 from ToolButton7.
  auto zoom = [this](int step) {
    TMultiViewChild* view = page_ ? page_->ActiveView() : nullptr;
    if (!view) return;
    if (view->Attr.kind == VIEW_KIND_TREND) {
      PostMessageA(view->Handle(), WM_KEYDOWN, step > 0 ? VK_UP : VK_DOWN, 0);
    } else {
      view->Notify(15, 0, step, 0);
    }
  };
  on("ToolButton6", [zoom] { zoom(1); });
  on("ToolButton7", [zoom] { zoom(-1); });
  on("ToolButton23", [this] { StepPage(GetKeyState(VK_SHIFT) < 0); });
  command("ToolButton22", 66);
  on("ToolButton17", [this] { ShowQuickDeal(ToolButton17->Down()); });
  on("ToolButton11", summary);
  on("ToolButton8", [this] { ToggleFullScreen(); });
  AttachToolHandlers();
}

// Returns false until AttachHandlers has made the adapter. The leading :: picks the executor's
// function; without it the call would look up this method.
bool TMFrame::ExecuteCommand(int code) {
  if (!commands_) return false;
  CommandContext context = commands_->Context();
  return ::ExecuteCommand(context, code);
}

void TMFrame::ShowChartPeriod(int period) {
  if (!commands_) return;
  CommandContext context = commands_->Context();
  ::ShowChartPeriod(context, period);
}

void TMFrame::ShowIntradayChart(const ViewRecord& record) {
  if (!commands_) return;
  CommandContext context = commands_->Context();
  ::ShowInIntradayChart(context, record);
}

// The way back from the executor: FrameCommands::Run passes its handler as an int, which is cast
// back here. Values without a case are ignored.
void TMFrame::RunFrameHandler(int handler) {
  switch (static_cast<FrameHandler>(handler)) {
    case FrameHandler::kPeriodOrder: RunCycleOrderDialog(); break;
    case FrameHandler::kQuoteCycling: N55Click(); break;
    case FrameHandler::kRefresh: N22Click(); break;
    case FrameHandler::kInfoWindow: ToolButton22Click(); break;
    case FrameHandler::kAlarmSettings: S1Click(); break;
    case FrameHandler::kFullScreen: ToggleFullScreen(); break;
    case FrameHandler::kPageStep: StepPage(GetKeyState(VK_SHIFT) < 0); break;
    case FrameHandler::kQuit: Close(); break;
    case FrameHandler::kTrading:
      // The trading handler is optional and is skipped while it is not set.
      if (MenuItem142Click) MenuItem142Click(nullptr);
      break;
  }
}

// Gives each caption to a button as its hint or to a menu item as its text, skipping components
// that do not exist, then lets the open views update their own.
void TMFrame::UpdateHotkeyCaptions() {
  FormatHotkeyCaptions([this](const char* component, bool hint, const char* text) {
    if (hint) {
      if (TToolButton* button = ToolButton(component)) button->Hint = text;
    } else if (TMenuItem* item = MenuItem(component)) {
      item->SetCaption(text);
    }
  });
  if (!page_) return;
  const std::vector<TMultiViewChild*> views = page_->Views();
  for (auto it = views.rbegin(); it != views.rend(); ++it) (*it)->UpdateHotkeyCaptions();
}

// Group 0 is the drawing button with its menu, 2 the period buttons, 3 the menu N2; other numbers
// do nothing. The groups that hold a menu need the menu bar laid out again, the period buttons do
// not.
void TMFrame::ShowToolGroup(bool visible, int group) {
  switch (group) {
    case 0:
      LineBtn->SetVisible(visible);
      MenuItem117->SetVisible(visible);
      RelayoutMenuBar();
      break;
    case 2:
      for (TToolButton* button : PeriodButtons) button->SetVisible(visible);
      break;
    case 3:
      N2->SetVisible(visible);
      RelayoutMenuBar();
      break;
    default: break;
  }
}

// The check on MenuItem95 is the state; N4 and ToolButton8 follow it, so all ways in must come
// through here.
void TMFrame::ToggleFullScreen() {
  TMenuItem* item = MenuItem("MenuItem95");
  Toggle(item);
  MenuItem("N4")->SetChecked(item->Checked());
  ToolButton("ToolButton8")->SetDown(item->Checked());
  if (item->Checked()) {
    full_.on = true;
    // The window state is saved before the restore to normal, and the bounds after it, so a
    // maximised frame keeps both its maximised state and its normal bounds for the way back.
    full_.state = WindowState();
    SetWindowState(wsNormal);
    full_.left = Left();
    full_.top = Top();
    full_.width = Width();
    full_.height = Height();
    full_.style = GetWindowLongA(Handle(), GWL_STYLE);
    // Takes off the sizing border while the screen is filled; the full style was saved just
    // before.
    if (full_.style & WS_THICKFRAME) SetWindowLongA(Handle(), GWL_STYLE, full_.style & ~WS_THICKFRAME);
    // On the window itself: the restore may not have reached the form's bounds
    // yet, and a maximised frame already holds the screen's size there.
    SetWindowPos(Handle(), nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetForegroundWindow(Handle());
  } else {
    full_.on = false;
    // Undoes the steps with the normal bounds first and the window state last, so a frame that was
    // maximised is maximised again over the right normal bounds.
    SetBounds(full_.left, full_.top, full_.width, full_.height);
    SetWindowLongA(Handle(), GWL_STYLE, full_.style);
    SetWindowState(full_.state);
    SetForegroundWindow(Handle());
    PostMessageA(Handle(), WM_ACTIVATE, 1, 0);
  }
}

void TMFrame::InstallCommandHooks() {
  LoadPageIndex();
  BuildPageMenu(-1);
  // This hook and the activation hook below reach the frame through gMainFrame and do nothing
  // while it is null.
  gRebuildPageMenu = [](int tag) {
    if (gMainFrame) gMainFrame->BuildPageMenu(tag);
  };
  gChoosePageName = ChoosePageNameInManager;
  // Fits the tool groups to the kind of the view that became active: a K-line chart shows groups 0
  // and 2, a quote list group 3, and ToolButton22 goes with both chart kinds.
  gViewActivated = [](TMultiViewChild* view) {
    if (!gMainFrame || !view) return;
    const int kind = view->Attr.kind;
    gMainFrame->ToolButton("ToolButton22")->SetVisible(kind == VIEW_KIND_TREND || kind == VIEW_KIND_KLINE);
    gMainFrame->ShowToolGroup(kind == VIEW_KIND_KLINE, 0);
    gMainFrame->ShowToolGroup(kind == VIEW_KIND_KLINE, 2);
    gMainFrame->ShowToolGroup(kind == VIEW_KIND_REPORT, 3);
    // The drawing-tool box goes with K-line charts, while its button is down.
    // Shown or not, it shows the state of the chart that is active now.
    if (gLineToolBox && gLineToolBox->Made())
      gLineToolBox->SetShown(kind == VIEW_KIND_KLINE && gMainFrame->LineBtn->Down());
  };
  // Made once; installing the hooks again keeps the existing one.
  if (!smartKB_) smartKB_ = new TSmartKB(this);
  // AppMessage sees each message first, and F9 is looked at only if it was not handled there.
  Application->OnMessage = [this](MSG& msg, bool& handled) {
    AppMessage(msg, handled);
    // F9 is the key the news item "即时新闻      F9" names. The keyboard filter
    // leaves it alone, so it acts here, once, when nothing before took it.
    // Only a key to the frame or a view of it: another window keeps its F9.
    const bool ours = msg.hwnd == Handle() || IsChild(Handle(), msg.hwnd);
    if (!handled && IsNewsKey(msg) && ours && !AnyModalShowing() && !(menuBar_ && menuBar_->KeyboardMode())) {
      // Marks the key as used, so the application does not dispatch it to the focused window as
      // well.
      handled = true;
      ExecuteCommand(kNewsCommand);
    }
  };
}

// The tool bar's background is anchored at both ends, so all of it changes with the width.
void TMFrame::FormResize() {
  ToolBar1->Invalidate();
  QuoteBoard& board = *quoteBoard_;
  const int cell = board.CellWidth();
  const int room = Width() - kBoardSpareWidth;
  // Only ever narrows the board. With cells 100 wide, 8 columns and a frame of 800, the room is
  // 650, less than 800, so 6 columns remain. Widening the frame again does not bring columns back
  // here. The test on the cell width also keeps the division below from dividing by zero.
  if (!board.visible || cell <= 0 || room >= cell * board.columns) return;
  // At least one column stays, even when the room is less than a cell or negative.
  board.columns = std::max(room / cell, 1);
  board.Arrange(true);
  // The board's cells are part of the push list. The 1 means the list is sent only if it holds a
  // new key, so a board that merely lost cells sends nothing.
  RebuildSubscription(1);
  board.Repaint();
}

// The one place that sets the menu check, the button and the board together. The board is switched
// and arranged before the rebuild, which reads its visibility and cell count.
void TMFrame::ShowQuoteBoard(bool shown) {
  Q1->SetChecked(shown);
  QuoteBoardButton->SetDown(shown);
  quoteBoard_->SetShown(shown);
  quoteBoard_->Arrange(true);
  RebuildSubscription(1);
}
