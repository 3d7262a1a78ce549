// A test installation with the test server (login, data and real-time on
// loopback) named in .\SERVER.INI, the system indicator store, and the main frame created through the
// login dialog, which a timer answers with the test's action.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>

#include "feed/login/login_dialog.h"
#include "feed/requests/request_hooks.h"
#include "feed/requests/request_queue.h"
#include "formula/store/index_manager.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "platform/testing/input/driver.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/tests/connected_frame.h"
#include "shell/frame/tests/kept_standins.h"
#include "shell/page/multi_view_main.h"
#include "tools/testserver/data_answers.h"
#include "tools/testserver/login_server.h"
#include "tools/testserver/realtime_feed.h"
#include "tools/testserver/server.h"

namespace kxtest {

inline std::function<void(TClientRight&)>* gDialogAction = nullptr;

inline void CALLBACK ActOnLoginDialog(HWND, UINT, UINT_PTR, DWORD) {
  auto* dialog = dynamic_cast<TClientRight*>(Screen->ActiveForm());
  if (!dialog || !gDialogAction || !*gDialogAction || !dialog->Button1->Enabled()) return;
  auto action = std::move(*gDialogAction);
  *gDialogAction = nullptr;
  action(*dialog);
}

class FrameServerTest : public InstallationTree {
 protected:
  static constexpr UINT kDialogStepMs = 30;

  void SetUp() override {
    standins_ = std::make_unique<KeptStandins>();
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    login = std::make_unique<testserver::LoginService>(testserver::LoginOptions{});
    login->Install(server);
    testserver::DataOptions dataOptions;
    // Rankings read the quotes of whichever feed runs.
    dataOptions.quoteOf = [this](uint8_t market, uint16_t instrument) { return realtime->StateOf(market, instrument); };
    data = std::make_unique<testserver::DataService>(login->universe(), dataOptions);
    data->Install(server);
    ASSERT_TRUE(server.Start(0));
    realtime = std::make_unique<testserver::RealtimeFeed>(login->universe(), testserver::RealtimeOptions{});
    ASSERT_TRUE(realtime->Start(0));
    WriteBytes(".\\version.txt", "100", 3);
    const std::string p = std::to_string(server.port());
    for (auto [section, key, value] : {std::tuple{"RIGHT", "company0", std::string("本地测试服务器")},
                                       {"RIGHT", "svraddr0", std::string("127.0.0.1")},
                                       {"RIGHT", "svrport0", p},
                                       {"RIGHT", "lastindex", std::string("0")},
                                       {"Server", "NOJH", std::string("1")},
                                       {"Server", "dsAddr", std::string("127.0.0.1")},
                                       {"Server", "Port1", p},
                                       {"Server", "Port2", std::to_string(realtime->port())}})
      EXPECT_TRUE(WritePrivateProfileStringA(section, key, value.c_str(), ".\\SERVER.INI"));
    InstallSystemStore();
  }
  // A new real-time feed pushing `quotesPerSecond` quotes, named in
  // SERVER.INI in place of the quiet one.
  void RestartFeed(uint32_t quotesPerSecond) {
    testserver::RealtimeOptions options;
    options.quotesPerSecond = quotesPerSecond;
    RestartFeed(options);
  }
  // A new real-time feed of the test's options, before the frame logs in.
  void RestartFeed(const testserver::RealtimeOptions& options) {
    realtime->Stop();
    realtime = std::make_unique<testserver::RealtimeFeed>(login->universe(), options);
    ASSERT_TRUE(realtime->Start(0));
    EXPECT_TRUE(WritePrivateProfileStringA("Server", "Port2", std::to_string(realtime->port()).c_str(), ".\\SERVER.INI"));
  }
  // The login dialog's action of most tests: the test account, then "联机".
  static void LogInAsTrader(TClientRight& dialog) {
    dialog.Edit1->SetText("trader");
    dialog.Edit2->SetText("secret");
    platform::testing::Click(dialog.Button1->Handle(), 5, 5);
    EXPECT_TRUE(platform::testing::PumpUntilIdle());
  }
  void TearDown() override {
    DeleteFrame();
    realtime->Stop();
    server.Stop();
    InstallationTree::TearDown();
    standins_.reset();
  }
  // The frame gone with what its run left behind, so that a frame created
  // next logs in afresh.
  void DeleteFrame() {
    delete frame;
    frame = nullptr;
    // A frame that closed itself ended the application's loop: its quit
    // message must not end the next login dialog.
    MSG quit;
    while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    Application->MainForm = nullptr;
    gIndexManager.Clear();
    gDialogAction = nullptr;
    gReqQueue.ResetRequestQueue();
    RemoveRequestClient();
  }
  // Creates the frame, answering the login dialog with `action`.
  void CreateFrame(std::function<void(TClientRight&)> action) {
    gDialogAction = &action;
    const UINT_PTR timer = SetTimer(nullptr, 0, kDialogStepMs, ActOnLoginDialog);
    frame = new TMFrame(nullptr);
    KillTimer(nullptr, timer);
    gDialogAction = nullptr;
    Application->MainForm = frame;
  }

  // The frame's page shows its first view, loaded.
  bool FirstViewLoaded() const {
    return frame && frame->Page() && !frame->Page()->Views().empty() && frame->Page()->Views().front()->Loaded;
  }

  testserver::Server server;
  std::unique_ptr<testserver::LoginService> login;
  std::unique_ptr<testserver::DataService> data;
  std::unique_ptr<testserver::RealtimeFeed> realtime;
  TMFrame* frame = nullptr;
  std::unique_ptr<KeptStandins> standins_;
};

}  // namespace kxtest
