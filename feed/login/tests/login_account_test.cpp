// The login dialog and the password dialog with the outside account library
// present (the stand-in built beside the tests, copied into the program folder).
#include <gtest/gtest.h>

#include <filesystem>

#include "feed/login/change_password_dialog.h"
#include "feed/login/session_credentials.h"
#include "feed/link/normal_clnt.h"
#include "feed/login/password_change.h"
#include "feed/login/tests/login_test_support.h"
#include "tools/testserver/proxy.h"

namespace {

using namespace logintest;

// Puts the account library into the test's program folder before a dialog is made, so that logins
// and password changes take the library's path.
class AccountLibraryTest : public LoginDialogTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns only from there; this stops here as well, before
    // anything is copied into a folder that may not be ready.
    ASSERT_NO_FATAL_FAILURE(LoginDialogTest::SetUp());
    // Resolved from the running executable, so the library is found whatever the current directory
    // is.
    const std::filesystem::path built =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "VUDezurudEvi.so";
    // copy_file throws when the target already exists, so root() must not hold the library yet.
    std::filesystem::copy_file(built, root() + "/bin/VUDezurudEvi.so");
  }
  // One server whose login server is the account server.
  void WriteServer(const AccountServer& account) {
    WriteServers({{"甲", "127.0.0.1", "127.0.0.1", account.port()}});
  }
};

// A saved password "pw" must not appear in the dialog, must be emptied in the user's file by the
// login, and must not reach the server, which gets the typed "secret".
TEST_F(AccountLibraryTest, ThePasswordIsNeitherShownNorSaved) {
  AccountServer account("");
  WriteServer(account);
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "UserName", "trader", kUserIni));
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "Password", "pw", kUserIni));
  // Marks the user's file as already moved: MoveSection returns at once as long as the program
  // folder's version is not above 1.
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "Version", "1", kUserIni));
  FakeLogin login;
  login.answers = {0};
  TClientRight dialog(nullptr, 0, login.Steps());
  EXPECT_EQ(dialog.CheckBox1->Caption(), "保存用户名");
  EXPECT_EQ(dialog.Edit1->Text(), "trader");
  EXPECT_EQ(dialog.Edit2->Text(), "");
  DialogScript script({[&] {
    TypeInto(dialog.Edit2, "secret");
    EXPECT_EQ(dialog.Label6->Caption(), "");
    ClickOn(dialog.Button1);
  }});
  EXPECT_EQ(script.Run(&dialog), kLoginConnected);
  EXPECT_EQ(Ini("Server", "Password", kUserIni), "");
  EXPECT_EQ(account.Line(), "VERIFY|trader|secret\n");
}

// The rows differ in the user name alone, and the server's answer is empty, so here the name
// selects the library's result. A refusal shows its box and stops before any login attempt; a
// notice shows its box and the login goes on; a plain success shows nothing.
TEST_F(AccountLibraryTest, TheDirectCheckRefusesOrNotifiesBeforeTheLogin) {
  const struct {
    const char* user;
    std::vector<std::string> boxes;
    const char* caption;
    size_t attempts;
  } cases[] = {
      {"refused1", {"账户已停用。"}, "登录失败", 0},
      {"notice1", {"账户将于三天后到期。"}, "提示", 1},
      {"plain", {}, "", 1},
  };
  for (const auto& c : cases) {
    boxes.clear();
    // The session account is global to the process, so each row replaces what the one before it
    // left.
    SetSessionCredentials(c.user, "secret");
    AccountServer account("");
    WriteServer(account);
    FakeLogin login;
    login.answers = {4};
    TClientRight dialog(nullptr, 0, login.Steps());
    DialogScript script({[&] {
                           TypeInto(dialog.Edit1, c.user);
                           ClickOn(dialog.Button1);
                         },
                         [&] {
                           if (dialog.Visible()) ClickOn(dialog.Button2);
                         }});
    script.Run(&dialog);
    EXPECT_EQ(BoxTexts(), c.boxes) << c.user;
    if (!boxes.empty()) EXPECT_EQ(boxes[0].caption, c.caption) << c.user;
    EXPECT_EQ(login.attempts.size(), c.attempts) << c.user;
  }
}

// A negative code in the server's answer refuses the login with the answer's text, and 0 lets it
// go on without a box.
TEST_F(AccountLibraryTest, WithAProxyTheCheckGoesThroughTheRelayAndTheServersAnswerDecides) {
  const struct {
    const char* answer;
    std::vector<std::string> boxes;
    size_t attempts;
  } cases[] = {
      {"x|-1|余额不足\n", {"余额不足"}, 0},
      {"x|0|\n", {}, 1},
  };
  for (const auto& c : cases) {
    boxes.clear();
    AccountServer account(c.answer);
    testserver::ProxyOptions options;
    options.kind = testserver::ProxyKind::kSocks5;
    options.targetPort = static_cast<uint16_t>(account.port());
    testserver::Proxy proxy(options);
    ASSERT_TRUE(proxy.Start());
    // Port 9 is not the account server's. A direct connection would miss it, so the line it
    // receives below shows that the check went through the proxy, whose target is the right port.
    WriteServers({{"甲", "127.0.0.1", "127.0.0.1", 9}});
    FakeLogin login;
    login.answers = {4};
    TClientRight dialog(nullptr, 0, login.Steps());
    DialogScript script({[&] {
                           // The second round finds the configuration open from the first one's proxy.
                           if (!dialog.ConfigurationShown()) ClickOn(dialog.Button4);
                         },
                         [&] {
                           // Clicking toggles a check box, so its state is tested first; the
                           // second round may start with the settings of the first.
                           if (!dialog.CheckBox3->Checked()) ClickOn(dialog.CheckBox3);
                           ClickOn(dialog.XPRadioButton3);
                           if (dialog.CheckBox2->Checked()) ClickOn(dialog.CheckBox2);
                           TypeInto(dialog.Edit_proxy_add, "127.0.0.1");
                           TypeInto(dialog.Edit_proxy_port, std::to_string(proxy.port()).c_str());
                           TypeInto(dialog.Edit1, "trader");
                           TypeInto(dialog.Edit2, "secret");
                           ClickOn(dialog.Button1);
                         },
                         [&] {
                           if (dialog.Visible()) ClickOn(dialog.Button2);
                         }});
    script.Run(&dialog);
    EXPECT_EQ(BoxTexts(), c.boxes) << c.answer;
    if (!boxes.empty()) EXPECT_EQ(boxes[0].caption, "登录失败");
    EXPECT_EQ(login.attempts.size(), c.attempts) << c.answer;
    EXPECT_EQ(account.Line(), "VERIFY|trader|secret\n");
    proxy.Stop();
  }
}

// The dialog's own test refuses a wrong current password. With the library loaded, "wrong" is
// accepted although the account holds "secret", and the dialog closes with mrOk and no box.
TEST_F(AccountLibraryTest, ThePasswordDialogSkipsTheCurrentPasswordCheck) {
  ASSERT_NE(LoadLibraryA(kAccountLibraryPath), nullptr);
  TChangeDiag dialog(nullptr);
  dialog.SetAccount("trader", "secret");
  DialogScript script({[&] {
    TypeInto(dialog.Edit2, "wrong");
    TypeInto(dialog.Edit3, "abcdef");
    TypeInto(dialog.Edit4, "abcdef");
    ClickOn(dialog.Button1);
  }});
  EXPECT_EQ(script.Run(&dialog), mrOk);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

// Runs the whole change, from the dialog to the message box. The first two rows succeed, so the
// session password becomes "fresh1"; the refusal must leave it at "secret", or later logins of the
// run would present a password the server never took.
TEST_F(AccountLibraryTest, ThePasswordChangeGoesThroughTheLibraryAndReportsItsResult) {
  const struct {
    const char* user;
    const char* text;
    const char* caption;
    const char* passwordAfter;  // of the run
  } cases[] = {
      {"plain", "修改密码成功，下次登录请使用新密码。  ", "提示", "fresh1"},
      {"notice1", "账户将于三天后到期。", "修改密码成功", "fresh1"},
      {"refused1", "账户已停用。", "修改密码失败", "secret"},
  };
  ASSERT_NE(LoadLibraryA(kAccountLibraryPath), nullptr);
  TNormalClnt live;  // stands for the logged-in client
  // Points at a local object, so it is set back to null at the end, before live is destroyed.
  gNormalClnt = &live;
  for (const auto& c : cases) {
    boxes.clear();
    SetSessionCredentials(c.user, "secret");
    AccountServer account("");
    WriteServers({{"甲", "127.0.0.1", "127.0.0.1", account.port()}});
    // No login runs here to select a server, so the [Server] keys that WriteSelectedServer would
    // write are set by hand.
    EXPECT_TRUE(WritePrivateProfileStringA("Server", "LoginServer", "127.0.0.1", ".\\SERVER.INI"));
    EXPECT_TRUE(WritePrivateProfileStringA("Server", "LoginPort", std::to_string(account.port()).c_str(), ".\\SERVER.INI"));
    DialogScript script({[&] {
      // ChangeLoginPassword creates the dialog itself, so the script has to look it up once it is
      // open.
      auto* dialog = Top<TChangeDiag>();
      ASSERT_NE(dialog, nullptr);
      TypeInto(dialog->Edit2, "old");
      TypeInto(dialog->Edit3, "fresh1");
      TypeInto(dialog->Edit4, "fresh1");
      ClickOn(dialog->Button1);
    }});
    TForm host(nullptr);
    // The change runs inside the host form's modal loop. The result is set after the call returns,
    // which closes the host and lets Run come back.
    host.OnShow = [&](TObject*) {
      ChangeLoginPassword(&host, c.user, "secret");
      host.ModalResult = mrOk;
    };
    script.Run(&host);
    // The current password sent is the "old" typed into the dialog, not the session's "secret";
    // judging it is left to the account server's side.
    EXPECT_EQ(account.Line(), std::string("MODIFY|") + c.user + "|old|fresh1\n");
    ASSERT_EQ(boxes.size(), 1u) << c.user;
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_STREQ(SessionPassword(), c.passwordAfter) << c.user;
  }
  // Clears the global account for later tests; with an empty user, SessionAccount reads the saved
  // account again.
  SetSessionCredentials("", "");
  gNormalClnt = nullptr;
}

}  // namespace
