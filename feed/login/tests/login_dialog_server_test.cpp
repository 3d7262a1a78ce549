// The login dialog with the real login steps against the test server.
#include <gtest/gtest.h>

#include <memory>

#include "feed/link/normal_clnt.h"
#include "feed/link/realdata_clnt.h"
#include "feed/requests/request_hooks.h"
#include "feed/requests/request_queue.h"
#include "feed/login/tests/login_test_support.h"
#include "marketdata/cache/data_io.h"
#include "tools/testserver/login_server.h"
#include "tools/testserver/server.h"

namespace {

using namespace logintest;

// Runs the login dialog with its real steps against a server living in the test process. SetUp
// installs the login service, starts the server and writes the port it got into SERVER.INI, which
// is how the dialog finds it; LogIn then plays the user and returns the dialog's result. The steps
// leave their clients in globals, so the tests judge a login by those globals, by the recorded
// message boxes and by the user's settings file, and TearDown has to clear the globals for the
// next test.
class LoginServerTest : public LoginDialogTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns from that function alone; the macro ends this one
    // as well, so no server starts on a half-made fixture.
    ASSERT_NO_FATAL_FAILURE(LoginDialogTest::SetUp());
    service = std::make_unique<testserver::LoginService>(testserver::LoginOptions{});
    service->Install(server);
    // Port 0 lets the system choose a free port, so Port1 below can be written only after Start
    // has succeeded.
    ASSERT_TRUE(server.Start(0));
    kxtest::WriteBytes(".\\version.txt", "100", 3);
    WriteServers({{"本地", "127.0.0.1"}});
    // With NOJH at 1 a dialog that reaches no server stops there; at 0 it would go on to try the
    // cached record.
    EXPECT_TRUE(WritePrivateProfileStringA("Server", "NOJH", "1", ".\\SERVER.INI"));
    EXPECT_TRUE(WritePrivateProfileStringA("Server", "Port1", std::to_string(server.port()).c_str(), ".\\SERVER.INI"));
  }
  // Takes things down from the users to what they use: both clients, the request queue, the store,
  // and the server after them. After a refused login the clients are null, hence the check before
  // Close.
  void TearDown() override {
    delete gRealDataClnt;
    gRealDataClnt = nullptr;
    if (gNormalClnt) gNormalClnt->Close();
    delete gNormalClnt;
    gNormalClnt = nullptr;
    gReqQueue.ResetRequestQueue();
    store.reset();
    server.Stop();
    RemoveRequestClient();
    LoginDialogTest::TearDown();
  }

  // The real steps; unless asked for, the market load is left out (it has
  // tests of its own), so only WM_LOGIN_DONE comes from it.
  int LogIn(const char* password, bool loadMarkets = false) {
    LoginSteps steps = RealLoginSteps(&store);
    if (!loadMarkets)
      steps.loadMarketData = [](HWND dialog, bool) {
        // Sent, not posted: the call returns once the dialog has handled the notice, so the loader
        // is still running while the dialog reacts to it.
        SendMessageA(dialog, WM_LOGIN_DONE, 0, 0);
        return gNormalClnt != nullptr;
      };
    TClientRight dialog(nullptr, 0, steps);
    // Kept as a bare value, because the dialog is gone when LogIn returns and the tests still
    // compare it with a box's owner.
    dialogWnd = dialog.Handle();
    DialogScript script({[&] {
                           TypeInto(dialog.Edit1, "trader");
                           TypeInto(dialog.Edit2, password);
                           // Unticks saving, so the password must stay out of the user's settings
                           // file.
                           if (dialog.CheckBox1->Checked()) ClickOn(dialog.CheckBox1);
                           ClickOn(dialog.Button1);
                         },
                         [&] {
                           // Reached when the login left the dialog open. Both buttons enabled
                           // means no login is under way, and quitting then lets Run return.
                           if (dialog.Visible() && dialog.Button2->Enabled() && dialog.Button1->Enabled())
                             ClickOn(dialog.Button2);
                         }});
    return script.Run(&dialog);
  }

  testserver::Server server;
  std::unique_ptr<testserver::LoginService> service;
  std::unique_ptr<TDataIO> store;
  HWND dialogWnd = nullptr;
};

TEST_F(LoginServerTest, AnAccountTheServerKnowsEndsConnectedWithBothClients) {
  EXPECT_EQ(LogIn("secret"), kLoginConnected);
  EXPECT_NE(gNormalClnt, nullptr);
  EXPECT_NE(gRealDataClnt, nullptr);
  EXPECT_EQ(gNormalClnt->Handle() != INVALID_SOCKET, true);
  EXPECT_TRUE(gNormalClnt->WriteNotify()) << "asynchronous after the login";
  EXPECT_EQ(Ini("Server", "Password", kUserIni), "");
  // Names each unexpected box in the failure, where a check on the count would give just a number.
  for (const auto& box : boxes) ADD_FAILURE() << box.caption << ": " << box.text;
}

TEST_F(LoginServerTest, TheLoginServiceAloneServesTheWholeMarketLoad) {
  EXPECT_EQ(LogIn("secret", true), kLoginConnected);
  const auto& markets = service->universe().markets();
  // Fatal on purpose: the loop indexes the service's markets by the dialog's count.
  ASSERT_EQ(gMarketCount, static_cast<int>(markets.size()));
  for (int m = 0; m < gMarketCount; ++m)
    EXPECT_EQ(gMarkets[m]->count, static_cast<int>(markets[m].instruments.size())) << m;
  for (const auto& box : boxes) ADD_FAILURE() << box.caption << ": " << box.text;
}

TEST_F(LoginServerTest, ARefusalShowsTheServersTextAndEndsTheDialog) {
  EXPECT_EQ(LogIn("wrong"), kLoginQuit);
  EXPECT_EQ(gNormalClnt, nullptr);
  EXPECT_EQ(gRealDataClnt, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "用户名或密码错误。");
  EXPECT_EQ(boxes[0].caption, "错误");
}

// At the first login the main frame is still hidden: a box owned by it would
// show away from the dialog the user is working in.
TEST_F(LoginServerTest, EveryLoginFailureBoxIsShownOverTheDialog) {
  struct Case {
    const char* name;
    const char* password;
    testserver::LoginMisbehaviour misbehaviour;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {"refused", "wrong", testserver::LoginMisbehaviour::kNone, "用户名或密码错误。", "错误"},
      {"link broken at the version check", "secret", testserver::LoginMisbehaviour::kShortVersion,
       "网络故障，与服务器的连接已断开。  ", "登录提示"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testserver::LoginOptions options;
    options.misbehaviour = c.misbehaviour;
    testserver::Server other;
    testserver::LoginService otherService(options);
    otherService.Install(other);
    ASSERT_TRUE(other.Start(0));
    // Points the dialog at this case's own server; the fixture's server keeps running, but no
    // login here goes to it.
    EXPECT_TRUE(WritePrivateProfileStringA("Server", "Port1", std::to_string(other.port()).c_str(), ".\\SERVER.INI"));
    boxes.clear();
    LogIn(c.password);
    // Stopped by hand, because the service is declared after the server and so is destroyed before
    // it.
    other.Stop();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(boxes[0].owner, dialogWnd);
    // Without this check two null handles would count as a match in the line above.
    EXPECT_NE(dialogWnd, nullptr);
  }
}

}  // namespace
