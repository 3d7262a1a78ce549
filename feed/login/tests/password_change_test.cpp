// The password change command: its refusal before a login and the worker
// route against the test server's login service.
#include <gtest/gtest.h>

#include <memory>

#include "feed/login/change_password_dialog.h"
#include "feed/login/password_change.h"
#include "feed/login/session_credentials.h"
#include "feed/login/tests/login_test_support.h"
#include "tools/testserver/login_server.h"
#include "tools/testserver/server.h"

namespace {

using namespace logintest;

TEST_F(LoginDialogTest, PasswordChangeNeedsALogin) {
  ChangeLoginPassword(nullptr, "trader", "secret");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "登录成功后才能修改密码。  ");
  EXPECT_EQ(boxes[0].caption, "提示");
}

TEST_F(LoginDialogTest, PasswordChangeOnTheLoginServerByAWorker) {
  testserver::Server server;
  testserver::LoginService service(testserver::LoginOptions{});
  service.Install(server);
  ASSERT_TRUE(server.Start(0));
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "NOJH", "0", ".\\SERVER.INI"));
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "Address", "127.0.0.1", ".\\SERVER.INI"));
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "Port", std::to_string(server.port()).c_str(), ".\\SERVER.INI"));
  // Saved, as the request client reads the account from there.
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "UserName", "trader", kUserIni));
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "Password", "secret", kUserIni));
  SetSessionCredentials("", "");  // the run logged in with the saved account
  TNormalClnt live;  // stands for the logged-in client
  gNormalClnt = &live;

  DialogScript script({[&] {
                         auto* dialog = Top<TChangeDiag>();
                         ASSERT_NE(dialog, nullptr);
                         TypeInto(dialog->Edit2, "secret");
                         TypeInto(dialog->Edit3, "fresh1");
                         TypeInto(dialog->Edit4, "fresh1");
                         ClickOn(dialog->Button1);
                       }});
  TForm host(nullptr);
  host.OnShow = [&](TObject*) {
    ChangeLoginPassword(&host, "trader", "secret");
    host.ModalResult = mrOk;
  };
  script.Run(&host);
  EXPECT_TRUE(drive::PumpUntil([&] { return !boxes.empty(); }, kWatchdogMs));
  gNormalClnt = nullptr;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "修改密码成功，下次登录请使用新密码。  ");
  EXPECT_EQ(boxes[0].caption, "成功");
  EXPECT_EQ(service.PasswordOf("trader"), "fresh1");
  // The run goes on with the new password, and the saved login offers it.
  char user[kSessionFieldSize];
  char password[kSessionFieldSize];
  SessionAccount(user, sizeof user, password, sizeof password);
  EXPECT_STREQ(user, "trader");
  EXPECT_STREQ(password, "fresh1");
  char saved[kSessionFieldSize];
  GetPrivateProfileStringA("Server", "Password", "", saved, sizeof saved, kUserIni);
  EXPECT_STREQ(saved, "fresh1");
  SetSessionCredentials("", "");
  server.Stop();
}

}  // namespace
