#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "marketdata/custom_messages.h"
#include "feed/login/login_messages.h"
#include "feed/link/normal_clnt.h"
#include "feed/requests/request_hooks.h"
#include "feed/requests/request_kinds.h"
#include "feed/login/session_credentials.h"
#include "feed/requests/request_queue.h"
#include "feed/link/tests/notice_recorder.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "platform/testing/input/driver.h"
#include "tools/testserver/login_server.h"
#include "tools/testserver/server.h"

namespace {

using kxtest::NoticeRecorder;
using platform::testing::PumpUntil;
using testserver::LoginMisbehaviour;
using testserver::LoginOptions;
using testserver::LoginService;
using testserver::Server;
using Bytes = std::vector<uint8_t>;

constexpr char kServerIni[] = ".\\server.ini";
constexpr char kUserIni[] = "..\\cfg\\user\\SERVER.INI";
constexpr DWORD kShortReadMs = 2000;

std::string Ini(const char* key, const char* file = kServerIni) {
  char value[128] = {};
  GetPrivateProfileStringA("Server", key, "", value, sizeof value, file);
  return value;
}

void SetIni(const char* key, const std::string& value, const char* file = kServerIni) {
  EXPECT_TRUE(WritePrivateProfileStringA("Server", key, value.c_str(), file));
}

std::string Str(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class LoginTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    savedHooks_ = gReqQueue.hooks();
    SetIni("UserName", "trader", kUserIni);
    SetIni("Password", "secret", kUserIni);
  }
  void TearDown() override {
    gNormalClnt = nullptr;
    gMainFrameWnd = nullptr;
    gReqQueue.hooks() = savedHooks_;  // not the test's clock, nor the client the link was given
    gReqQueue.ResetRequestQueue();
    client.reset();
    loginServer.reset();
    dataServer.reset();
    InstallationTree::TearDown();
  }

  // Starts a login server and a data server (two stages) or one server.
  void Start(LoginOptions options = {}, bool twoStage = true, LoginOptions dataOptions = {}) {
    service = std::make_unique<LoginService>(options);
    dataService = std::make_unique<LoginService>(twoStage ? dataOptions : options);
    loginServer = std::make_unique<Server>();
    dataServer = std::make_unique<Server>();
    service->Install(*loginServer);
    ASSERT_TRUE(loginServer->Start(0));
    if (twoStage) {
      dataService->Install(*dataServer);
      ASSERT_TRUE(dataServer->Start(0));
    }
    SetIni("NOJH", twoStage ? "0" : "1");
    SetIni("Address", "127.0.0.1");
    SetIni("Port", std::to_string(loginServer->port()));
    SetIni("Port1", std::to_string(twoStage ? dataServer->port() : loginServer->port()));
  }

  // Logs in, then the test talks to the logged-in link.
  void LogIn() {
    ASSERT_EQ(client->ConnectAndLogin(nullptr, false), 0) << client->ErrorText();
  }

  std::unique_ptr<Server> loginServer;
  std::unique_ptr<Server> dataServer;
  std::unique_ptr<LoginService> service;
  std::unique_ptr<LoginService> dataService;
  std::unique_ptr<TNormalClnt> client = std::make_unique<TNormalClnt>();

 private:
  TRequestQueue::Hooks savedHooks_;
};

TEST_F(LoginTest, TwoStageLoginCachesTheRecordAndReachesTheDataServer) {
  LoginOptions options;
  options.dataServerAddress[3] = 1;
  Start(options, true, options);
  NoticeRecorder progress;
  ASSERT_EQ(client->ConnectAndLogin(progress.Handle(), false), 0) << client->ErrorText();
  EXPECT_EQ(progress.Ids(), (std::vector<UINT>{WM_LOGIN_SEARCHING, WM_LOGIN_CONNECTING}));
  EXPECT_EQ(Ini("dsAddr"), "127.0.0.1");
  EXPECT_EQ(kxtest::ReadBytes("..\\cfg\\dsinfo.dat"), Str(service->LoginInfo()));
  EXPECT_EQ(client->Rights().accountDate, 261212u);
  EXPECT_EQ(client->Rights().marketRights[95], 0xFF);
  EXPECT_EQ(std::string(client->ErrorText()), "");

  const auto first = service->Received();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].type, testserver::kTypeLogin);
  ASSERT_EQ(first[0].body.size(), testserver::kLoginSize);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first[0].body.data())), "trader");
  EXPECT_EQ(first[0].body[28], 1) << "network kind";
  EXPECT_EQ(first[0].body[testserver::kLoginModeAt], 0);
  const auto second = dataService->Received();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].type, testserver::kTypeDataServerLogin);

  // The cached record spares the login server; the data server still checks it.
  loginServer->Stop();
  client = std::make_unique<TNormalClnt>();
  EXPECT_EQ(client->ConnectAndLogin(nullptr, true), 0) << client->ErrorText();
  EXPECT_EQ(client->Rights().accountDate, 261212u);
  EXPECT_EQ(dataService->Received().size(), 2u);
}

TEST_F(LoginTest, SingleServerLogsInOnce) {
  Start({}, false);
  SetIni("Address", "localhost");
  NoticeRecorder progress;
  ASSERT_EQ(client->ConnectAndLogin(progress.Handle(), false), 0) << client->ErrorText();
  EXPECT_EQ(progress.Ids(), (std::vector<UINT>{WM_LOGIN_SEARCHING}));
  EXPECT_EQ(Ini("dsAddr"), "localhost");
  const auto received = service->Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].body[testserver::kLoginModeAt], 2);
  EXPECT_EQ(client->Rights().accountDate, 261212u);
  EXPECT_EQ(kxtest::ReadBytes("..\\cfg\\dsinfo.dat"), "<missing>");
}

TEST_F(LoginTest, TypedCredentialsServeWhenNoneAreSaved) {
  Start();
  SetIni("Password", "", kUserIni);
  SetSessionCredentials("trader", "secret");
  EXPECT_EQ(client->ConnectAndLogin(nullptr, false), 0) << client->ErrorText();
  client = std::make_unique<TNormalClnt>();
  PasswordChange change{};
  std::strcpy(change.newPassword, "fresh");
  EXPECT_EQ(client->ChangePasswordOnServer(change), 0);
  EXPECT_EQ(service->PasswordOf("trader"), "fresh");
  SetSessionCredentials("", "");
}

TEST_F(LoginTest, RefusalsAndBrokenAnswers) {
  struct Case {
    const char* what;
    LoginMisbehaviour misbehaviour;
    const char* password;
    bool twoStage;
    int result;
    std::string text;
  };
  const Case cases[] = {
      {"wrong password", LoginMisbehaviour::kNone, "guess", true, 4, "用户名或密码错误。"},
      {"wrong password, one server", LoginMisbehaviour::kNone, "guess", false, 4, "用户名或密码错误。"},
      {"unknown answer", LoginMisbehaviour::kUnknownReply, "secret", true, 4, "未知错误。"},
      {"refusal too short for a text", LoginMisbehaviour::kShortRefusal, "guess", true, 3, "网络连接发生错误。"},
      {"refusal without terminator", LoginMisbehaviour::kUnterminatedText, "guess", true, 4, std::string(255, 'x')},
      {"login record too short", LoginMisbehaviour::kShortLoginInfo, "secret", true, 3, "网络连接发生错误。"},
      {"one server, record too short", LoginMisbehaviour::kShortLoginInfo, "secret", false, 3, "网络连接发生错误。"},
      {"link closed", LoginMisbehaviour::kCloseOnLogin, "secret", true, 3, "网络连接发生错误。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoginOptions options;
    options.misbehaviour = c.misbehaviour;
    Start(options, c.twoStage);
    SetIni("Password", c.password, kUserIni);
    client = std::make_unique<TNormalClnt>();
    client->SetBlockingReadTimeout(kShortReadMs);
    EXPECT_EQ(client->ConnectAndLogin(nullptr, false), c.result);
    EXPECT_EQ(std::string(client->ErrorText()), c.text);
    EXPECT_EQ(client->Handle(), INVALID_SOCKET) << "the socket is closed";
  }
}

TEST_F(LoginTest, UnreachableServersAndDataServerRefusal) {
  LoginOptions other;
  other.valueA = 1;  // the data server expects other login values
  Start({}, true, other);
  EXPECT_EQ(client->ConnectAndLogin(nullptr, false), 4);
  EXPECT_EQ(std::string(client->ErrorText()), "登录信息无效，请重新登录。");

  dataServer->Stop();
  client = std::make_unique<TNormalClnt>();
  EXPECT_EQ(client->ConnectAndLogin(nullptr, false), 2);
  loginServer->Stop();
  client = std::make_unique<TNormalClnt>();
  EXPECT_EQ(client->ConnectAndLogin(nullptr, false), 1);

  (void)DeleteFileA("..\\cfg\\dsinfo.dat");  // may be absent
  EXPECT_EQ(client->ConnectAndLogin(nullptr, true), 1);
  kxtest::WriteBytes("..\\cfg\\dsinfo.dat", "short", 5);
  EXPECT_EQ(client->ConnectAndLogin(nullptr, true), 1);
}

TEST_F(LoginTest, VersionCheck) {
  struct Case {
    const char* what;
    int32_t serverVersion;
    const char* localVersion;  // null: no version.txt
    bool updater;
    LoginMisbehaviour misbehaviour;
    int result;
    bool started;
    bool box;
  };
  const Case cases[] = {
      {"older", 200, "123", true, LoginMisbehaviour::kNone, 1, true, false},
      {"same", 200, "200", true, LoginMisbehaviour::kNone, 0, false, false},
      {"newer", 200, "201\r\n", true, LoginMisbehaviour::kNone, 0, false, false},
      {"no version file", 1, nullptr, true, LoginMisbehaviour::kNone, 1, true, false},
      {"no updater", 200, "123", false, LoginMisbehaviour::kNone, 0, false, true},
      {"other answer", 200, "123", true, LoginMisbehaviour::kUnknownReply, 0, false, false},
      {"short answer", 200, "123", true, LoginMisbehaviour::kShortVersion, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)DeleteFileA(".\\version.txt");  // may be absent
    (void)DeleteFileA(".\\update.exe");  // may be absent
    std::filesystem::remove("started.txt");
    boxes.clear();
    if (c.localVersion) kxtest::WriteBytes(".\\version.txt", c.localVersion, std::strlen(c.localVersion));
    if (c.updater) {
      std::ofstream("update.exe") << "#!/bin/sh\necho \"$@\" > started.tmp && mv started.tmp started.txt\n";
      std::filesystem::permissions("update.exe", std::filesystem::perms::owner_all);
    }
    LoginOptions options;
    options.version = c.serverVersion;
    options.misbehaviour = c.misbehaviour;
    Server server;
    LoginService versions(options);
    versions.Install(server);
    ASSERT_TRUE(server.Start(0));
    client = std::make_unique<TNormalClnt>();
    ASSERT_EQ(client->Create(), 1);
    ASSERT_EQ(client->OpenLink("127.0.0.1", server.port()), kLinkConnected);
    NoticeRecorder progress;
    EXPECT_EQ(client->CheckVersion(progress.Handle()), c.result);
    EXPECT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(boxes[0].caption, "提示");
    }
    if (c.started) {
      for (int i = 0; i < 500 && !std::filesystem::exists("started.txt"); ++i) Sleep(10);
      std::ifstream started("started.txt");
      std::string line;
      std::getline(started, line);
      EXPECT_EQ(line, "-Silently -runbyzeto");
    } else {
      EXPECT_FALSE(std::filesystem::exists("started.txt"));
    }
    if (c.result >= 0 && c.misbehaviour == LoginMisbehaviour::kNone) {
      ASSERT_EQ(progress.notices.size(), 1u);
      EXPECT_EQ(progress.notices[0].id, WM_LOGIN_CHECK_VERSION);
      EXPECT_EQ(progress.notices[0].wParam, 1u);
      EXPECT_EQ(progress.notices[0].lParam, 1);
    }
    server.Stop();
  }
}

TEST_F(LoginTest, ConfigurationDownloadReplacesOnlyWhatChanged) {
  LoginOptions options;
  options.configPartSize = 4000;  // the market file comes in three parts
  Start(options, false);
  LogIn();
  const testserver::Universe& universe = service->universe();
  ASSERT_EQ(universe.MarketFile().size(), 11130u);  // seven markets

  ASSERT_EQ(client->DownloadMarketConfig(), 0);
  EXPECT_EQ(kxtest::ReadBytes("..\\cfg\\mkinfo.cfg"), Str(universe.MarketFile()));
  EXPECT_EQ(kxtest::ReadBytes("..\\cfg\\systime.dat"), Str(universe.ZoneFile()));
  EXPECT_EQ(kxtest::ReadBytes(".\\updt.tmp"), "<missing>");
  auto requests = service->Received();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(Bytes(requests[1].body.begin() + 32, requests[1].body.end()), Bytes(6, 0)) << "missing: size and date 0";

  // Now current: the request carries the size and the date the file took.
  kxtest::WriteBytes("..\\cfg\\systime.dat", "old", 3);
  ASSERT_EQ(client->DownloadMarketConfig(), 0);
  requests = service->Received();
  const Bytes& stamp = requests[3].body;
  EXPECT_EQ(stamp[32] | stamp[33] << 8, 11130);
  uint32_t date = 0;
  std::memcpy(&date, stamp.data() + 34, 4);
  EXPECT_EQ(date, options.configDate);
  EXPECT_EQ(kxtest::ReadBytes("..\\cfg\\systime.dat"), Str(universe.ZoneFile()));
}

TEST_F(LoginTest, BrokenDownloadLeavesTheOldFile) {
  Server server;
  ASSERT_TRUE(server.Start(0));
  testserver::Frame part;
  part.type = testserver::kTypeMarketConfig;
  part.partCount = 2;
  part.body = Bytes(testserver::kConfigHeadSize + 100, 'n');
  server.AddScript(testserver::Script().Expect(testserver::kTypeMarketConfig).Send(part).Close());
  kxtest::WriteBytes("..\\cfg\\mkinfo.cfg", "old", 3);
  client->SetBlockingReadTimeout(kShortReadMs);
  ASSERT_EQ(client->Create(), 1);
  ASSERT_EQ(client->OpenLink("127.0.0.1", server.port()), kLinkConnected);
  EXPECT_EQ(client->DownloadMarketConfig(), -1);
  EXPECT_EQ(kxtest::ReadBytes("..\\cfg\\mkinfo.cfg"), "old");
  EXPECT_EQ(kxtest::ReadBytes(".\\updt.tmp"), "<missing>");
  server.Stop();
}

TEST_F(LoginTest, PasswordChangeOnTheLoginServer) {
  Start();
  PasswordChange change{};
  std::strcpy(change.newPassword, "fresh");
  EXPECT_EQ(client->ChangePasswordOnServer(change), 0);
  EXPECT_EQ(service->PasswordOf("trader"), "fresh");
  EXPECT_EQ(client->Handle(), INVALID_SOCKET);

  // The old password comes from the settings, which still hold "secret".
  EXPECT_EQ(client->ChangePasswordOnServer(change), 4);
  EXPECT_EQ(std::string(client->ErrorText()), "原密码错误，密码未修改。");

  SetIni("NOJH", "1");
  EXPECT_EQ(client->ChangePasswordOnServer(change), 5);
  SetIni("NOJH", "0");
  loginServer->Stop();
  EXPECT_EQ(client->ChangePasswordOnServer(change), 1);
}

TEST_F(LoginTest, KeepAliveIsAnEmptyFrame) {
  Start({}, false);
  LogIn();
  EXPECT_EQ(client->SendKeepAlive(), 1);
  EXPECT_TRUE(PumpUntil([&] { return service->Received().size() >= 2; }, 5000));
  const auto received = service->Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].type, testserver::kTypeKeepAlive);
  EXPECT_TRUE(received[1].body.empty());
}

TEST_F(LoginTest, GivingUpARequestRestartsTheLink) {
  Start({}, false);
  LogIn();
  NoticeRecorder frame;
  gMainFrameWnd = frame.Handle();
  gNormalClnt = client.get();
  DWORD now = 1000;
  gReqQueue.hooks().now = [&now] { return now; };
  InstallRequestClient(*client);
  ASSERT_EQ(OpenRequestTraffic(*client), 1);
  auto nameTableAsked = [this] {
    for (const auto& f : service->Received())
      if (f.type == testserver::kTypeNameTable) return true;
    return false;
  };
  // The service leaves ticks unanswered.
  REQINFO ticks;
  ticks.Kind = kReqTicks;
  gReqQueue.QueueRequest(ticks);
  EXPECT_EQ(gReqQueue.InFlightCount(), 1);
  now += TRequestQueue::kGiveUpMs;
  REQINFO names;
  names.Kind = kReqNameTable;
  gReqQueue.QueueRequest(names);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_EQ(client->Handle(), INVALID_SOCKET);
  ASSERT_EQ(frame.notices.size(), 1u);
  EXPECT_EQ(frame.notices[0].id, WM_CONNECTION_LOST);
  EXPECT_EQ(frame.notices[0].lParam, kRequestLink);

  // The request asked after the close waits for the next link and goes out on it.
  EXPECT_EQ(gReqQueue.InFlightCount(), 0);
  EXPECT_EQ(gReqQueue.WaitingCount(), 1);
  EXPECT_FALSE(nameTableAsked());
  ASSERT_EQ(client->ConnectAndLogin(nullptr, false), 0) << client->ErrorText();
  EXPECT_EQ(gReqQueue.WaitingCount(), 1);
  ASSERT_EQ(OpenRequestTraffic(*client), 1);
  EXPECT_TRUE(PumpUntil(nameTableAsked, 5000));
  RemoveRequestClient();
}

}  // namespace

namespace {

// The account library as the login dialog loads it: from the program folder,
// by the path the dialog names (a copy of the stand-in built beside the tests).
TEST_F(LoginTest, WithTheAccountLibraryLoadedBothLoginsCarryItsFixedPair) {
  const std::filesystem::path built =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "VUDezurudEvi.so";
  std::filesystem::copy_file(built, root() + "/bin/VUDezurudEvi.so");
  HMODULE library = LoadLibraryA(".\\VUDezurudEvi.dll");
  ASSERT_NE(library, nullptr);
  LoginOptions options;
  options.accounts = {{"qerptlov#%58_kz", "vmt382pqa61"}};
  Start(options, true, options);
  EXPECT_EQ(client->ConnectAndLogin(nullptr, false), 0) << client->ErrorText();
  FreeLibrary(library);
  for (const auto& received : {service->Received(), dataService->Received()}) {
    ASSERT_EQ(received.size(), 1u);
    const Bytes& record = received[0].body;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data()), 16), std::string("qerptlov#%58_kz\0", 16));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 16), 12), std::string("vmt382pqa61\0", 12));
  }
}

}  // namespace
