// Shared by the login dialog tests (header only: every .cpp here is a test
// program of its own): an installation tree with a server list, fake login
// steps that record each attempt, and a script of user actions that runs
// while a dialog is modal, nested dialogs included.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "feed/login/login_dialog.h"
#include "feed/login/login_dialog_messages.h"
#include "feed/login/session_credentials.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "platform/testing/input/driver.h"

namespace logintest {

namespace drive = platform::testing;

constexpr char kUserIni[] = "..\\cfg\\user\\SERVER.INI";
constexpr UINT kStepMs = 30;
constexpr DWORD kWatchdogMs = 20000;

struct ServerLine {
  const char* company;
  const char* address;
  const char* login = "";
  int loginPort = 0;
  const char* relay = "";
  int relayPort = 0;
};

inline void WriteServers(const std::vector<ServerLine>& servers, int lastIndex = 0) {
  char key[32];
  for (size_t i = 0; i < servers.size(); ++i) {
    auto put = [&](const char* pattern, const std::string& value) {
      std::snprintf(key, sizeof key, pattern, static_cast<int>(i));
      EXPECT_TRUE(WritePrivateProfileStringA("RIGHT", key, value.c_str(), ".\\SERVER.INI"));
    };
    put("company%d", servers[i].company);
    put("svraddr%d", servers[i].address);
    put("login%d", servers[i].login);
    put("loginport%d", std::to_string(servers[i].loginPort));
    put("GC%d", servers[i].relay);
    put("GCPort%d", std::to_string(servers[i].relayPort));
  }
  EXPECT_TRUE(WritePrivateProfileStringA("RIGHT", "lastindex", std::to_string(lastIndex).c_str(), ".\\SERVER.INI"));
}

inline std::string Ini(const char* section, const char* key, const char* file) {
  char value[256] = {};
  GetPrivateProfileStringA(section, key, "<none>", value, sizeof value, file);
  return value;
}

// Steps run one per timer tick while any dialog is modal; a step that opens a
// nested dialog leaves the next steps to act on it. After kWatchdogMs every
// modal form still up ends with mrAbort, so a broken test fails, not hangs.
class DialogScript {
 public:
  explicit DialogScript(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {}

  int Run(TForm* form) {
    Current() = this;
    start_ = GetTickCount();
    const UINT_PTR timer = SetTimer(nullptr, 0, kStepMs, Tick);
    const int result = form->ShowModal();
    KillTimer(nullptr, timer);
    Current() = nullptr;
    return result;
  }
  bool Finished() const { return next_ >= steps_.size(); }

 private:
  static DialogScript*& Current() {
    static DialogScript* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogScript* self = Current();
    if (!self) return;
    if (GetTickCount() - self->start_ > kWatchdogMs) {
      if (TForm* active = Screen->ActiveForm()) active->ModalResult = mrAbort;
      return;
    }
    // A step still running waits for its input to settle; only a dialog it
    // opened lets the next step run meanwhile.
    TForm* active = Screen->ActiveForm();
    if (!self->running_.empty() && self->running_.back() == active) return;
    if (self->next_ >= self->steps_.size()) return;
    const size_t index = self->next_++;
    self->running_.push_back(active);
    self->steps_[index]();
    self->running_.pop_back();
  }

  std::vector<std::function<void()>> steps_;
  std::vector<TForm*> running_;
  size_t next_ = 0;
  DWORD start_ = 0;
};

// Input is handled once the loop runs: each action runs it until what the
// action queued is handled, so that the next action sees its effect.
inline void ClickOn(TWinControl* control) {
  drive::Click(control->Handle(), 5, 5);
  EXPECT_TRUE(drive::PumpUntilIdle());
}

inline void TypeInto(TEdit* edit, const char* text) {
  edit->SetFocus();
  edit->SelectAll();
  drive::TypeText(edit->Handle(), text);
  EXPECT_TRUE(drive::PumpUntilIdle());
}

// The modal form on top, as the class a step expects.
template <typename Form>
Form* Top() {
  return dynamic_cast<Form*>(Screen->ActiveForm());
}

struct Attempt {
  std::string address;  // .\SERVER.INI [Server] Address at the attempt
  bool useCached;
  std::string passwordOnDisk;
};

// Login steps that answer each attempt from a list (0 logged in, else the
// connect result, reported to the dialog as the real step does).
class FakeLogin {
 public:
  std::vector<int> answers;
  std::vector<Attempt> attempts;
  int loads = 0;
  std::vector<bool> quoteClients;

  LoginSteps Steps() {
    return LoginSteps{
        [this](HWND dialog, bool, bool, bool useCached) {
          attempts.push_back({Ini("Server", "Address", ".\\SERVER.INI"), useCached,
                              Ini("Server", "Password", kUserIni)});
          const int answer = attempts.size() <= answers.size() ? answers[attempts.size() - 1] : 1;
          if (answer != 0) SendMessageA(dialog, WM_LOGIN_ERROR, 0, answer);
          return answer;
        },
        [this](HWND dialog, bool relogin) {
          ++loads;
          if (!relogin) {
            SendMessageA(dialog, WM_LOGIN_SYNC, 2, 1);
            SendMessageA(dialog, WM_LOGIN_DONE, 0, 0);
          }
          return true;
        },
        [this](bool loaded) { quoteClients.push_back(loaded); },
    };
  }
};

// An account server on 127.0.0.1 (port 0): takes one link, reads one line
// and answers `reply` as it is, then closes. Waits at most kWatchdogMs.
class AccountServer {
 public:
  explicit AccountServer(std::string reply) : reply_(std::move(reply)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.S_un.S_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    int length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ULONG nonBlocking = 1;
    ioctlsocket(listener_, FIONBIO, &nonBlocking);
    thread_ = CreateThread(nullptr, 0, Serve, this, 0, nullptr);
  }
  ~AccountServer() {
    WaitForSingleObject(thread_, kWatchdogMs);
    CloseHandle(thread_);
    closesocket(listener_);
  }
  int port() const { return port_; }
  // The line received, once the server is done.
  std::string Line() {
    WaitForSingleObject(thread_, kWatchdogMs);
    return line_;
  }

 private:
  static DWORD WINAPI Serve(LPVOID self) {
    auto* server = static_cast<AccountServer*>(self);
    const DWORD start = GetTickCount();
    SOCKET link = INVALID_SOCKET;
    while ((link = accept(server->listener_, nullptr, nullptr)) == INVALID_SOCKET) {
      if (GetTickCount() - start > kWatchdogMs) return 0;
      Sleep(5);
    }
    ULONG blocking = 0;
    ioctlsocket(link, FIONBIO, &blocking);
    char buffer[256];
    while (server->line_.empty() || server->line_.back() != '\n') {
      const int got = recv(link, buffer, sizeof buffer, 0);
      if (got <= 0 || server->line_.size() > 1000) break;
      server->line_.append(buffer, got);
    }
    (void)send(link, server->reply_.data(), static_cast<int>(server->reply_.size()), 0);  // the client's read is what tests check
    closesocket(link);
    return 0;
  }
  std::string reply_;
  std::string line_;
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  HANDLE thread_ = nullptr;
};

class LoginDialogTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    platform::SetOwnedMessageBoxResponder([this](HWND owner, const char* text, const char* caption, UINT type) {
      boxes.push_back({text, caption, type, owner});
      return (type & MB_YESNO) == MB_YESNO ? IDYES : IDOK;
    });
  }
  // A login through the dialog keeps the typed account for the rest of the run; the program
  // starts with none.
  void TearDown() override {
    SetSessionCredentials("", "");
    InstallationTree::TearDown();
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes) texts.push_back(box.text);
    return texts;
  }
};

}  // namespace logintest
