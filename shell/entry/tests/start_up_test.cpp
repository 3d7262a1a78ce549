// The program's start through the login dialog against the test server:
// connected, connected without live data, offline and quit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>

#include "feed/login/login_dialog.h"
#include "feed/link/normal_clnt.h"
#include "feed/link/realdata_clnt.h"
#include "feed/requests/request_hooks.h"
#include "feed/requests/request_queue.h"
#include "formula/store/index_manager.h"
#include "marketdata/custom_messages.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/testing/pictures/window_shot.h"
#include "platform/testing/process/other_program.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/window/messages.h"
#include "shell/frame/bars/status_bar.h"
#include "shell/page/multi_view_main.h"
#include "shell/entry/user_files.h"
#include "shell/menus/tests/frame_menu_bar_driver.h"
#include "marketdata/agents/agent_day.h"
#include "marketdata/instruments/markets.h"
#include "shell/frame/connection/links.h"
#include "tools/testserver/data_answers.h"
#include "tools/testserver/demo_clock.h"
#include "tools/testserver/tests/moments.h"
#include "tools/testserver/login_server.h"
#include "tools/testserver/realtime_feed.h"
#include "tools/testserver/server.h"
#include "shell/entry/tests/frame_server_fixture.h"

namespace {

namespace drive = platform::testing;

// Limit in milliseconds handed to the bounded waits. PumpUntil returns whether its condition was
// met, so where that result is checked, running out of time fails the test.
constexpr int kBoundMs = 20000;

// The pump lets the handlers and messages set off by the click run before the test takes its next
// step.
void ClickOn(TWinControl* control) {
  drive::Click(control->Handle(), 5, 5);
  EXPECT_TRUE(drive::PumpUntilIdle());
}

// Everything is selected first so that the typed text replaces what the edit already holds, such
// as a remembered user name, and is not added to it.
void TypeInto(TEdit* edit, const char* text) {
  edit->SetFocus();
  edit->SelectAll();
  drive::TypeText(edit->Handle(), text);
  EXPECT_TRUE(drive::PumpUntilIdle());
}

// Saves a picture for people when KX_SHOT_DIR names a folder.
void Shot(HWND hwnd, const char* name) {
  // Without the variable nothing is saved, so an ordinary run leaves no pictures behind.
  if (const char* folder = std::getenv("KX_SHOT_DIR"))
    platform::testing::SaveWindowShotPng(hwnd, (std::string(folder) + "/" + name).c_str());
}

// The outside program's window: keeps the account of the attach block it is sent.
std::string gAttachedUser;
// Filled in the same message as gAttachedUser, right after it, so a wait that sees the user name
// can rely on the password being there too.
std::string gAttachedPassword;

// The memory behind lpData is valid only while WM_COPYDATA is being handled, so both fields are
// copied into strings here. Each strnlen stops at the field's size, so a field filled to its last
// byte, with no terminator, is not read beyond its end. The nonzero result tells the sender that
// the message was taken.
LRESULT CALLBACK OutsideProgramProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message != WM_COPYDATA) return DefWindowProcA(hwnd, message, w, l);
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(l);
  const char* block = static_cast<const char*>(data->lpData);
  gAttachedUser.assign(block, strnlen(block, kCredentialsFieldSize));
  gAttachedPassword.assign(block + kCredentialsPasswordAt, strnlen(block + kCredentialsPasswordAt, kCredentialsFieldSize));
  return 1;
}

class StartUpTest : public kxtest::FrameServerTest {
 protected:
  // These settings must be on disk before a test calls Start, because the frame reads them while
  // it starts. The menu test later looks for the captions: "经典风格" from Color0, and "行情中心", the
  // part of Web1 before the first colon. The NewsStrip address is what gives the status bar its
  // web strip after a login.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FrameServerTest::SetUp());
    EXPECT_TRUE(WritePrivateProfileStringA("PARAMETER", "SysBlocks", "上海期货 大连商品", "..\\CFG\\SETTING.INI"));
    EXPECT_TRUE(WritePrivateProfileStringA("Color0", "Name", "经典风格", UserFile(kUserSettingIni).path));
    EXPECT_TRUE(WritePrivateProfileStringA("WEB", "Web1", "行情中心:http://127.0.0.1/", "..\\CFG\\SETTING.INI"));
    EXPECT_TRUE(WritePrivateProfileStringA("Parameter", "NewsStrip", "http://127.0.0.1:9/", "..\\cfg\\Setting.ini"));
  }
  // Creates the frame, answering the login dialog with `action`, then shows it.
  void Start(std::function<void(TClientRight&)> action) {
    // The two waits build on each other: the first is for the page to have a view, the second
    // reads front() and so needs that view to exist. A frame without a page satisfies both at
    // once, so the quit test does not sit out the time limit.
    CreateFrame(std::move(action));
    frame->Show();
    drive::PumpUntil([&] { return !frame->Page() || !frame->Page()->Views().empty(); }, kBoundMs);
    drive::PumpUntil([&] {
      return !frame->Page() || frame->Page()->Views().front()->Loaded;
    }, kBoundMs);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  // Serves as the action for Start. The handshake tests expect exactly this user name and password
  // back, so they must change together. The picture comes first, while the dialog still shows what
  // it opened with, and the click on Button1 comes last because it submits the fields.
  static void LogIn(TClientRight& dialog) {
    Shot(dialog.Handle(), "login-dialog.png");
    TypeInto(dialog.Edit1, "trader");
    TypeInto(dialog.Edit2, "secret");
    ClickOn(dialog.Button1);
  }
};

TEST_F(StartUpTest, ALoginThroughTheDialogShowsThePageWithLiveData) {
  Start(LogIn);
  // No message box is expected. Reporting each one with its caption and text tells more than a
  // failed count would.
  for (const auto& box : boxes) ADD_FAILURE() << box.caption << ": " << box.text;
  ASSERT_NE(frame->Page(), nullptr);
  EXPECT_NE(gNormalClnt, nullptr);
  EXPECT_NE(gRealDataClnt, nullptr);
  // A live connection leaves the counter at the full number of attempts; the test without a
  // real-time link expects -1 instead.
  EXPECT_EQ(frame->ReconnectCounter(), kReconnectAttempts);
  EXPECT_EQ(gMainFrameWnd, frame->Handle());
  EXPECT_EQ(frame->Page()->Views().size(), 1u);
  EXPECT_EQ(frame->Page()->PageFile(), "Default");
  EXPECT_TRUE(frame->Rights().HasMarketRight(0, 0));
  // What "用户信息" shows as the expiry: the server's account date as YYMMDD.
  EXPECT_EQ(gNormalClnt->Rights().accountDate, 261212u);
  EXPECT_NE(gIndexManager.FirstGroup(), nullptr) << "the system indicators are loaded";
  EXPECT_NE(frame->StatusPanels().CppWebBrowser1, nullptr) << "the web strip shows the news-strip page";
  // The page is the frame's one maximised MDI child, filling its client window.
  TMultiViewMain* page = frame->Page();
  EXPECT_EQ(page->FormStyle(), fsMDIChild);
  EXPECT_EQ(frame->ActiveMDIChild(), page);
  RECT client{};
  GetClientRect(frame->ClientHandle(), &client);
  // GetClientRect returns left and top as 0, so right and bottom are the width and height. The
  // check above zero keeps the size comparison from passing on an empty client window.
  EXPECT_GT(client.bottom, 0);
  EXPECT_EQ(page->Width(), client.right);
  EXPECT_EQ(page->Height(), client.bottom);
  Shot(frame->Handle(), "main-window.png");
}

// A program started on a Saturday against the demo server, which plays the
// Monday after: once the feed's first clock stands the program on that
// Monday, every class has rolled onto it (the date an intraday chart reads),
// and a K-line's bar of today is Monday's, without waiting for the
// heartbeat's own trading-day check.
TEST_F(StartUpTest, AProgramStartedOnASaturdayStandsOnThePlayedMondayFromTheFirstClock) {
  const time_t real = testserver_test::Beijing(2026, 12, 12, 10, 0);  // a Saturday
  // The same instant as `real`: Beijing is eight hours ahead of UTC, so 10:00 there is 02:00 here.
  SetClock(2026, 12, 12, 2, 0);
  const testserver::Market& reference = login->universe().markets()[0];
  // The feed outlives the test's body: it holds its clock.
  auto demo = std::make_shared<testserver::DemoClock>(reference, reference.classes[0], true, [real] { return real; });
  testserver::RealtimeOptions options;
  // The lambda holds its own copy of the shared pointer, which keeps the demo clock alive for as
  // long as the feed keeps its options.
  options.clock = [demo] { return demo->Now(); };
  options.realClock = [real] { return real; };
  options.datesClients = true;
  options.runsToday = true;
  options.quotesPerSecond = 50;
  // The feed must be restarted before Start, so that the program's first connection already meets
  // the demo clock.
  ASSERT_NO_FATAL_FAILURE(RestartFeed(options));
  Start(LogIn);
  ASSERT_NE(frame->Page(), nullptr);
  // Saturday is the 12th, so day 14 is the Monday that the server plays. The wait ends on the
  // first clock that carries it.
  ASSERT_TRUE(drive::PumpUntil([] { return PackDay(gClock) == 14; }, kBoundMs)) << "the feed never played Monday";
  // Keeps the test honest: after that many ticks the heartbeat's own check could have rolled the
  // classes, and the results below would no longer show that the first clock did it.
  ASSERT_LT(frame->Links().Beat().Ticks(), kTradingDayCheckTicks) << "the heartbeat's check ran: nothing is shown";
  const PACKTIME monday = MakePackTime(2026, 12, 14);
  for (int m = 0; m < gMarketCount; ++m) {
    const TMarketData& table = *gMarkets[m];
    for (int c = 0; c < table.description.classCount; ++c) {
      // `monday` has no time of day, so the time bits are masked off the roll date before the two
      // are compared.
      EXPECT_EQ(table.rollDates[c] & ~kPackTimeBits, monday) << "the day the quotes stand for, market " << m << " class "
                                                             << c;
      EXPECT_EQ(TodayBarDate(table, c), monday) << "the K-line's bar of today, market " << m << " class " << c;
    }
  }
}

TEST_F(StartUpTest, TheMenuBarCarriesTheMenusBuiltAtLogin) {
  Start(LogIn);
  // The handlers are replaced by one that notes the caption and tag, so choosing an item opens no
  // dialog or browser and the test can see which item arrived.
  std::vector<std::pair<std::string, int>> chosen;
  auto record = [&](TMenuItem* item) { chosen.push_back({item->Caption().c_str(), item->Tag}); };
  frame->MenuItem142Click = record;
  frame->WebClick = record;
  frame->ColorClick = record;
  struct Case {
    std::vector<std::string> path;
    std::pair<std::string, int> expected;
  };
  // Each path runs from the top menu down to the item. Tag 100 is kTradingSettingsItemTag; the web
  // page and the colour style are the first of their lists and carry 0.
  const Case cases[] = {
      {{"交易", "交易设置(&S)"}, {"交易设置(&S)", 100}},
      {{"网站", "行情中心"}, {"行情中心", 0}},
      {{"工具", "显示风格(&S)", "经典风格"}, {"经典风格", 0}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(shelltest::ChooseFromFrameMenuBar(*frame, c.path)) << c.path[0];
    EXPECT_TRUE(drive::PumpUntil([&] { return !chosen.empty(); }, kBoundMs));
    // Exactly one entry is required, so a choice that reached two handlers would fail. The list is
    // cleared after each case, or the next wait would end at once on the old entry.
    ASSERT_EQ(chosen.size(), 1u) << c.path[0];
    EXPECT_EQ(chosen[0], c.expected);
    chosen.clear();
  }
  EXPECT_EQ(GetMenu(frame->Handle()), nullptr) << "the skinned bar in place of the plain one";
  EXPECT_FALSE(drive::HasHostFrame(frame->Handle())) << "the bar carries the title and the window buttons";
  EXPECT_EQ(frame->Panel9->Top(), 0);
  EXPECT_EQ(frame->ToolBar1->Top(), frame->Panel9->Height()) << "the tool bar lies below the bar";
  EXPECT_TRUE(frame->MenuItem94->Checked());
  EXPECT_TRUE(frame->N17->Checked());
  EXPECT_FALSE(frame->N2->Visible()) << "the block menu waits for a quote list";
  EXPECT_GT(frame->N2->Count(), 2);
  EXPECT_FALSE(frame->N50->Visible()) << "no phone-quote address";
}

TEST_F(StartUpTest, ARealTimeLinkThatCannotConnectLeavesTheProgramWithoutLiveData) {
  // Only the real-time server is stopped. The login still succeeds and gNormalClnt exists, which
  // separates a missing live link from a failed login.
  realtime->Stop();
  Start(LogIn);
  // Must be an ASSERT, since the next lines read boxes[0].
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "连接服务器失败，无法取得即时数据。  ");
  EXPECT_EQ(boxes[0].caption, "网络错误");
  EXPECT_EQ(gRealDataClnt, nullptr);
  EXPECT_NE(gNormalClnt, nullptr);
  EXPECT_EQ(frame->ReconnectCounter(), -1);
  EXPECT_NE(frame->Page(), nullptr);
}

TEST_F(StartUpTest, OfflineBrowsingWarnsAndShowsThePageFromLocalData) {
  // Offline there is no server to ask, so the market file and each market's name table are written
  // to disk beforehand. They come from the login server's own universe, so the local data
  // describes the same markets.
  const std::vector<uint8_t> markets = login->universe().MarketFile();
  kxtest::WriteBytes("..\\cfg\\mkinfo.cfg", markets.data(), markets.size());
  const auto& universe = login->universe().markets();
  for (size_t m = 0; m < universe.size(); ++m) {
    const std::string folder = "..\\data\\" + universe[m].directory;
    (void)CreateDirectoryA(folder.c_str(), nullptr);  // may exist already
    const std::vector<uint8_t> names = login->universe().NameTable(m);
    kxtest::WriteBytes(folder + "\\nametbl." + universe[m].extension, names.data(), names.size());
  }
  // Button3 is the offline choice, so no account is typed and gNormalClnt stays null.
  Start([](TClientRight& dialog) { ClickOn(dialog.Button3); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "脱机浏览时不会显示即时数据。  ");
  EXPECT_EQ(boxes[0].caption, "警告");
  EXPECT_EQ(gNormalClnt, nullptr);
  EXPECT_EQ(frame->StatusPanels().CppWebBrowser1, nullptr) << "a blank strip starts no browser engine";
  EXPECT_FALSE(frame->Quitting());
  EXPECT_NE(frame->Page(), nullptr);
}

TEST_F(StartUpTest, QuittingTheDialogClosesTheFrameWithoutAPage) {
  Start([](TClientRight& dialog) { ClickOn(dialog.Button2); });
  EXPECT_TRUE(frame->Quitting());
  EXPECT_EQ(frame->Page(), nullptr);
  // The frame may still be visible when Start returns, so its disappearance is waited for and not
  // checked at once.
  EXPECT_TRUE(drive::PumpUntil([&] { return !IsWindowVisible(frame->Handle()); }, kBoundMs));
  EXPECT_TRUE(boxes.empty());
}

// A user who does not save the password has none in the user's SERVER.INI;
// the account the outside program is handed is still the one typed in this run.
TEST_F(StartUpTest, TheOutsideProgramGetsTheAccountTypedInThisRunWhenThePasswordIsNotSaved) {
  Start([](TClientRight& dialog) {
    // The box has to be cleared before LogIn, whose last step submits the dialog.
    dialog.CheckBox1->SetChecked(false);
    LogIn(dialog);
  });
  ASSERT_NE(gNormalClnt, nullptr);
  char saved[32] = {};
  // A missing key and an empty value both read as "". With nothing saved, the "secret" received
  // further down can only come from the running session.
  GetPrivateProfileStringA("Server", "Password", "", saved, sizeof saved, UserFile(kUserServerIni).path);
  EXPECT_STREQ(saved, "");
  WNDCLASSA outsideClass{};
  outsideClass.lpfnWndProc = OutsideProgramProc;
  outsideClass.lpszClassName = "OutsideProgram";
  RegisterClassA(&outsideClass);
  HWND outside = CreateWindowExA(0, "OutsideProgram", "outside", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(outside, nullptr);
  // Cleared before the handshake, so the wait below ends only on a block sent in answer to it.
  gAttachedUser.clear();
  // A posted message returns before the frame has handled it, hence the pumping afterwards, which
  // also lets this thread's outside window receive its WM_COPYDATA.
  PostMessageA(frame->Handle(), WM_OUTSIDE_HANDSHAKE, kHandshakeAttach, reinterpret_cast<LPARAM>(outside));
  EXPECT_TRUE(drive::PumpUntil([] { return !gAttachedUser.empty(); }, kBoundMs));
  EXPECT_EQ(gAttachedUser, "trader");
  EXPECT_EQ(gAttachedPassword, "secret");
  DestroyWindow(outside);
}

// Another program's handshake attaches its window, but the account goes only
// to the program the user set up in 交易设置: the very file of one of its
// paths, checked from the process that sent the handshake.
// A suite of its own: its frame closes the browser engine's page when it ends, which the
// sanitizers' size check cannot run with (test.sh).
class TradingHandshakeTest : public StartUpTest {};

TEST_F(TradingHandshakeTest, TheHandshakeGivesTheAccountOnlyToTheProgramSetUpForTrading) {
  Start(LogIn);
  ASSERT_NE(gNormalClnt, nullptr);
  drive::OtherProgram client;
  const HWND clientWindow = client.Ready(kBoundMs);
  ASSERT_NE(clientWindow, nullptr);
  DWORD process = 0;
  GetWindowThreadProcessId(clientWindow, &process);
  // The path is asked of the running process itself, so the last row names the very file the
  // client was started from.
  HANDLE handle = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, process);
  char clientPath[1024] = {};
  ASSERT_GT(GetModuleFileNameExA(handle, nullptr, clientPath, sizeof clientPath), 0u);
  CloseHandle(handle);
  std::string otherPath = clientPath;
  otherPath.resize(otherPath.find_last_of('\\') + 1);  // the client's folder, no program

  // Each row expects the window to be attached and a block to arrive; `account` says only whether
  // that block carries the user name and password or two empty fields.
  const struct {
    const char* what;
    std::string exe;
    bool account;
  } rows[] = {
      {"no program set up", "", false},
      {"another file set up", otherPath + "nothing.exe", false},
      {"its folder set up", otherPath, false},
      {"the client set up", clientPath, true},
  };
  for (const auto& row : rows) {
    // Rewriting the file between rows is enough, with no restart of the frame, because
    // ReadTradingProgram reads the settings anew on each call.
    ASSERT_TRUE(WritePrivateProfileStringA("CONSIGN", "Exe1", row.exe.c_str(), kTradingIni));
    ASSERT_TRUE(WritePrivateProfileStringA("CONSIGN", "Name1", "下单", kTradingIni));
    // Counted before the handshake, so that the wait recognises a new echo and does not accept the
    // one from the previous row.
    const size_t echoes = client.Echoes().size();
    EXPECT_TRUE(client.PassHandled({{frame->Handle(), WM_OUTSIDE_HANDSHAKE, kHandshakeAttach,
                                     reinterpret_cast<LPARAM>(clientWindow)}},
                                   false, kBoundMs))
        << row.what;
    ASSERT_TRUE(drive::PumpUntil([&] { return client.Echoes().size() > echoes; }, kBoundMs)) << row.what;
    EXPECT_EQ(frame->OutsideWindow(), clientWindow) << row.what;
    const std::string block = client.Echoes().back().substr(std::strlen("echo:"));
    // The size is checked before the password is read at its fixed offset. Building the strings
    // from c_str() then ends each at its first NUL and drops the padding.
    ASSERT_EQ(block.size(), static_cast<size_t>(kCredentialsSize)) << row.what;
    const std::string user(block.c_str());
    const std::string password(block.c_str() + kCredentialsPasswordAt);
    EXPECT_EQ(user, row.account ? "trader" : "") << row.what;
    EXPECT_EQ(password, row.account ? "secret" : "") << row.what;
  }
}

}  // namespace
