// The frame's message hub as the clients, the alarm engine and other programs
// reach it: the new day in China time, the market-table renewal, the alarm
// window, the system-message arrival, activation passed on to the active
// view, and the messages another program posts or sends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <iterator>
#include <string>
#include <vector>

#include "feed/login/login_dialog.h"
#include "formula/store/index_manager.h"
#include "marketdata/custom_messages.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "marketdata/instruments/markets.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/deaf_program.h"
#include "platform/testing/process/other_program.h"
#include "shell/frame/connection/heartbeat.h"
#include "shell/frame/bars/quick_order.h"
#include "shell/frame/window/messages.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/tests/connected_frame.h"
#include "shell/page/multi_view_child.h"
#include "shell/page/messages.h"
#include "shell/page/multi_view_main.h"
#include "shell/entry/user_files.h"
#include "shell/view/defaults.h"
#include "shell/view/open_view_request.h"
#include "shell/view/registry.h"
#include "shell/view/roads.h"
#include "shell/view/tests/probe_view.h"

namespace {

namespace drive = platform::testing;

constexpr int kBoundMs = 20000;

struct AlarmCalls {
  int newDay = 0, save = 0, load = 0, shown = 0;
  bool operator==(const AlarmCalls&) const = default;
};

AlarmCalls gCalls;
int gQuickOrders = 0;

// A K-line view that keeps the zoom level the frame gives it (-1 none yet).
class ZoomView : public TMultiViewChild, public ViewRoads {
 public:
  ZoomView(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history)
      : TMultiViewChild(page, cellData, history) {
    if (record)
      Attr = record->attr;
    else
      SetViewAttrDefaults(VIEW_KIND_KLINE, &Attr);
  }
  void SetZoomLevel(int level) override { zoom = level; }
  void ApplyChartProperties() override { ++chartProperties; }
  void ResetDay() override { ++dayResets; }
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_INDICATOR_RECALC) ++recalcs;
    TMultiViewChild::WndProc(message);
  }
  int Notify(int code, DWORD, int a, LPARAM) override {
    if (code == kHeartbeatNotice && a == kBeatRefresh) ++refreshes;
    return 0;
  }
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history) {
    return new ZoomView(page, record, cellData, history);
  }
  int zoom = -1;
  int chartProperties = 0;
  int recalcs = 0;
  int dayResets = 0;
  int refreshes = 0;  // the settings reloads it was told of
};

class WatchedAlarm : public TAlarm {
 public:
  void NewDay() override { ++gCalls.newDay; }
  void Save() override { ++gCalls.save; }
  void Load() override { ++gCalls.load; }
  void ShowTriggered() override { ++gCalls.shown; }
};

std::ostream& operator<<(std::ostream& out, const AlarmCalls& c) {
  return out << "newDay " << c.newDay << " save " << c.save << " load " << c.load << " shown " << c.shown;
}

class FrameHubTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    kxtest::InstallSystemStore();
    kxtest::OpenConnectedFrame(frame, kBoundMs, false);
    // The frame deletes the engine at its end.
    delete gAlarm;
    gAlarm = new WatchedAlarm;
  }
  void TearDown() override {
    RegisterViewKind(VIEW_KIND_KLINE, nullptr);
    RegisterViewKind(VIEW_KIND_TREND, nullptr);
    kxtest::CloseConnectedFrame(frame);
    InstallationTree::TearDown();
  }
  TMFrame* frame = nullptr;
};

TEST_F(FrameHubTest, AlarmsHearOfTheNewDayTheMarketTablesAndTheTriggeredWindow) {
  struct Step {
    UINT msg;
    WPARAM w;
    LPARAM l;
  };
  const WPARAM kNameTable = WPARAM{6} << 16;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    AlarmCalls expected;
  };
  const Case cases[] = {
      {"15:59 to 16:00 UTC is midnight in China", {{WM_QUOTE_UPDATE, 2, 959}, {WM_QUOTE_UPDATE, 2, 960}}, {1, 0, 0, 0}},
      {"22:59 to 23:00 UTC is no new day", {{WM_QUOTE_UPDATE, 2, 1379}, {WM_QUOTE_UPDATE, 2, 1380}}, {}},
      {"the minutes after China midnight reset nothing more",
       {{WM_QUOTE_UPDATE, 2, 959}, {WM_QUOTE_UPDATE, 2, 960}, {WM_QUOTE_UPDATE, 2, 961}},
       {1, 0, 0, 0}},
      {"UTC midnight is 08:00 in China", {{WM_QUOTE_UPDATE, 2, 1439}, {WM_QUOTE_UPDATE, 2, 0}}, {}},
      // Written down while the old table stands, read back against the new one.
      {"a name table about to replace market 1's", {{WM_DATA_ARRIVED, kNameTable | kNameTableReplacing, 1}},
       {0, 1, 0, 0}},
      {"name table of market 0", {{WM_DATA_ARRIVED, kNameTable, 0}}, {0, 0, 1, 0}},
      {"name table of market 1", {{WM_DATA_ARRIVED, kNameTable, 1}}, {0, 0, 1, 0}},
      {"name table of market 2", {{WM_DATA_ARRIVED, kNameTable, 2}}, {0, 0, 1, 0}},
      {"the engine asks for its window", {{WM_SHOW_ALARMS, 0, 0}}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    gCalls = {};
    for (const Step& step : c.steps) SendMessageA(frame->Handle(), step.msg, step.w, step.l);
    EXPECT_EQ(gCalls, c.expected) << c.what;
  }
}

// The trading client reports its own window; a report naming one of this
// program's windows, or no window at all, is not taken: the order driver
// would bring that window forward and press keys into it.
TEST_F(FrameHubTest, TheTradingClientsReportTakesNoWindowOfThisProgram) {
  TForm hidden(nullptr);
  const struct {
    const char* what;
    HWND window;
  } cases[] = {
      {"the frame", frame->Handle()},
      {"a hidden window", hidden.Handle()},
      {"no window", reinterpret_cast<HWND>(0x7123)},
  };
  for (const auto& c : cases) {
    SendMessageA(frame->Handle(), WM_TRADE_FLAG_SET, reinterpret_cast<WPARAM>(c.window), 0);
    EXPECT_EQ(frame->TradeWindow(), nullptr) << c.what;
  }
}

// China midnight in the feed's own records (its date passing with the hour)
// lets alarms fire again and renews the push list; the trading day goes on
// (a night session runs past it), so the charts keep their days. A date the
// feed stepped on past other hours starts the new day in the charts too.
TEST_F(FrameHubTest, ChinaMidnightKeepsTheChartsDayAndASteppedDateResetsIt) {
  RegisterViewKind(VIEW_KIND_KLINE, ZoomView::Make);
  ViewRecord chart;
  SetViewAttrDefaults(VIEW_KIND_KLINE, &chart.attr);
  auto* view = dynamic_cast<ZoomView*>(frame->Page()->ReplaceView(*frame->Page()->ActiveView()->Cell(), chart, true));
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* what;
    PACKTIME next;  // gClock as the feed's record leaves it
    LPARAM minutes;
    int newDays, dayResets;
  };
  const Case cases[] = {
      {"midnight", MakePackTime(2026, 12, 14, 16, 0), 960, 1, 0},
      {"stepped on to Tuesday 09:00", MakePackTime(2026, 12, 15, 1, 0), 60, 1, 1},
  };
  for (const Case& c : cases) {
    SetClock(2026, 12, 14, 15, 59);  // Monday 23:59 in China
    SendMessageA(frame->Handle(), WM_QUOTE_UPDATE, 2, 959);
    gCalls = {};
    view->dayResets = 0;
    gClock = c.next;
    SendMessageA(frame->Handle(), WM_QUOTE_UPDATE, 2, c.minutes);
    EXPECT_EQ(gCalls.newDay, c.newDays) << c.what;
    EXPECT_EQ(view->dayResets, c.dayResets) << c.what;
  }
}

TEST_F(FrameHubTest, SystemMessagesArrivingOpenTheSystemMessageItem) {
  TMenuItem* item = frame->MenuItem("N52");
  ASSERT_NE(item, nullptr);
  int clicks = 0;
  item->OnClick = [&](TObject*) { ++clicks; };
  SendMessageA(frame->Handle(), WM_DATA_ARRIVED, WPARAM{203} << 16, 0);
  EXPECT_EQ(clicks, 1);
  SendMessageA(frame->Handle(), WM_DATA_ARRIVED, WPARAM{202} << 16, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(FrameHubTest, TheActiveViewHearsTheFrameActivateAndDeactivate) {
  TMultiViewChild* view = frame->Page()->ActiveView();
  ASSERT_NE(view, nullptr);
  std::vector<std::string> heard;
  view->OnActivate = [&](TObject*) { heard.push_back("activate"); };
  view->OnDeactivate = [&](TObject*) { heard.push_back("deactivate"); };
  SendMessageA(frame->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
  SendMessageA(frame->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(drive::PumpUntil([&] { return heard.size() >= 2; }, kBoundMs));
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(heard, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST_F(FrameHubTest, ADisplayChangeOfThreeGivesKLineViewsTheZoomLevel) {
  RegisterViewKind(VIEW_KIND_KLINE, ZoomView::Make);
  ViewRecord chart;
  SetViewAttrDefaults(VIEW_KIND_KLINE, &chart.attr);
  TMultiViewChild* active = frame->Page()->ActiveView();
  ASSERT_NE(active, nullptr);
  auto* view = dynamic_cast<ZoomView*>(frame->Page()->ReplaceView(*active->Cell(), chart, true));
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* setting;  // null: no ZoomLevel key
    LPARAM change;
    int zoom;
  };
  const Case cases[] = {
      {nullptr, 3, 16},
      {"24", 3, 24},
      {"30", 2, 24},
      {"30", 3, 30},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(WritePrivateProfileStringA("Parameter", "ZoomLevel", c.setting, UserFile(kUserSettingIni).path));
    SendMessageA(frame->Handle(), WM_DISPLAY_CHANGED, 0, c.change);
    EXPECT_EQ(view->zoom, c.zoom) << (c.setting ? c.setting : "none") << " " << c.change;
  }
}

// Another program may post or send the frame what it likes: a message whose
// lParam is an address here is dropped, and every one that outside programs
// send keeps working: the trading client's window and its end, a new zoom
// level and the attached program's request to be brought forward.
TEST_F(FrameHubTest, AnotherProgramsAddressesAreNeverTakenForOurs) {
  RegisterViewKind(VIEW_KIND_KLINE, ZoomView::Make);
  ViewRecord chart;
  SetViewAttrDefaults(VIEW_KIND_KLINE, &chart.attr);
  auto* view = dynamic_cast<ZoomView*>(frame->Page()->ReplaceView(*frame->Page()->ActiveView()->Cell(), chart, true));
  ASSERT_NE(view, nullptr);
  drive::OtherProgram other;
  const HWND peer = other.Ready(kBoundMs);
  ASSERT_NE(peer, nullptr);
  const HWND f = frame->Handle();
  constexpr LPARAM kNoAddressHere = 0x10;
  const std::vector<drive::OtherProgram::Message> addresses = {
      {f, WM_QUOTE_UPDATE, 0x10005, kNoAddressHere},
      {f, WM_QUOTE_UPDATE, 0, kNoAddressHere},
      {f, WM_STATUS_MESSAGE, 0, kNoAddressHere},
      {f, WM_DATA_ARRIVED, WPARAM{31} << 16, kNoAddressHere},
      {f, WM_INDICATOR_CHANGED, kIndicatorNameOwned, kNoAddressHere},
      {f, WM_INDICATOR_CHANGED, 0, kNoAddressHere},
  };
  EXPECT_TRUE(other.PassHandled({{f, WM_OUTSIDE_HANDSHAKE, kHandshakeAttach, reinterpret_cast<LPARAM>(peer)}}, true,
                                 kBoundMs));
  ASSERT_EQ(frame->OutsideWindow(), peer);
  for (bool send : {false, true}) {
    view->zoom = -1;
    frame->SetTradeWindow(nullptr);
    ShowWindow(peer, SW_HIDE);
    std::vector<drive::OtherProgram::Message> messages = addresses;
    messages.push_back({f, WM_TRADE_FLAG_SET, reinterpret_cast<WPARAM>(peer), 0});
    messages.push_back({f, WM_DISPLAY_CHANGED, 0, 3});
    messages.push_back({f, WM_QUOTE_UPDATE, kQuoteSettingsReload, 0});
    messages.push_back({f, WM_SHOW_OUTSIDE_WINDOW, 0, 0});
    EXPECT_TRUE(other.PassHandled(messages, send, kBoundMs)) << send;
    EXPECT_EQ(frame->TradeWindow(), peer) << send;
    EXPECT_EQ(view->zoom, 16) << send;
    EXPECT_TRUE(IsWindowVisible(peer)) << send;
    EXPECT_TRUE(other.PassHandled({{f, WM_TRADE_FLAG_CLEAR, 0, 0}}, send, kBoundMs)) << send;
    EXPECT_EQ(frame->TradeWindow(), nullptr) << send;
  }
}

// A second copy started on the user folder asks the running one forward: a
// minimised frame comes back and to the front, posted or sent.
TEST_F(FrameHubTest, ASecondCopysRequestBringsTheFrameForward) {
  drive::OtherProgram second;
  ASSERT_NE(second.Ready(kBoundMs), nullptr);
  const HWND f = frame->Handle();
  for (bool send : {false, true}) {
    ShowWindow(f, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(f));
    EXPECT_TRUE(second.PassHandled({{f, WM_BRING_FORWARD, 0, 0}}, send, kBoundMs)) << send;
    EXPECT_FALSE(IsIconic(f)) << send;
    EXPECT_EQ(GetForegroundWindow(), f) << send;
  }
}

// The handshake hands the credentials to a window of the program that sent
// it: one of a third program's that it names is not attached, and gets nothing.
TEST_F(FrameHubTest, TheHandshakeAttachesOnlyAWindowOfTheProgramThatSentIt) {
  drive::OtherProgram client;
  const HWND clientWindow = client.Ready(kBoundMs);
  drive::OtherProgram third;
  const HWND thirdWindow = third.Ready(kBoundMs);
  ASSERT_TRUE(clientWindow && thirdWindow);
  const HWND f = frame->Handle();
  for (bool send : {false, true}) {
    EXPECT_TRUE(client.PassHandled({{f, WM_OUTSIDE_HANDSHAKE, kHandshakeAttach, reinterpret_cast<LPARAM>(thirdWindow)}},
                                   send, kBoundMs));
    EXPECT_EQ(frame->OutsideWindow(), nullptr) << send;
  }
  EXPECT_TRUE(client.PassHandled({{f, WM_OUTSIDE_HANDSHAKE, kHandshakeAttach, reinterpret_cast<LPARAM>(clientWindow)}},
                                 false, kBoundMs));
  EXPECT_EQ(frame->OutsideWindow(), clientWindow);
}

// The program's own notices (a lost link, the alarm window, data arrivals,
// the clock, a page request naming a real view, the chart notices) change
// nothing when another program posts or sends them; the same message from
// the program itself still acts.
TEST_F(FrameHubTest, AnotherProgramsCopiesOfOurOwnNoticesChangeNothing) {
  RegisterViewKind(VIEW_KIND_KLINE, ZoomView::Make);
  ViewRecord chart;
  SetViewAttrDefaults(VIEW_KIND_KLINE, &chart.attr);
  TMultiViewMain* page = frame->Page();
  auto* view = dynamic_cast<ZoomView*>(page->ReplaceView(*page->ActiveView()->Cell(), chart, true));
  ASSERT_NE(view, nullptr);
  int boxes = 0;
  platform::SetMessageBoxResponder([&](const char*, const char*, UINT) {
    ++boxes;
    return IDNO;
  });
  TMenuItem* systemMessages = frame->MenuItem("N52");
  ASSERT_NE(systemMessages, nullptr);
  int systemMessageClicks = 0;
  systemMessages->OnClick = [&](TObject*) { ++systemMessageClicks; };
  struct Effects {
    int boxes, alarmsShown, alarmSaves, newDays, systemMessageClicks, chartProperties, recalcs;
    bool maximised;
    bool operator==(const Effects&) const = default;
  };
  auto effects = [&] {
    return Effects{boxes,           gCalls.shown,          gCalls.save,  gCalls.newDay, systemMessageClicks,
                   view->chartProperties, view->recalcs, page->MaximisedView() == view};
  };

  drive::OtherProgram other;
  ASSERT_NE(other.Ready(kBoundMs), nullptr);
  const HWND f = frame->Handle();
  const struct {
    const char* what;
    drive::OtherProgram::Message message;
  } cases[] = {
      {"the link went, reconnect?", {f, WM_CONNECTION_LOST, 1, kRequestLink}},
      {"the alarm engine's window", {f, WM_SHOW_ALARMS, 0, 0}},
      {"a market table about to be renewed", {f, WM_DATA_ARRIVED, WPARAM{6} << 16 | kNameTableReplacing, 1}},
      {"system messages arrived", {f, WM_DATA_ARRIVED, WPARAM{203} << 16, 0}},
      {"China midnight on the clock", {f, WM_QUOTE_UPDATE, 2, 960}},
      {"the chart properties changed", {f, WM_CHART_PROPS_CHANGED, 0, 0}},
      {"indicator parameters changed", {f, WM_INDICATOR_RECALC, 0, 0}},
      {"maximise a view of the page", {page->Handle(), WM_PAGE_MAXIMIZE_VIEW, 0, reinterpret_cast<LPARAM>(view)}},
  };
  for (const auto& c : cases) {
    for (bool send : {false, true}) {
      if (page->MaximisedView()) SendMessageA(page->Handle(), WM_PAGE_RESTORE_VIEW, 0, reinterpret_cast<LPARAM>(view));
      SendMessageA(f, WM_QUOTE_UPDATE, 2, 959);  // 23:59 in China
      const Effects before = effects();
      EXPECT_TRUE(other.PassHandled({c.message}, send, kBoundMs)) << c.what;
      EXPECT_EQ(effects(), before) << c.what << (send ? ", sent" : ", posted");
    }
    const Effects before = effects();
    SendMessageA(c.message.window, c.message.msg, c.message.wParam, c.message.lParam);
    EXPECT_NE(effects(), before) << c.what << ", from this program";
  }
  drive::ExpectNoMessageBox();
}

// Orders come from this program's quick-order bar, never from another
// program; and the trading client reports its own window: one of a third
// program's is not taken (the driver would raise it and press keys into it).
TEST_F(FrameHubTest, AnotherProgramPlacesNoQuickOrderAndNamesNoThirdProgramsWindow) {
  TMultiViewChild* view = frame->Page()->ActiveView();
  ASSERT_NE(view, nullptr);
  const std::vector<MKINFO> markets = kxtest::FuturesMarkets();
  kxtest::WriteMkInfo(markets);
  for (const MKINFO& info : markets) kxtest::WriteNameTable(info, {{"cu01", "沪铜", 0}});
  ASSERT_EQ(::LoadMarkets(true, nullptr), 1);
  TMarketData* market = MarketAt(0);
  ASSERT_TRUE(market && market->quotes && market->count > 0);
  const STKPTR kept = view->Attr.instrument;
  view->Attr.instrument = STKPTR(0, 0, 0);
  market->quotes[0].asks[0].price = market->quotes[0].bids[0].price = 100;
  gPlaceQuickOrder = [](const QuickOrder&) { ++gQuickOrders; };

  // One at a time: a program is known by the first window that reports ready.
  drive::OtherProgram client;
  const HWND clientWindow = client.Ready(kBoundMs);
  drive::OtherProgram third;
  const HWND thirdWindow = third.Ready(kBoundMs);
  ASSERT_NE(clientWindow, nullptr);
  ASSERT_NE(thirdWindow, nullptr);
  ASSERT_NE(clientWindow, thirdWindow);
  const HWND f = frame->Handle();
  const struct {
    const char* what;
    drive::OtherProgram::Message message;
    HWND taken;
  } cases[] = {
      {"a third program's window", {f, WM_TRADE_FLAG_SET, reinterpret_cast<WPARAM>(thirdWindow), 0}, nullptr},
      {"the client's own window", {f, WM_TRADE_FLAG_SET, reinterpret_cast<WPARAM>(clientWindow), 0}, clientWindow},
      {"a quick order", {f, WM_QUICK_DEAL, 0, 1}, nullptr},
  };
  for (bool send : {false, true}) {
    for (const auto& c : cases) {
      gQuickOrders = 0;
      frame->SetTradeWindow(nullptr);
      EXPECT_TRUE(client.PassHandled({c.message}, send, kBoundMs)) << c.what;
      EXPECT_EQ(frame->TradeWindow(), c.taken) << c.what << " " << send;
      EXPECT_EQ(gQuickOrders, 0) << c.what << " " << send;
    }
  }
  SendMessageA(f, WM_QUICK_DEAL, 0, 1);
  EXPECT_EQ(gQuickOrders, 1) << "the bar's own message places the order";

  gPlaceQuickOrder = nullptr;
  view->Attr.instrument = kept;
}

// Another program posting the settings reload as fast as it can: the frame
// reloads a few times a second at most, and once more after the flood, not
// once per post.
TEST_F(FrameHubTest, AFloodOfSettingsReloadsFromAnotherProgramReloadsAFewTimesASecond) {
  RegisterViewKind(VIEW_KIND_KLINE, ZoomView::Make);
  ViewRecord chart;
  SetViewAttrDefaults(VIEW_KIND_KLINE, &chart.attr);
  auto* view = dynamic_cast<ZoomView*>(frame->Page()->ReplaceView(*frame->Page()->ActiveView()->Cell(), chart, true));
  ASSERT_NE(view, nullptr);
  view->Loaded = true;
  drive::OtherProgram other;
  ASSERT_NE(other.Ready(kBoundMs), nullptr);
  constexpr uint32_t kFlood = 20000;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(other.StartFlood(frame->Handle(), WM_QUOTE_UPDATE, kFlood, kQuoteSettingsReload));
  ASSERT_TRUE(drive::PumpUntil([&] { return other.Flooded() >= 0; }, 10 * kBoundMs));
  EXPECT_EQ(other.Flooded(), static_cast<LRESULT>(kFlood)) << "every post is taken, to be dropped or coalesced";
  const int afterFlood = view->refreshes;
  // The last reload of the flood comes when its spacing is up.
  ASSERT_TRUE(drive::PumpUntil([&] { return view->refreshes > afterFlood || view->refreshes > 0; }, kBoundMs));
  ASSERT_TRUE(drive::PumpUntilIdle());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LE(view->refreshes, 3 + static_cast<int>(seconds * 2.0)) << "in " << seconds << " s";
  const int settled = view->refreshes;
  SendMessageA(frame->Handle(), WM_QUOTE_UPDATE, kQuoteSettingsReload, 0);
  EXPECT_EQ(view->refreshes, settled + 1) << "the program's own reload is at once";
}

// Another program's WM_COMMAND picks no menu item of the frame, whatever its
// id; the program's own still does.
TEST_F(FrameHubTest, AnotherProgramsCommandPicksNoMenuItem) {
  TMenuItem* item = frame->MenuItem("N52");
  ASSERT_NE(item, nullptr);
  int clicks = 0;
  item->OnClick = [&](TObject*) { ++clicks; };
  drive::OtherProgram other;
  ASSERT_NE(other.Ready(kBoundMs), nullptr);
  const HWND f = frame->Handle();
  for (bool send : {false, true}) {
    EXPECT_TRUE(other.PassHandled({{f, WM_COMMAND, item->Command(), 0}}, send, kBoundMs));
    EXPECT_EQ(clicks, 0) << (send ? "sent" : "posted");
  }
  SendMessageA(f, WM_COMMAND, item->Command(), 0);
  EXPECT_EQ(clicks, 1) << "the program's own command";
}

// A program that holds its slot and never answers: a window search costs one
// bound, and the exit after it (whose shut-down looks for the task bar) none.
TEST_F(FrameHubTest, AProgramThatNeverAnswersDoesNotHoldTheExit) {
  drive::DeafProgram deaf;
  ASSERT_TRUE(deaf.Holding());
  using Clock = std::chrono::steady_clock;
  const auto searchStart = Clock::now();
  EXPECT_EQ(FindWindowA("Shell_trayWnd", nullptr), nullptr);
  EXPECT_LE(Clock::now() - searchStart, std::chrono::seconds(7)) << "the search";
  // An exit that never ends ends the test program with a word, not a hang.
  std::atomic<bool> closed{false};
  std::thread watchdog([&closed] {
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (!closed && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!closed) {
      std::fprintf(stderr, "the exit waits on the program that never answers\n");
      std::_Exit(1);
    }
  });
  answers.push_back(IDNO);  // the page is not kept
  const auto exitStart = Clock::now();
  frame->Close();
  closed = true;
  watchdog.join();
  // At most one call's bound (5 s): the program may no longer be passed over when the exit asks.
  EXPECT_LE(Clock::now() - exitStart, std::chrono::seconds(7)) << "the exit";
  EXPECT_FALSE(IsWindowVisible(frame->Handle()));
}

// The open-view request of a quote list's, board's or ranking's Enter: a new
// intraday chart takes the mode "闪电图优先(&T)" asks for, either way.
TEST_F(FrameHubTest, ANewIntradayChartTakesTheTickFirstMode) {
  RegisterViewKind(VIEW_KIND_TREND, kxtest::ProbeView::Make);
  for (bool tickFirst : {true, false}) {
    for (bool recordTick : {true, false}) {
      frame->T1->SetChecked(tickFirst);
      ViewRecord record;
      SetViewAttrDefaults(VIEW_KIND_TREND, &record.attr);
      record.attr.viewFlags = recordTick ? kViewFlagTickMode : 0;
      TMultiViewChild* before = frame->Page()->ActiveView();
      ASSERT_TRUE(PostOpenView(record));
      TMultiViewChild* shown = nullptr;
      ASSERT_TRUE(drive::PumpUntil([&] { return (shown = frame->Page()->ActiveView()) != before; }, kBoundMs));
      ASSERT_EQ(shown->Attr.kind, VIEW_KIND_TREND);
      EXPECT_EQ(shown->Attr.TickMode(), tickFirst) << "tick first " << tickFirst << ", record in ticks " << recordTick;
    }
  }
}

// The feed's records can step the program's date past any hour (a played day
// that moves on at 08:00 China time, a weekend stepped to Monday): the first
// clock notice on the new date starts the new day, once.
TEST_F(FrameHubTest, ADateTheFeedSteppedOnStartsTheNewDayOnce) {
  SetClock(2026, 12, 14, 15, 59);  // Monday 23:59 in China
  SendMessageA(frame->Handle(), WM_QUOTE_UPDATE, 2, 959);
  gCalls = {};
  gClock = MakePackTime(2026, 12, 15, 1, 0);  // stepped on: Tuesday 09:00 in China
  SendMessageA(frame->Handle(), WM_QUOTE_UPDATE, 2, 1438);
  SendMessageA(frame->Handle(), WM_QUOTE_UPDATE, 2, 60);
  EXPECT_EQ(gCalls, (AlarmCalls{1, 0, 0, 0}));
}

}  // namespace
