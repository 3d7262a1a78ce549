// TMFrame: the program's one main window. Its creation runs the login and
// builds what a session needs; its client area holds the page. It owns the
// two server clients (through their globals), the market data store, the
// block catalogue and the page, and hears the clients' and views' notices.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/packtime.h"
#include "platform/vcl/vcl.h"
#include "shell/frame/window/service_standins.h"
#include "shell/entry/user_rights.h"

struct ChartMenuState;
struct ViewRecord;
class EToolTip;
class TDataIO;
class TMultiViewMain;
// Height of Panel4, the quick-order bar's host.
constexpr int kQuickDealPanelHeight = 21;

class TMFrame;
class FrameLinks;
class FrameStatusBar;
class FrameCommands;
class TSmartKB;
class Thotkeydlg;
class ToolBarBackground;
class EMenuBar;

// Shows the login dialog and returns its result (kLoginConnected,
// kLoginQuit, kLoginOffline); a test or a benchmark puts its own in place.
// Null: the real dialog with the real login steps.
using LoginRunner = std::function<int(TMFrame& frame, BYTE relogin)>;
extern LoginRunner gLoginRunner;

constexpr int kReconnectAttempts = 12;
constexpr int kTempFolderSize = 240;

class TMFrame : public TForm {
 public:
  explicit TMFrame(TComponent* owner);
  ~TMFrame() override;

  void FormCreate();
  void FormShow();
  // 1 go on, 0 stop (the login was abandoned or the data could not be loaded).
  int RunLogin(BYTE relogin);
  void WndProc(TMessage& message) override;
  // Activation and non-client mouse moves reach the active view too.
  void Dispatch(TMessage& message) override;

  // The data store, once the login created it.
  std::unique_ptr<TDataIO>& DataStore() { return store_; }
  TMultiViewMain* Page() const { return page_; }
  const RightsTable& Rights() const { return rights_; }
  void SetQuitting() { quitting_ = 1; }
  bool Quitting() const { return quitting_ != 0; }
  int ReconnectCounter() const { return reconnect_; }
  const char* TempFolder() const { return tempFolder_; }
  // Broadcast to every loaded view of the page, from the last to the first.
  void NotifyViews(int code, DWORD instrument, int a, LPARAM b);

  TPanel* Panel9;   // host of the menu bar
  // The skinned menu bar over MainMenu1; its window exists from the end of FormCreate to the close.
  EMenuBar* MenuBar() const { return menuBar_.get(); }
  void Panel9Resize();
  TPanel* Panel4;   // host of the quick-order bar, 21 px under the tool bar
  TPanel* Panel7;
  TTimer* Timer1;   // the one-second heartbeat

  // The menu bar and the items the frame's own code reaches; handlers of the
  // fixed items are attached by the command code.
  TMainMenu* MainMenu1;
  TMenuItem* N1;           // "系统"
  TMenuItem* MenuItem94;   // "走势图优先(&M)"
  TMenuItem* T1;           // "闪电图优先(&T)"
  TMenuItem* N51;          // "报价网格(&G)"
  TMenuItem* MenuItem100;  // "工具栏(&O)"
  TMenuItem* MenuItem103;  // "状态栏(&S)"
  TMenuItem* Q1;           // "报价排(&Q)"
  TMenuItem* N9;           // "页面"
  TMenuItem* N17;          // "自动保存页面(&A)"
  TMenuItem* MenuItem117;  // "分析"
  TMenuItem* N2;           // "板块"
  TMenuItem* N25;          // the web links
  TMenuItem* N50;          // "手机行情"
  TMenuItem* MenuItem143;  // "工具"
  TMenuItem* N33;          // "显示风格(&S)"
  TMenuItem* N49;          // "时区设定(&Z)"
  TMenuItem* MenuItem142;  // "交易"

  TToolBar* ToolBar1;
  TImageList* ImageList1;
  TToolButton* LineBtn;       // "画线工具 Alt+F12"
  TToolButton* ToolButton17;  // "闪电手"
  TToolButton* QuoteBoardButton;
  // The fourteen chart-period buttons, tagged with their period codes.
  std::vector<TToolButton*> PeriodButtons;

  // Run-time menus, built after the login and again when their data change.
  void BuildTradingMenu();
  void BuildCustomBlockMenu();
  // Handlers of run-time items (stand-ins until the command code fills them).
  std::function<void(TMenuItem*)> NClick, ColorClick, ReferZoneClick, WebClick, MenuItem142Click;
  // Those handlers, "显示风格" (the next colour scheme), "手机行情" and the
  // trading-program dialog: shell/menus/runtime_menus.cpp.
  void AttachRuntimeMenus();
  // Makes `theme` current and redraws the page, its views and the quote board in it.
  void ApplyColorScheme(int theme);
  void ToolButton15Click();
  void N50Click();
  void N30Click();
  // "下单精灵": the wizard, modal, bracketed by gInModal.
  void SmartDealClick();
  // "闪电手" in the trading menu: the tool button's twin.
  void ToggleQuickDeal();
  // Panel4 shown or hidden with the menu twin's check.
  void ShowQuickDeal(bool shown);
  // Keeps the quick-order bar the size of Panel4.
  void Panel4Resize();

  // Message hub, links, subscription, status bar and shut-down: shell/frame/window/hub.cpp,
  // frame_links.cpp, frame_subscription.cpp, frame_status_bar.cpp, frame_shutdown.cpp.
  void Timer1Timer();
  // One box naming the files set aside unread since the last one (on each
  // heartbeat, so the first comes once start-up is over).
  void TellSetAsideFiles();
  void Reconnect();
  void C1Click();
  void RebuildSubscription(BYTE newKeys);
  void FormCloseQuery(bool& canClose);
  void SetStatusClock(int minutes);
  // Marks the quotes shown live or stopped (gQuotesStale) and repaints the
  // quote lists and the board when that changes.
  void SetQuotesStale(bool stale);
  void SetPageTitle(const char* title);
  FrameLinks& Links() { return *links_; }
  FrameStatusBar& StatusPanels() { return *statusPanels_; }
  HWND OutsideWindow() const { return outsideWindow_; }
  HWND TradeWindow() const { return tradeWindow_; }
  // The order driver's own lookup of the command-line client.
  void SetTradeWindow(HWND window) { tradeWindow_ = window; }
  // Commands, hot keys, the keyboard wizard and the fixed menu items.
  // A menu item or tool button of the form by its name ("N53", "LineBtn"); null when none.
  TMenuItem* MenuItem(const char* name) const;
  TToolButton* ToolButton(const char* name) const;
  bool ExecuteCommand(int code);
  void ShowChartPeriod(int period);
  // The record in the page's intraday chart (see ShowInIntradayChart).
  void ShowIntradayChart(const ViewRecord& record);
  void UpdateHotkeyCaptions();
  void ShowToolGroup(bool visible, int group);
  // Page menu: selected tag -1 from the last-page file, -2 none.
  void BuildPageMenu(int selectedTag);
  // Opens the item's page; without an item the wizard's page number.
  void OpenPageClick(TMenuItem* item);
  void AppMessage(MSG& msg, bool& handled);
  TSmartKB* SmartKB() const { return smartKB_; }
  bool FullScreen() const { return full_.on; }
  int IndexTicker(int market) const { return market == 0 ? indexInstrument1_ : market == 1 ? indexInstrument2_ : -1; }
  void RunFrameHandler(int handler);
  // After top-level items were shown or hidden.
  void RelayoutMenuBar();
  // The drawing-tool items of "画线工具      Alt+F12" (tool code in the tag),
  // "螺历" apart; only while the active view is a K-line chart.
  void LineClick(TMenuItem* item);
  void Line28Click(TMenuItem* item);
  // The drawing tool the box and the menu selected, which the chart's next
  // press uses; -1 none. The chart clears it after each figure. Every change
  // goes through SetLineTool, which has the box show it.
  int LineTool() const { return lineTool_.Code(); }
  void SetLineTool(int code) { lineTool_.Choose(code); }
  TMenuItem* ImportPageMenu = nullptr;  // "导入页面(&I)"
  // The application's hint handler: the hint in the frame's tooltip by the cursor.
  void ShowHint(TObject* Sender);
  void FormResize();
  // "报价排(&Q)" and its tool button: both checked or both not, the board
  // shown or hidden, arranged to its columns, the push list rebuilt.
  void ShowQuoteBoard(bool shown);
  QuoteBoard& Board() { return *quoteBoard_; }
  EToolTip* HintTip() const { return toolTip_.get(); }
  // The shared tooltip, made on first use (null only when it cannot be made).
  EToolTip* SharedTip();
  TPopupMenu* PopupMenu1 = nullptr;     // the frame's popup: full screen, tool bar, status bar

 protected:
  void CreateWnd() override;
  TRect FrameInsets() const override;

 private:
  friend class FrameLinks;
  friend class FrameStatusBar;
  bool HubMessage(TMessage& message);
  void OnDataArrived(WPARAM wParam, LPARAM lParam);
  void OnStatusMessage(LPARAM lParam);
  void AttachOutsideProgram(HWND window);
  void QuickDeal(WPARAM cell, LPARAM lots);
  void ReloadAfterConnect();
  // The program's date in home time moved on (or back, after a connection
  // reloaded on a date the feed then stepped): alarms start a new day, the
  // push list starts afresh, the data agents and charts load the new day.
  void FollowNewDay();
  void ConnectionLost(WPARAM wParam, LPARAM lParam);
  std::unique_ptr<FrameLinks> links_;
  std::unique_ptr<FrameStatusBar> statusPanels_;
  HWND outsideWindow_ = nullptr;
  // The attached program is one the user set up in 交易设置: it gets the account.
  bool outsidePartner_ = false;
  HWND tradeWindow_ = nullptr;
  int previousClock_ = 0;
  PACKTIME noticeDate_ = 0;  // home date of the last clock notice or reload; 0 none yet
  bool feedClockSeen_ = false;  // a clock record of the real-time feed has set the status clock
  bool alarmsOn_ = true;  // "预警开关(&O)"

  void BuildComponents();
  void BuildMenuBar();
  void SetMenuBarCaption();
  void CreateMenuBarWindow();
  void DestroyMenuBarWindow();
  void BuildMainMenu();
  void BuildToolBar();
  void ToolBar1AdvancedCustomDraw(const TRect& rect, TCustomDrawStage stage);
  void ToolBar1AdvancedCustomDrawButton(TToolButton* button, TCustomDrawState state, TCustomDrawStage stage,
                                        bool& defaultDraw);
  void BuildBlockMenu();
  void BuildColorMenu();
  void BuildZoneMenu();
  void BuildWebMenu();
  void HideToolGroups();
  void ReadSkinColors();
  void ConnectRealtime();
  void ApplyUserParameters();
  void RestoreWindowPosition();
  void LookUpIndexInstruments();
  void OnQuoteUpdate(WPARAM wParam, LPARAM lParam);
  void FormClose(TCloseAction& action);
  void InstallHooks();
  void RemoveHooks();
  void AttachHandlers();
  void ToggleFullScreen();
  // A new page container made the frame's page; an old one is closed and freed.
  void ReplacePage(int mode, const char* path);
  void NewPage(int mode);
  bool SaveCurrentFirst();
  void SavePageClick(bool as);
  void StepPage(bool backward);
  void ShowWizardResult();
  void InstallCommandHooks();
  void AttachMenuOpening();
  void RefreshIndex(TMenuItem* item);
  // The active K-line chart's menu state; false when the active view is none.
  bool ActiveChartState(ChartMenuState& state);
  // The tools', help's, alarms' and charts' items: shell/frame/handlers/tool_handlers.cpp.
  void AttachToolHandlers();
  void N55Click();
  void N22Click();
  void ToolButton22Click();
  void S1Click();
  void AskToEnableAlarms();
  void LineBtnClick();
  // The drawing tool selected in the box; -1 none. Not an int, so that no
  // assignment can leave the box's buttons showing another tool.
  class LineToolChoice {
   public:
    int Code() const { return code_; }
    void Choose(int code) {
      code_ = code;
      if (gLineToolBox) gLineToolBox->ShowState();
    }

   private:
    int code_ = -1;
  };
  LineToolChoice lineTool_;

  std::map<std::string, TComponent*> named_;
  std::unique_ptr<FrameCommands> commands_;
  TSmartKB* smartKB_ = nullptr;
  Thotkeydlg* hotkeySummary_ = nullptr;
  int wizardPage_ = 0;
  struct { bool on = false; TWindowState state = wsNormal; int left = 0, top = 0, width = 0, height = 0; LONG style = 0; } full_;

  BYTE pageCycling_ = 0;
  BYTE quitting_ = 0;
  int indexInstrument1_ = -1;
  int indexInstrument2_ = -1;
  int reconnect_ = -1;
  COLORREF skinBackground_ = 0xFFFFFF;
  COLORREF skinHotBackground_ = 0xC6FDD7;
  COLORREF skinBorder_ = 0xBFBFBF;
  COLORREF skinCtrlBorder_ = 0;
  char pageTitle_[31] = {};
  std::unique_ptr<QuoteBoard> quoteBoard_;
  std::unique_ptr<TDataIO> store_;
  std::unique_ptr<EMenuBar> menuBar_;
  std::unique_ptr<QuickDealBar> quickDeal_;
  // The tool bar's skin background, made again only when the bar's size changes.
  std::unique_ptr<ToolBarBackground> toolbarBackground_;
  std::unique_ptr<EToolTip> toolTip_;  // made by the first hint
  TMultiViewMain* page_ = nullptr;
  RightsTable rights_;
  char userName_[32] = {};
  char password_[32] = {};
  int statusClock_ = 0;
  char tempFolder_[kTempFolderSize] = {};
  int sortTime_ = 30, pageTime_ = 15, refreshTime_ = 30;
};

// The frame while it exists, else null.
extern TMFrame* gMainFrame;
