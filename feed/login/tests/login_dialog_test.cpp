// The login dialog driven like a user, with fake login steps and no account library.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "feed/login/add_server_form.h"
#include "feed/login/proxy_settings.h"
#include "feed/login/session_credentials.h"
#include "feed/login/tests/login_test_support.h"
#include "platform/testing/input/longest_names.h"
#include "platform/testing/pictures/window_shot.h"
#include "platform/testing/process/host_access.h"
#include "platform/testing/process/other_program.h"

namespace {

using namespace logintest;

// The list most tests here start from; its order matters, since they name servers by index, 0 to
// 2. A test writes its settings files first, because the dialog reads them while it is
// constructed, then hands the dialog a FakeLogin and plays the user through a DialogScript, whose
// steps run while the dialog is up. What happened is read afterwards from the dialog's result, the
// attempts and loads FakeLogin recorded, the message boxes and the settings files.
const std::vector<ServerLine> kThree = {{"甲", "10.0.0.1"}, {"乙", "10.0.0.2"}, {"丙", "10.0.0.3"}};

TEST_F(LoginDialogTest, WithNoServersLoginOnlyAsksForOne) {
  FakeLogin login;
  TClientRight dialog(nullptr, 0, login.Steps());
  // The box leaves the dialog open, so a second step has to quit it.
  DialogScript script({[&] { ClickOn(dialog.Button1); }, [&] { ClickOn(dialog.Button2); }});
  EXPECT_EQ(script.Run(&dialog), kLoginQuit);
  EXPECT_EQ(dialog.ListBox1->Count(), 0);
  EXPECT_TRUE(login.attempts.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "请先添加并选择服务器。  ");
  EXPECT_EQ(boxes[0].caption, "提示");
}

// The login steps' notices reach the dialog from this program only: the
// same notices from another program neither end the dialog as connected nor
// start a login with the next server.
TEST_F(LoginDialogTest, AnotherProgramsLoginNoticesChangeNothing) {
  WriteServers(kThree);
  FakeLogin login;
  TClientRight dialog(nullptr, 0, login.Steps());
  drive::OtherProgram other;
  ASSERT_NE(other.Ready(kWatchdogMs), nullptr);
  DialogScript script({[&] {
                         const HWND d = dialog.Handle();
                         // Repeats all three notices under both values of the flag while the
                         // dialog is running, so a notice that got through would show as another
                         // result or as a recorded attempt.
                         for (bool send : {false, true})
                           EXPECT_TRUE(other.PassHandled({{d, WM_LOGIN_DONE, 0, 0},
                                                          {d, WM_LOGIN_NEXT_SERVER, 0, 0},
                                                          {d, WM_LOGIN_CREATE_QUOTE_CLIENT, 1, 0}},
                                                         send, kWatchdogMs));
                       },
                       [&] { ClickOn(dialog.Button2); }});
  EXPECT_EQ(script.Run(&dialog), kLoginQuit);
  EXPECT_TRUE(login.attempts.empty());
}

TEST_F(LoginDialogTest, LastIndexPicksTheServerOrTheFirstWhenBeyondTheList) {
  // Three servers make 0 to 2 the valid indexes: 3 is the first one past the end and 31 is far
  // past it, and both fall back to 0.
  const struct {
    int lastIndex;
    int selected;
  } cases[] = {{1, 1}, {2, 2}, {3, 0}, {31, 0}};
  for (const auto& c : cases) {
    WriteServers(kThree, c.lastIndex);
    FakeLogin login;
    TClientRight dialog(nullptr, 0, login.Steps());
    EXPECT_EQ(dialog.ListBox1->ItemIndex(), c.selected) << c.lastIndex;
    EXPECT_EQ(dialog.ListBox1->Items()->Strings(0), "甲");
  }
}

TEST_F(LoginDialogTest, UnreachableServersAreTriedInTurnThenTheCachedRecord) {
  // With mode 0 the three servers are followed by a fourth attempt that uses the cached record;
  // with mode 1 the login gives up after the third.
  const struct {
    const char* mode;
    std::vector<bool> cached;
  } cases[] = {{"0", {false, false, false, true}}, {"1", {false, false, false}}};
  for (const auto& c : cases) {
    boxes.clear();
    WriteServers(kThree, 1);
    EXPECT_TRUE(WritePrivateProfileStringA("Server", "NOJH", c.mode, ".\\SERVER.INI"));
    FakeLogin login;
    TClientRight dialog(nullptr, 0, login.Steps());
    // FakeLogin has no answers here, so no server can be reached. The empty steps give the dialog
    // turns to work through its fall-over before the last step quits.
    DialogScript script({[&] { ClickOn(dialog.Button1); }, [] {}, [] {}, [] {}, [] {}, [] {},
                         [&] { ClickOn(dialog.Button2); }});
    EXPECT_EQ(script.Run(&dialog), kLoginQuit) << c.mode;
    ASSERT_EQ(login.attempts.size(), c.cached.size()) << c.mode;
    // Starts at the selected index 1 and wraps round: 1, 2, 0.
    const char* order[] = {"10.0.0.2", "10.0.0.3", "10.0.0.1"};
    for (size_t i = 0; i < login.attempts.size(); ++i) {
      EXPECT_EQ(login.attempts[i].useCached, c.cached[i]) << c.mode << " attempt " << i;
      // The fourth attempt is the cached one, which has no place in the order.
      if (i < 3) EXPECT_EQ(login.attempts[i].address, order[i]) << c.mode;
    }
    // One box for the whole round, not one for each server that failed.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"无法连接服务器，请检查网络。  "}) << c.mode;
    EXPECT_EQ(boxes.back().caption, "错误");
    // After the round the selection is on the server the user had chosen, not on the last one
    // tried, and the login button works again.
    EXPECT_EQ(dialog.ListBox1->ItemIndex(), 1);
    EXPECT_TRUE(dialog.Button1->Enabled());
  }
}

TEST_F(LoginDialogTest, ARefusalEndsTheDialogWithoutTryingAnotherServer) {
  WriteServers(kThree);
  FakeLogin login;
  // Answer 4 is a refusal. Two servers are still untried, yet one attempt is recorded and the
  // loader is not started: another server is tried for a connection failure, not for a rejected
  // account.
  login.answers = {4};
  TClientRight dialog(nullptr, 0, login.Steps());
  DialogScript script({[&] { ClickOn(dialog.Button1); }});
  EXPECT_EQ(script.Run(&dialog), kLoginQuit);
  EXPECT_EQ(login.attempts.size(), 1u);
  EXPECT_EQ(login.loads, 0);
}

TEST_F(LoginDialogTest, ANetworkFailureRetriesOnTheOtherNetworkAndTheLoaderEndsConnected) {
  WriteServers(kThree);
  FakeLogin login;
  // Answers are used up one per attempt: 2 is the network failure that switches Network to 2 and
  // tries again, 0 is the success that starts the loader.
  login.answers = {2, 0};
  TClientRight dialog(nullptr, 0, login.Steps());
  DialogScript script({[&] { ClickOn(dialog.Button1); }});
  EXPECT_EQ(script.Run(&dialog), kLoginConnected);
  EXPECT_EQ(login.attempts.size(), 2u);
  EXPECT_EQ(Ini("Server", "Network", ".\\SERVER.INI"), "2");
  EXPECT_EQ(login.loads, 1);
  EXPECT_EQ(login.quoteClients, std::vector<bool>{true});
  // Run may return only after the loader has ended, because the loader sends messages to the
  // dialog's window.
  EXPECT_FALSE(dialog.LoaderRunning());
}

TEST_F(LoginDialogTest, QuittingWhileTheLoaderRunsWaitsForItAndCreatesNoClient) {
  WriteServers(kThree);
  FakeLogin login;
  login.answers = {0};
  LoginSteps steps = login.Steps();
  // The loader goes on reporting for this many reports after the quit click,
  // a few milliseconds apart: longer than any fixed wait a close might give
  // it before giving up on it, however slowly the machine runs.
  constexpr int kReportsAfterQuit = 300;
  // Shared between the loader's thread and the script's steps, hence atomic. They are declared
  // before the dialog, so they outlive the loader that uses them by reference.
  std::atomic<int> sent{0};
  // -1 means that quit has not been clicked yet; 0 would be a valid count of reports.
  std::atomic<int> sentAtQuit{-1};
  std::atomic<bool> finished{false};
  steps.loadMarketData = [&](HWND dialog, bool) {
    for (;;) {
      int quitAt = sentAtQuit.load();
      // Quitting at report 40 lets the loader end at 340. The second limit, 3000 reports, ends the
      // loop even if the quit click never comes, so a failing test does not hang.
      if ((quitAt >= 0 && sent - quitAt >= kReportsAfterQuit) || sent >= 10 * kReportsAfterQuit) break;
      Sleep(5);
      // SendMessage waits for the dialog's thread to handle the report. A dialog that waited for
      // the loader without handling messages would therefore block both of them for good.
      SendMessageA(dialog, WM_LOGIN_SYNC, 10, sent % 10);
      ++sent;
    }
    finished = true;
    return true;
  };
  TClientRight dialog(nullptr, 0, steps);
  DialogScript script({[&] { ClickOn(dialog.Button1); },
                       [&] {
                         EXPECT_TRUE(dialog.LoaderRunning());
                         EXPECT_FALSE(dialog.Button1->Enabled());
                         // Noted before the click, so that every report the dialog handles while
                         // closing counts as one after the quit.
                         sentAtQuit = sent.load();
                         ClickOn(dialog.Button2);
                       }});
  EXPECT_EQ(script.Run(&dialog), kLoginQuit);
  EXPECT_FALSE(dialog.LoaderRunning());
  EXPECT_TRUE(finished);
  EXPECT_GE(sent - sentAtQuit, kReportsAfterQuit);
  // The loader returned true, but the user had already quit, and the quit wins: no quote client
  // may be created.
  EXPECT_TRUE(login.quoteClients.empty());
}

TEST_F(LoginDialogTest, OfflineBrowsingAndQuitEndTheDialogWithTheirResults) {
  WriteServers(kThree);
  FakeLogin login;
  // Pointers to members let one loop press a different button on a fresh dialog each time. The
  // login object is shared, so the check after the loop covers both buttons.
  const struct {
    TXPButton* TClientRight::*button;
    int result;
  } cases[] = {{&TClientRight::Button3, kLoginOffline}, {&TClientRight::Button2, kLoginQuit}};
  for (const auto& c : cases) {
    TClientRight dialog(nullptr, 0, login.Steps());
    DialogScript script({[&] { ClickOn(dialog.*c.button); }});
    EXPECT_EQ(script.Run(&dialog), c.result);
  }
  EXPECT_TRUE(login.attempts.empty());
}

TEST_F(LoginDialogTest, ReconnectingEndsWithQuitAfterTheLoaderAndOffersNoOfflineBrowsing) {
  WriteServers(kThree);
  FakeLogin login;
  login.answers = {0};
  // The second argument makes this a reconnect: offline browsing is disabled and the quit button
  // reads as a cancel.
  TClientRight dialog(nullptr, 1, login.Steps());
  EXPECT_FALSE(dialog.Button3->Enabled());
  EXPECT_EQ(dialog.Button2->Caption(), "取      消");
  DialogScript script({[&] { ClickOn(dialog.Button1); }});
  // The same successful login that ends a first dialog as connected ends this one with quit, so a
  // caller cannot take quit after a reconnect as a failure. The quote client is created all the
  // same.
  EXPECT_EQ(script.Run(&dialog), kLoginQuit);
  EXPECT_EQ(login.quoteClients, std::vector<bool>{true});
  // Checked again after the run, because a login switches buttons off and on, and that must not
  // bring this one back.
  EXPECT_FALSE(dialog.Button3->Enabled());
}

TEST_F(LoginDialogTest, ProxyControlsFollowTheProxyTheTypeAndAuthentication) {
  WriteServers(kThree);
  FakeLogin login;
  TClientRight dialog(nullptr, 0, login.Steps());
  // What the user may touch: the proxy address, the authentication tick and the account edits,
  // followed by whether HTTP is the chosen type.
  struct State {
    bool address, authentication, account, http;
  };
  auto state = [&] {
    return State{dialog.Edit_proxy_add->Enabled(), dialog.CheckBox2->Enabled(), dialog.Edit_Proxy_user->Enabled(),
                 dialog.XPRadioButton2->Checked()};
  };
  // The steps build on each other, each starting from the state the one before left, so their
  // order cannot change. SOCKS 4 takes the authentication tick away: back on SOCKS 5 the box is
  // enabled, but the account edits stay off until it is clicked again.
  const struct {
    const char* what;
    std::function<void()> act;
    State expected;
  } steps[] = {
      {"no proxy", [] {}, {false, false, false, false}},
      {"use a proxy", [&] { ClickOn(dialog.CheckBox3); }, {true, true, false, true}},
      {"authenticate", [&] { ClickOn(dialog.CheckBox2); }, {true, true, true, true}},
      {"SOCKS 4", [&] { ClickOn(dialog.XPRadioButton4); }, {true, false, false, false}},
      {"SOCKS 5", [&] { ClickOn(dialog.XPRadioButton3); }, {true, true, false, false}},
      {"authenticate again", [&] { ClickOn(dialog.CheckBox2); }, {true, true, true, false}},
      {"no proxy again", [&] { ClickOn(dialog.CheckBox3); }, {false, false, false, false}},
  };
  // Opens the configuration first, since the proxy controls belong to that part of the dialog.
  std::vector<std::function<void()>> actions = {[&] { ClickOn(dialog.Button4); }};
  for (const auto& s : steps) {
    // The action runs long after this loop has ended, so it keeps its own pointer to the table
    // entry; the loop's reference is gone by then.
    actions.push_back([&, step = &s] {
      const auto& s = *step;
      s.act();
      const State now = state();
      EXPECT_EQ(now.address, s.expected.address) << s.what;
      EXPECT_EQ(now.authentication, s.expected.authentication) << s.what;
      EXPECT_EQ(now.account, s.expected.account) << s.what;
      EXPECT_EQ(now.http, s.expected.http) << s.what;
    });
  }
  actions.push_back([&] { ClickOn(dialog.Button2); });
  DialogScript script(actions);
  EXPECT_EQ(script.Run(&dialog), kLoginQuit);
  // The expectations sit inside the steps, so a script that stopped early would have skipped them
  // without a failure.
  EXPECT_TRUE(script.Finished());
  EXPECT_FALSE(dialog.CheckBox2->Checked() && dialog.XPRadioButton4->Checked());
}

TEST_F(LoginDialogTest, SavedProxySettingsOpenTheConfigurationAndAreWrittenBackAtLogin) {
  WriteServers(kThree);
  // UseProxy 2 selects SOCKS 4, which is XPRadioButton4. No port is saved, so the 1080 checked
  // below is the dialog's own default.
  EXPECT_TRUE(WritePrivateProfileStringA("ProxyServer", "UseProxy", "2", kUserIni));
  EXPECT_TRUE(WritePrivateProfileStringA("ProxyServer", "Address", "10.1.1.1", kUserIni));
  EXPECT_TRUE(WritePrivateProfileStringA("ProxyServer", "Version", "1", kUserIni));
  FakeLogin login;
  login.answers = {4};
  TClientRight dialog(nullptr, 0, login.Steps());
  EXPECT_TRUE(dialog.ConfigurationShown());
  EXPECT_TRUE(dialog.CheckBox3->Checked());
  EXPECT_TRUE(dialog.XPRadioButton4->Checked());
  EXPECT_EQ(dialog.Edit_proxy_port->Text(), "1080");
  DialogScript script({[&] { TypeInto(dialog.Edit_proxy_port, "8080"); }, [&] { ClickOn(dialog.Button1); }});
  EXPECT_EQ(script.Run(&dialog), kLoginQuit);
  EXPECT_EQ(Ini("ProxyServer", "UseProxy", kUserIni), "2");
  EXPECT_EQ(Ini("ProxyServer", "Port", kUserIni), "8080");
  // The address was not touched in the dialog: the login writes back the whole proxy block,
  // including what it had read.
  EXPECT_EQ(Ini("ProxyServer", "Address", kUserIni), "10.1.1.1");
}

// A server's port and the proxy's are whole numbers from 1 to 65535, typed
// as such; anything else is refused with a box before it is stored or used.
TEST_F(LoginDialogTest, TypedPortsAreTakenWholeOrRefused) {
  // Blanks around a number are dropped, so " 443 " is taken. A letter or a decimal point gives the
  // box that quotes the typed text, while a whole number out of range gives the one that names the
  // range.
  const struct {
    const char* typed;
    const char* box;  // null: taken
  } cases[] = {
      {"8080", nullptr},
      {" 443 ", nullptr},
      {"8o80", "“8o80”不是有效的数值。  "},
      {"l00", "“l00”不是有效的数值。  "},
      {"80.5", "“80.5”不是有效的数值。  "},
      {"99999", "端口号必须在1到65535之间。  "},
      {"0", "端口号必须在1到65535之间。  "},
  };
  for (const auto& c : cases) {
    boxes.clear();
    TForm_AddSrv form(nullptr);
    form.EditName->SetText("新");
    form.EditAddress->SetText("9.9.9.9");
    form.EditPort->SetText(c.typed);
    form.ButtonOk->Click();
    // mrNone keeps the editor open so the user can correct the port; mrOk would close it and take
    // the entry.
    EXPECT_EQ(form.ModalResult, c.box ? mrNone : mrOk) << c.typed;
    EXPECT_EQ(BoxTexts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.typed;
  }
  WriteServers(kThree);
  EXPECT_TRUE(WritePrivateProfileStringA("ProxyServer", "UseProxy", "2", kUserIni));
  EXPECT_TRUE(WritePrivateProfileStringA("ProxyServer", "Address", "10.1.1.1", kUserIni));
  for (const auto& c : cases) {
    boxes.clear();
    FakeLogin login;
    // A taken port gets as far as one attempt, which is refused and ends the dialog. A rejected
    // port stops before any attempt and leaves the dialog open, which is what the last step of the
    // script is for.
    login.answers = {4};
    TClientRight dialog(nullptr, 0, login.Steps());
    // Typing into the port edit needs the proxy switched on; without it the proxy controls are
    // disabled.
    ASSERT_TRUE(dialog.CheckBox3->Checked());
    DialogScript script({[&] { TypeInto(dialog.Edit_proxy_port, c.typed); }, [&] { ClickOn(dialog.Button1); },
                         [&] { ClickOn(dialog.Button2); }});
    script.Run(&dialog);
    EXPECT_EQ(login.attempts.empty(), c.box != nullptr) << "proxy port " << c.typed;
    if (c.box) EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box}) << "proxy port " << c.typed;
  }
}

// A port that a hand edit of the list left outside 0-65535 is not cut down
// to another port: the server is refused as a typed port is, whether the user
// or the fall-over picks it, and its entry is written back as it stands.
TEST_F(LoginDialogTest, AListedPortOutsideItsRangeIsRefusedAndKeptAsWritten) {
  // The suffix 1 is the second server's slot. Cut to 16 bits, 70000 would become 4464, 65536 would
  // become 0 and -1 would become 65535, so a login could go to a port nobody wrote.
  const struct {
    const char* key;
    const char* value;
  } cases[] = {{"svrport1", "70000"}, {"loginport1", "65536"}, {"GCPort1", "-1"}};
  for (const auto& c : cases) {
    boxes.clear();
    WriteServers(kThree, 0);
    EXPECT_TRUE(WritePrivateProfileStringA("RIGHT", c.key, c.value, ".\\SERVER.INI"));
    FakeLogin login;
    TClientRight dialog(nullptr, 0, login.Steps());
    DialogScript script({[&] { ClickOn(dialog.Button1); },  // the first is unreachable: on to the second
                         [] {},
                         [&] {
                           // The fall-over has stopped at the refused server and left it selected,
                           // so this click is the user picking the same server by hand.
                           EXPECT_EQ(dialog.ListBox1->ItemIndex(), 1);
                           EXPECT_TRUE(dialog.Button1->Enabled());
                           ClickOn(dialog.Button1);
                         },
                         [&] { ClickOn(dialog.Button2); }});
    EXPECT_EQ(script.Run(&dialog), kLoginQuit) << c.key;
    // Only the first server was attempted. The second was turned down twice, once for the
    // fall-over and once for the click, which gives the two boxes below.
    ASSERT_EQ(login.attempts.size(), 1u) << c.key;
    EXPECT_EQ(login.attempts[0].address, "10.0.0.1");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(2, "端口号必须在1到65535之间。  ")) << c.key;
    EXPECT_EQ(boxes.back().caption, "错误");
    EXPECT_EQ(Ini("RIGHT", c.key, ".\\SERVER.INI"), c.value);
  }
}

TEST_F(LoginDialogTest, AddingWhileTheFifthIsSelectedPutsTheNewServerFifth) {
  // The last argument selects index 4, the fifth server. The new entry is inserted there and the
  // old fifth moves to index 5.
  WriteServers({{"一", "1.1.1.1"},
                {"二", "2.2.2.2"},
                {"三", "3.3.3.3"},
                {"四", "4.4.4.4"},
                {"五", "5.5.5.5", "login5", 7000, "relay5", 7001},
                {"六", "6.6.6.6"}},
               4);
  FakeLogin login;
  TClientRight dialog(nullptr, 0, login.Steps());
  DialogScript script({
      [&] { ClickOn(dialog.Button4); },
      [&] { ClickOn(dialog.Button5); },  // the editor stays up for the next steps
      [&] { ClickOn(Top<TForm_AddSrv>()->ButtonOk); },
      [&] {
        TForm_AddSrv* form = Top<TForm_AddSrv>();
        // Kept as the settings file gives them back: without blanks at the ends.
        TypeInto(form->EditName, " 新 ");
        TypeInto(form->EditAddress, "9.9.9.9 ");
        ClickOn(form->RadioNetcom);
        ClickOn(form->ButtonOk);
      },
      [&] {
        // Runs after the editor has closed: the focus is back in the user name edit, ready for the
        // login.
        EXPECT_TRUE(dialog.Edit1->Focused());
        ClickOn(dialog.Button2);
      },
  });
  EXPECT_EQ(script.Run(&dialog), kLoginQuit);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"服务器名称不能为空。  "});
  ASSERT_EQ(dialog.ServerCount(), 7);
  EXPECT_EQ(dialog.ListBox1->Items()->Strings(4), "新");
  EXPECT_EQ(dialog.ListBox1->Items()->Strings(5), "五");
  EXPECT_EQ(dialog.ListBox1->ItemIndex(), 4);
  const SRVENTRY& added = dialog.Server(4);
  EXPECT_STREQ(added.address, "9.9.9.9");
  // The port was not typed, so 13130 is what the editor offers by itself. The login server and the
  // relay port were not typed either; they come from the server that was selected.
  EXPECT_EQ(added.dataPort, 13130);
  EXPECT_EQ(added.network, kNetworkNetcom);
  EXPECT_STREQ(added.loginServer, "login5");
  EXPECT_EQ(added.relayPort, 7001);
  EXPECT_STREQ(dialog.Server(5).address, "5.5.5.5");
}

// Adds a server through the editor as typed, then logs in (which writes the
// list back; the login is refused). Returns the name the editor held.
std::string AddServerAndLogIn(const char* name, const char* address) {
  std::string typed;
  FakeLogin login;
  login.answers = {4};
  TClientRight dialog(nullptr, 0, login.Steps());
  DialogScript script({
      [&] { ClickOn(dialog.Button4); },
      [&] { ClickOn(dialog.Button5); },
      [&] {
        TForm_AddSrv* form = Top<TForm_AddSrv>();
        TypeInto(form->EditName, name);
        // Read before OK is clicked, because the form may be gone afterwards.
        typed = form->EditName->Text().c_str();
        TypeInto(form->EditAddress, address);
        ClickOn(form->ButtonOk);
      },
      [&] {
        // The editor is still up only if it refused the entry. It has to be cancelled then, or the
        // next step could not reach the login button; after an accepted entry Top finds no editor
        // and the step does nothing.
        if (TForm_AddSrv* form = Top<TForm_AddSrv>()) ClickOn(form->ButtonCancel);
      },
      [&] { ClickOn(dialog.Button1); },
  });
  script.Run(&dialog);
  return typed;
}

// The settings file drops the blanks around a value, and the list ends at the
// first empty name or address: a blank entry would cut off every server after it.
TEST_F(LoginDialogTest, ABlankNameOrAddressIsRefusedSoNoLaterServerIsLost) {
  const struct {
    const char* name;
    const char* address;
    const char* box;
  } cases[] = {{"   ", "9.9.9.9", "服务器名称不能为空。  "}, {"新", "  ", "服务器地址不能为空。  "}};
  for (const auto& c : cases) {
    boxes.clear();
    WriteServers(kThree, 0);
    AddServerAndLogIn(c.name, c.address);
    FakeLogin login;
    // A second dialog reads the list back from the file the login wrote. Three servers there mean
    // that the blank entry was not stored and none of the old ones was lost.
    TClientRight again(nullptr, 0, login.Steps());
    EXPECT_EQ(again.ServerCount(), 3) << c.box;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
  }
}

// The longest names the name box takes, typed: the character past its bytes
// is refused whole, and the server is listed whole by the next login, which
// reads the list back from the settings file.
TEST_F(LoginDialogTest, TheLongestServerNamesAreKeptWhole) {
  // Looks through the whole list, so the test does not depend on the position at which the new
  // server was inserted.
  const auto listed = [](TClientRight& dialog, const std::string& name) {
    for (int i = 0; i < dialog.ListBox1->Items()->Count(); ++i)
      if (dialog.ListBox1->Items()->Strings(i) == name) return true;
    return false;
  };
  // One byte of the field is left for the terminating null, so the longest name has one byte less
  // than the field's size.
  for (const auto& name : platform::testing::LongestNames(kCompanyNameSize - 1)) {
    WriteServers(kThree, 0);
    const std::string typed = AddServerAndLogIn(name.typed.c_str(), "9.9.9.9");
    // The typed text holds one character more than fits, and the edit must drop all of it, not
    // keep its first byte.
    EXPECT_EQ(typed, name.kept);
    FakeLogin login;
    TClientRight again(nullptr, 0, login.Steps());
    EXPECT_TRUE(listed(again, name.kept)) << name.kept;
  }
}

// A hand-edited list may hold empty slots; the servers after them are listed
// and outlive the login's write-back.
TEST_F(LoginDialogTest, ServersAfterAnEmptySlotAreListedAndKept) {
  // Slot 2 has no name, slot 3 no address, and 4 and 5 are not written at all, so the server in
  // slot 6 is the third one that counts.
  WriteServers({{"甲", "10.0.0.1"}, {"乙", "10.0.0.2"}, {"", "10.0.0.9"}, {"无地址", ""}}, 0);
  EXPECT_TRUE(WritePrivateProfileStringA("RIGHT", "company6", "丁", ".\\SERVER.INI"));
  EXPECT_TRUE(WritePrivateProfileStringA("RIGHT", "svraddr6", "10.0.0.4", ".\\SERVER.INI"));
  EXPECT_TRUE(WritePrivateProfileStringA("RIGHT", "svrport6", "7100", ".\\SERVER.INI"));
  // The first run reads the list with its gaps and writes it back closed up, which moves the last
  // server from slot 6 to slot 2. The second run reads that result: still three servers, so the
  // old slot 6 may not show up as a fourth.
  for (int run = 0; run < 2; ++run) {
    FakeLogin login;
    login.answers = {4};
    TClientRight dialog(nullptr, 0, login.Steps());
    ASSERT_EQ(dialog.ServerCount(), 3) << run;
    EXPECT_EQ(dialog.ListBox1->Items()->Strings(2), "丁");
    EXPECT_STREQ(dialog.Server(2).address, "10.0.0.4");
    EXPECT_EQ(dialog.Server(2).dataPort, 7100);
    DialogScript script({[&] { ClickOn(dialog.Button1); }});  // writes the list back; the login is refused
    script.Run(&dialog);
    EXPECT_EQ(Ini("RIGHT", "svraddr2", ".\\SERVER.INI"), "10.0.0.4");
  }
}

// A name longer than its field is listed and written back cut after its last
// whole character.
TEST_F(LoginDialogTest, AServerNameTooLongForItsFieldIsCutBetweenCharacters) {
  const std::string sixteen = "一二三四五六七八九十甲乙丙丁戊己";  // 32 bytes
  // Two bytes a character, so 30 bytes are fifteen whole ones. A cut at 31 bytes would leave half
  // of the sixteenth.
  const std::string fifteen = sixteen.substr(0, 30);
  WriteServers({{sixteen.c_str(), "10.0.0.1"}}, 0);
  FakeLogin login;
  login.answers = {4};
  TClientRight dialog(nullptr, 0, login.Steps());
  EXPECT_EQ(dialog.ListBox1->Items()->Strings(0), fifteen);
  DialogScript script({[&] { ClickOn(dialog.Button1); }});  // writes the list back; the login is refused
  script.Run(&dialog);
  EXPECT_EQ(Ini("RIGHT", "company0", ".\\SERVER.INI"), fifteen);
}

// Renames the third server and then deletes it, all in one run. The editor leaves the edited
// server selected, so the delete hits that one, and the two before it remain.
TEST_F(LoginDialogTest, EditingAndDeletingServers) {
  WriteServers(kThree, 2);
  FakeLogin login;
  TClientRight dialog(nullptr, 0, login.Steps());
  DialogScript script({
      [&] { ClickOn(dialog.Button4); },
      [&] { ClickOn(dialog.XPButton1); },
      [&] {
        TForm_AddSrv* form = Top<TForm_AddSrv>();
        EXPECT_EQ(form->Caption(), "修改服务器");
        EXPECT_EQ(form->EditAddress->Text(), "10.0.0.3");
        TypeInto(form->EditName, "改");
        ClickOn(form->ButtonOk);
      },
      [&] { ClickOn(dialog.Button7); },
      [&] { ClickOn(dialog.Button2); },
  });
  EXPECT_EQ(script.Run(&dialog), kLoginQuit);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"删除选中的服务器？  "});
  ASSERT_EQ(dialog.ServerCount(), 2);
  // The deleted server was the last in the list, so its index no longer exists and the selection
  // goes to the first.
  EXPECT_EQ(dialog.ListBox1->ItemIndex(), 0);
  EXPECT_STREQ(dialog.Server(1).company, "乙");
}

TEST_F(LoginDialogTest, ThePasswordReachesTheDiskOnlyWhenSavingIsChosen) {
  const struct {
    bool save;
    const char* savedPassword;
  } cases[] = {{true, "secret"}, {false, ""}};
  for (const auto& c : cases) {
    WriteServers(kThree);
    FakeLogin login;
    login.answers = {0};
    TClientRight dialog(nullptr, 0, login.Steps());
    DialogScript script({[&] {
      TypeInto(dialog.Edit1, "trader");
      TypeInto(dialog.Edit2, "secret");
      // Clicks only when the box differs from what the case wants. The second case opens with the
      // box ticked, because the first one saved that choice in the same settings file.
      if (dialog.CheckBox1->Checked() != c.save) ClickOn(dialog.CheckBox1);
      ClickOn(dialog.Button1);
    }});
    EXPECT_EQ(script.Run(&dialog), kLoginConnected);
    EXPECT_EQ(Ini("Server", "Password", kUserIni), c.savedPassword) << c.save;
    EXPECT_EQ(platform::testing::HostPermissions(kUserIni), 0600) << "nobody else reads the account";
    EXPECT_EQ(Ini("Server", "UserName", kUserIni), "trader");
    EXPECT_EQ(Ini("Server", "SavePass", kUserIni), c.save ? "1" : "0");
    // Saved or not, the password stays in memory for the session, so the clients do not need it on
    // the disk.
    EXPECT_STREQ(SessionPassword(), "secret");
    ASSERT_EQ(login.attempts.size(), 1u);
    // Recorded during the attempt itself, so a password written for the login and wiped afterwards
    // would be caught too.
    EXPECT_EQ(login.attempts[0].passwordOnDisk, c.savedPassword);  // the clients take it from memory

    TClientRight next(nullptr, 0, login.Steps());
    // The user name is in the file in both cases, but the next dialog fills it in only when saving
    // was chosen.
    EXPECT_EQ(next.Edit1->Text(), c.save ? "trader" : "");
    EXPECT_EQ(next.Edit2->Text(), c.savedPassword);
  }
}

TEST_F(LoginDialogTest, EnterInTheAccountEditsMovesOnInsteadOfLoggingIn) {
  WriteServers(kThree);
  FakeLogin login;
  TClientRight dialog(nullptr, 0, login.Steps());
  DialogScript script({
      [&] {
        // Focus and key messages are handled as the queue is worked off, so each action is
        // followed by a pump before its effect is checked.
        dialog.Edit1->SetFocus();
        EXPECT_TRUE(drive::PumpUntilIdle());
        EXPECT_STREQ(dialog.Label6->Caption().c_str(), "请输入行情用户名及密码（不是交易客户号和交易密码）");
        drive::KeyPress(dialog.Edit1->Handle(), VK_RETURN);
        EXPECT_TRUE(drive::PumpUntilIdle());
        EXPECT_TRUE(dialog.Edit2->Focused());
        drive::KeyPress(dialog.Edit2->Handle(), VK_RETURN);
        EXPECT_TRUE(drive::PumpUntilIdle());
        EXPECT_FALSE(dialog.Edit2->Focused());
        // The hint belongs to the account edits: it appears when one of them gets the focus and is
        // cleared when the focus moves on.
        EXPECT_STREQ(dialog.Label6->Caption().c_str(), "");
      },
      [&] { ClickOn(dialog.Button2); },
  });
  EXPECT_EQ(script.Run(&dialog), kLoginQuit);
  EXPECT_TRUE(login.attempts.empty());
}

TEST_F(LoginDialogTest, UserSettingsMoveOutOfTheProgramFolderOnce) {
  WriteServers(kThree);
  // The program folder carries a version and the user's file has none yet, which is what makes the
  // dialog move the settings while it is constructed.
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "Version", "1", ".\\SERVER.INI"));
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "UserName", "old", ".\\SERVER.INI"));
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "Password", "pw", ".\\SERVER.INI"));
  EXPECT_TRUE(WritePrivateProfileStringA("ProxyServer", "UseProxy", "1", ".\\SERVER.INI"));
  FakeLogin login;
  TClientRight dialog(nullptr, 0, login.Steps());
  EXPECT_EQ(Ini("Server", "UserName", kUserIni), "old");
  // The old file had no SavePass key. The move sets it, so a password that had been saved goes on
  // being offered.
  EXPECT_EQ(Ini("Server", "SavePass", kUserIni), "1");
  EXPECT_EQ(Ini("Server", "Version", kUserIni), "1");
  // The account is blanked in the program folder once it has been copied, so the password does not
  // stay behind there.
  EXPECT_EQ(Ini("Server", "UserName", ".\\SERVER.INI"), "");
  EXPECT_EQ(Ini("Server", "Password", ".\\SERVER.INI"), "");
  EXPECT_EQ(Ini("ProxyServer", "UseProxy", kUserIni), "1");
  EXPECT_EQ(dialog.Edit2->Text(), "pw");
  // UseProxy 1 is SOCKS 5, so the moved proxy settings have reached the controls as well as the
  // file.
  EXPECT_TRUE(dialog.XPRadioButton3->Checked());
}

// The settings file drops the blanks around a value and one pair of quotes
// around it: what the user saved must still come back as typed.
TEST_F(LoginDialogTest, ASavedAccountWithBlanksOrQuotesAroundItComesBackAsTyped) {
  // The cases cover a blank at either end, quotes of both kinds, a single quote mark that has no
  // partner, and blanks inside quotes.
  const struct {
    const char* user;
    const char* password;
  } cases[] = {{" trader", "pass "}, {"'q'", "\"secret\""}, {"\"", "' a '"}};
  for (const auto& c : cases) {
    WriteServers(kThree);
    EXPECT_TRUE(WritePrivateProfileStringA("ProxyServer", "UseProxy", "1", kUserIni));
    EXPECT_TRUE(WritePrivateProfileStringA("ProxyServer", "Address", "10.1.1.1", kUserIni));
    EXPECT_TRUE(WritePrivateProfileStringA("ProxyServer", "Port", "1080", kUserIni));
    // Switches proxy authentication on; without it the proxy account edits are disabled and could
    // not be typed into.
    EXPECT_TRUE(WritePrivateProfileStringA("ProxyServer", "CertUser", "1", kUserIni));
    FakeLogin login;
    login.answers = {0};
    TClientRight dialog(nullptr, 0, login.Steps());
    DialogScript script({[&] {
      TypeInto(dialog.Edit1, c.user);
      TypeInto(dialog.Edit2, c.password);
      TypeInto(dialog.Edit_Proxy_user, c.user);
      TypeInto(dialog.Edit_Proxy_Pass, c.password);
      if (!dialog.CheckBox1->Checked()) ClickOn(dialog.CheckBox1);
      ClickOn(dialog.Button1);
    }});
    EXPECT_EQ(script.Run(&dialog), kLoginConnected) << c.password;

    TClientRight next(nullptr, 0, login.Steps());
    EXPECT_STREQ(next.Edit1->Text().c_str(), c.user);
    EXPECT_STREQ(next.Edit2->Text().c_str(), c.password);
    EXPECT_STREQ(next.Edit_Proxy_user->Text().c_str(), c.user);
    EXPECT_STREQ(next.Edit_Proxy_Pass->Text().c_str(), c.password);
    // Reads the settings a second way, without the dialog: both readers have to undo whatever was
    // done to the text when it was saved.
    ProxySettings proxy;
    ReadProxySettings(&proxy);
    EXPECT_STREQ(proxy.user, c.user);
    EXPECT_STREQ(proxy.password, c.password);
  }
}

// A program folder stamped with a newer version than the one the user's file
// takes: the move runs once, and a dialog made again (a re-login, another start)
// shows the account the user saved, never the program folder's blanked keys.
TEST_F(LoginDialogTest, TheSavedAccountSurvivesEveryLaterDialog) {
  WriteServers(kThree);
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "Version", "2", ".\\SERVER.INI"));
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "UserName", "trader", ".\\SERVER.INI"));
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "Password", "secret", ".\\SERVER.INI"));
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "SavePass", "1", ".\\SERVER.INI"));
  FakeLogin login;
  login.answers = {0};
  {
    // The scope destroys the first dialog before the later ones are made, as between two logins.
    TClientRight first(nullptr, 0, login.Steps());
    EXPECT_EQ(first.Edit1->Text(), "trader");
    DialogScript script({[&] {
      // Makes the user's copy differ from what the program folder held, so a second move would be
      // seen as a wrong password below.
      TypeInto(first.Edit2, "changed");
      ClickOn(first.Button1);
    }});
    EXPECT_EQ(script.Run(&first), kLoginConnected);
  }
  // The cases leave the program folder's stamp alone, write the same one again, and raise it above
  // the one already taken. In all three the user's file has to win.
  const struct {
    const char* what;
    const char* programVersion;
  } later[] = {{"re-login", nullptr}, {"program folder stamped again", "2"}, {"a newer program folder", "3"}};
  for (const auto& c : later) {
    if (c.programVersion) EXPECT_TRUE(WritePrivateProfileStringA("Server", "Version", c.programVersion, ".\\SERVER.INI"));
    // Built but not run: the saved account is read by the constructor.
    TClientRight again(nullptr, 1, login.Steps());
    EXPECT_EQ(again.Edit1->Text(), "trader") << c.what;
    EXPECT_EQ(again.Edit2->Text(), "changed") << c.what;
    EXPECT_TRUE(again.CheckBox1->Checked()) << c.what;
    EXPECT_EQ(Ini("Server", "UserName", kUserIni), "trader") << c.what;
  }
}

// The banner strip shows the form's own picture (the program's name on a
// gradient) unless ".\\logo.bmp" stands in for it.
TEST_F(LoginDialogTest, TheBannerShowsItsOwnPictureOrTheInstalledLogo) {
  WriteServers(kThree);
  FakeLogin login;
  // The order matters: the logo file stays in the folder once it is written, so the pass without
  // it has to come first.
  for (bool logo : {false, true}) {
    if (logo) {
      TBitmap red;
      // Much smaller than the strip, so the logo can cover it only if it is stretched.
      red.SetSize(8, 8);
      red.Canvas()->Brush()->SetColor(clRed);
      red.Canvas()->FillRect(Rect(0, 0, 8, 8));
      ASSERT_TRUE(red.SaveToFile(".\\logo.bmp"));
    }
    TClientRight dialog(nullptr, 0, login.Steps());
    drive::WindowImage shown;
    DialogScript script({[&] {
      // Without waiting for the paint the picture could be taken of a window that has not drawn
      // its banner yet.
      drive::PumpUntilPainted(dialog.Handle());
      shown = drive::GrabWindow(dialog.Handle());
      ClickOn(dialog.Button2);
    }});
    EXPECT_EQ(script.Run(&dialog), kLoginQuit);
    int white = 0;
    int red = 0;
    // One column near the top and the bottom of the 50 pixel strip: equal colours there would mean
    // a plain face.
    COLORREF top = shown.Pixel(300, 1);
    COLORREF bottom = shown.Pixel(300, 48);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 420; ++x) {
        // Each comparison adds 0 or 1, so these count the pixels that match exactly.
        white += shown.Pixel(x, y) == RGB(255, 255, 255);
        red += shown.Pixel(x, y) == RGB(255, 0, 0);
      }
    if (logo) {
      // 420 by 50 makes 21000 pixels, and every one has to be pure red, so a gap at an edge or a
      // blended pixel fails.
      EXPECT_EQ(red, 420 * 50) << "the logo fills the strip";
    } else {
      EXPECT_GT(white, 100) << "the program's name";
      EXPECT_NE(top, bottom) << "a gradient, not the form's plain face";
    }
  }
}

TEST_F(LoginDialogTest, ScreenshotsOfBothSizes) {
  WriteServers({{"甲", "10.0.0.1", "", 0, "relay", 80}, {"乙", "10.0.0.2"}});
  FakeLogin login;
  TClientRight dialog(nullptr, 0, login.Steps());
  // The folder of the test program itself, found through its /proc link, so the pictures land
  // beside it whatever the working directory is.
  const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  int heights[2] = {};
  DialogScript script({
      [&] {
        // Measured before the click that opens the configuration, since the same window is used
        // for both sizes.
        heights[0] = dialog.ClientHeight();
        EXPECT_TRUE(drive::SaveWindowShotPng(dialog.Handle(), (folder / "login_dialog_compact.png").c_str()));
        ClickOn(dialog.Button4);
      },
      [&] {
        heights[1] = dialog.ClientHeight();
        EXPECT_EQ(dialog.Button4->Caption(), "配置<<");
        EXPECT_TRUE(dialog.XPCheckBox1->Visible());
        EXPECT_TRUE(drive::SaveWindowShotPng(dialog.Handle(), (folder / "login_dialog_configuration.png").c_str()));
        ClickOn(dialog.Button2);
      },
  });
  EXPECT_EQ(script.Run(&dialog), kLoginQuit);
  // Opening the configuration makes the client area exactly 160 pixels taller; a change to the
  // form's layout has to keep this or update it.
  EXPECT_EQ(heights[1] - heights[0], 160);
}

}  // namespace
