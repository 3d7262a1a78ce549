// The frame at work against the test server: lost links come back, a dead
// server is retried twelve times before the user is asked, the status bar
// shows the link and the clock, and closing asks and writes the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "controls/custom/owner_draw_panel.h"
#include "feed/login/change_password_dialog.h"
#include "feed/link/normal_clnt.h"
#include "feed/link/realdata_clnt.h"
#include "foundation/files/set_aside.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/custom_messages.h"
#include "marketdata/theme.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/sync_log.h"
#include "platform/win/files/paths.h"
#include "platform/testing/pictures/window_shot.h"
#include "shell/frame/connection/links.h"
#include "shell/frame/bars/status_bar.h"
#include "shell/frame/main_frame.h"
#include "shell/page/multi_view_main.h"
#include "shell/entry/user_files.h"
#include "shell/entry/tests/frame_server_fixture.h"

namespace {

namespace drive = platform::testing;

constexpr int kBoundMs = 20000;
constexpr char kReconnectQuestion[] = "网络故障，与服务器的连接已断开。是否重新连接？  ";

void LogIn(TClientRight& dialog) {
  for (auto [edit, text] : {std::pair{dialog.Edit1, "trader"}, {dialog.Edit2, "secret"}}) {
    edit->SetFocus();
    edit->SelectAll();
    drive::TypeText(edit->Handle(), text);
    drive::PumpUntilIdle();  // typed keys go where the focus is when they are handled
  }
  drive::Click(dialog.Button1->Handle(), 5, 5);
}

class FrameLinksTest : public kxtest::FrameServerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FrameServerTest::SetUp());
    CreateFrame(LogIn);
    ASSERT_NE(gRealDataClnt, nullptr);
    // The test drives the heartbeat itself.
    frame->Timer1->SetEnabled(false);
    frame->Show();
    ASSERT_TRUE(drive::PumpUntil([&] { return frame->Page() && !frame->Page()->Views().empty(); }, kBoundMs));
    ASSERT_TRUE(drive::PumpUntil([&] { return !realtime->Subscriptions().empty(); }, kBoundMs));
    boxes.clear();
  }
  void LoseBothLinks() {
    server.CloseLinks();
    realtime->CloseLinks();
    ASSERT_TRUE(drive::PumpUntil([] { return !gNormalClnt && !gRealDataClnt; }, kBoundMs));
  }
  // 修改密码 with the dialog answered `current` and `fresh` (twice); a dialog
  // that refuses the answer is cancelled.
  void ChangePassword(const char* current, const char* fresh) {
    static std::function<void()>* act = nullptr;
    bool answered = false;
    bool busy = false;
    std::function<void()> step = [&] {
      auto* dialog = dynamic_cast<TChangeDiag*>(Screen->ActiveForm());
      if (!dialog || busy) return;
      if (answered) {
        dialog->ModalResult = mrCancel;
        return;
      }
      busy = answered = true;
      dialog->Edit2->SetText(current);
      dialog->Edit3->SetText(fresh);
      dialog->Edit4->SetText(fresh);
      drive::Click(dialog->Button1->Handle(), 5, 5);
      busy = false;
    };
    act = &step;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) {
      if (act) (*act)();
    });
    frame->MenuItem("N73")->Click();
    KillTimer(nullptr, timer);
    act = nullptr;
  }
  int QuestionsAsked() const {
    int n = 0;
    for (const auto& box : boxes) n += box.text == kReconnectQuestion;
    return n;
  }
};

TEST_F(FrameLinksTest, ClosedLinksComeBackOnTheNextTickAndTheListIsSentAgain) {
  frame->Timer1Timer();
  EXPECT_EQ(frame->StatusPanels().LinkHint(), "已联机");
  const size_t sent = realtime->Subscriptions().size();
  LoseBothLinks();
  EXPECT_STRNE(frame->StatusPanels().LinkText(), "");
  frame->Timer1Timer();
  EXPECT_NE(gNormalClnt, nullptr);
  EXPECT_NE(gRealDataClnt, nullptr);
  EXPECT_STREQ(frame->StatusPanels().LinkText(), "") << "both clients are back";
  EXPECT_FALSE(frame->StatusPanels().LinkBox->Visible());
  EXPECT_EQ(frame->ReconnectCounter(), kReconnectArmed);
  EXPECT_TRUE(drive::PumpUntil([&] { return realtime->Subscriptions().size() > sent; }, kBoundMs));
  for (const auto& box : boxes) ADD_FAILURE() << box.caption << ": " << box.text;
}

// A password changed in this run is the account's from the moment the server
// takes it: the next reconnection logs in with it, and the next change asks
// for it as the current one.
TEST_F(FrameLinksTest, AChangedPasswordServesTheReconnectionAndTheNextChange) {
  const std::string accepted = "用户密码修改成功，下次登录时请使用新密码。  ";
  auto acceptedCount = [&] {
    int n = 0;
    for (const auto& box : boxes) n += box.text == accepted;
    return n;
  };
  ChangePassword("secret", "fresh1");
  ASSERT_TRUE(drive::PumpUntil([&] { return acceptedCount() == 1; }, kBoundMs));
  EXPECT_EQ(login->PasswordOf("trader"), "fresh1");

  LoseBothLinks();
  frame->Timer1Timer();
  EXPECT_NE(gNormalClnt, nullptr) << "the reconnection logs in";
  EXPECT_NE(gRealDataClnt, nullptr);

  ChangePassword("fresh1", "fresh2");
  EXPECT_TRUE(drive::PumpUntil([&] { return acceptedCount() == 2; }, kBoundMs));
  EXPECT_EQ(login->PasswordOf("trader"), "fresh2");
  for (const auto& box : boxes)
    if (box.text != accepted) ADD_FAILURE() << box.caption << ": " << box.text;
}

// A server that refuses the account on a reconnection (one started again
// that never saw a password change) says why; nothing is tried again and no
// network fault is asked about.
TEST_F(FrameLinksTest, ARefusedReconnectionShowsTheServersReasonAndStopsTrying) {
  login->SetPassword("trader", "other1");
  LoseBothLinks();
  frame->Timer1Timer();
  EXPECT_EQ(gNormalClnt, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "用户名或密码错误。");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(frame->ReconnectCounter(), kReconnectOff);
  for (int tick = 0; tick < 80; ++tick) frame->Timer1Timer();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(QuestionsAsked(), 0);
}

TEST_F(FrameLinksTest, AStoppedServerIsTriedTwelveTimesThenTheUserIsAskedOnce) {
  frame->Timer1Timer();
  EXPECT_STREQ(frame->StatusPanels().LinkText(), "");
  EXPECT_FALSE(frame->StatusPanels().LinkBox->Visible());
  realtime->Stop();
  server.Stop();
  // The status bar says so as soon as the close is read, before any tick.
  EXPECT_TRUE(drive::PumpUntil([&] { return frame->StatusPanels().LinkText()[0] != 0; }, 1000));
  EXPECT_STREQ(frame->StatusPanels().LinkText(), "未联机，还将重连12次");
  EXPECT_TRUE(frame->StatusPanels().LinkBox->Visible());
  ASSERT_TRUE(drive::PumpUntil([] { return !gNormalClnt && !gRealDataClnt; }, kBoundMs));
  frame->Timer1Timer();
  EXPECT_STREQ(frame->StatusPanels().LinkText(), "未联机，还将重连11次");
  for (int tick = 0; tick < 60 && frame->ReconnectCounter() != kReconnectOff; ++tick) frame->Timer1Timer();
  EXPECT_EQ(frame->ReconnectCounter(), kReconnectOff);
  EXPECT_STREQ(frame->StatusPanels().LinkText(), "未联机");
  ASSERT_TRUE(drive::PumpUntil([&] { return QuestionsAsked() == 1; }, kBoundMs));
  // The responder answers neither Yes nor No: nothing reconnects and nothing asks again.
  for (int tick = 0; tick < 30; ++tick) frame->Timer1Timer();
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(QuestionsAsked(), 1);
  EXPECT_EQ(GetClientMask(), 0);
}

TEST_F(FrameLinksTest, TheStatusBarShowsThePageAndTheClockInChinaTime) {
  EXPECT_STREQ(frame->StatusPanels().PageTitle(), "▲ 默认页面");
  HWND clock = frame->StatusPanels().StatusBox5->Handle();
  const auto clockAt = [&](int minutes) {
    SendMessageA(frame->Handle(), WM_QUOTE_UPDATE, 2, minutes);
    UpdateWindow(clock);
    return drive::GrabWindow(clock).pixels;
  };
  // 0 and 1440 minutes both read 08:00; 960 and 2400 both 00:00.
  const auto eight = clockAt(0);
  const auto midnight = clockAt(960);
  EXPECT_EQ(clockAt(1440), eight);
  EXPECT_EQ(clockAt(2400), midnight);
  EXPECT_NE(eight, midnight);
  int text = 0;
  for (uint32_t p : eight) text += RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == gColorTable[51];
  EXPECT_GT(text, 10);
  if (const char* folder = std::getenv("KX_SHOT_DIR"))
    drive::SaveWindowShotPng(frame->Panel7->Handle(), (std::string(folder) + "/status-bar.png").c_str());
}

// The letters of [AppTitle] Title1 stand side by side: a double-byte letter
// is measured whole, so the next one starts past it, not over its right half.
TEST_F(FrameLinksTest, DoubleByteIndicatorLettersStandSideBySide) {
  // Columns of the indicator box that hold text colour, first and last.
  const auto inkSpan = [&](const char* title) {
    EXPECT_TRUE(WritePrivateProfileStringA("AppTitle", "Title1", title, "..\\cfg\\Setting.ini"));
    auto* host = new TPanel(frame);
    host->SetParent(frame);
    host->SetAlign(alBottom);
    FrameStatusBar bar(*frame, host, RGB(10, 20, 30), RGB(10, 20, 30));
    host->Show();
    EXPECT_TRUE(drive::PumpUntilIdle());
    UpdateWindow(bar.Panel5->Handle());
    const auto image = drive::GrabWindow(bar.Panel5->Handle());
    std::pair<int, int> span{image.width, -1};
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (image.Pixel(x, y) == gColorTable[51]) span = {std::min(span.first, x), std::max(span.second, x)};
    delete host;
    return span;
  };
  const auto one = inkSpan("\xC6\xDA");          // 期
  const auto two = inkSpan("\xC6\xDA\xC6\xDA");  // 期期
  ASSERT_GT(one.second, one.first) << "the letter is drawn";
  EXPECT_EQ(two.first, one.first);
  EXPECT_GT(two.second - one.second, one.second - one.first) << "the second letter starts past the first";
}

// While the link is down the clock keeps the feed's last time, greyed, and
// does not jump to the host's time (the feed's may be a day played back);
// the feed's next time takes the grey away.
TEST_F(FrameLinksTest, ALostLinkKeepsTheFeedsLastClockMarkedStale) {
  SYSTEMTIME now;
  GetSystemTime(&now);
  const int played = (now.wHour * 60 + now.wMinute + 600) % 1440;
  HWND box = frame->StatusPanels().StatusBox5->Handle();
  const COLORREF text = gColorTable[51];
  const auto textPixels = [&] {
    UpdateWindow(box);
    int n = 0;
    for (uint32_t p : drive::GrabWindow(box).pixels) n += RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == text;
    return n;
  };
  realtime->PushClock(static_cast<uint16_t>(played));
  ASSERT_TRUE(drive::PumpUntil([&] { return frame->StatusPanels().Clock() == played; }, kBoundMs));
  EXPECT_GT(textPixels(), 10);
  realtime->Stop();
  server.Stop();
  ASSERT_TRUE(drive::PumpUntil([] { return !gNormalClnt && !gRealDataClnt; }, kBoundMs));
  const int last = frame->StatusPanels().Clock();
  for (int tick = 0; tick < 3; ++tick) frame->Timer1Timer();
  EXPECT_EQ(frame->StatusPanels().Clock(), last);
  EXPECT_TRUE(frame->StatusPanels().ClockStale());
  EXPECT_EQ(textPixels(), 0) << "a stale time is not drawn in the text colour";
  if (const char* folder = std::getenv("KX_SHOT_DIR"))
    drive::SaveWindowShotPng(frame->Panel7->Handle(), (std::string(folder) + "/status-bar-stale.png").c_str());
  SendMessageA(frame->Handle(), WM_QUOTE_UPDATE, 2, played + 1);
  EXPECT_FALSE(frame->StatusPanels().ClockStale());
  EXPECT_GT(textPixels(), 10);
}

// Files set aside unread are told once, in one box on the next heartbeat,
// naming where each was and where it is now; nothing is told twice.
TEST_F(FrameLinksTest, FilesSetAsideAreToldOnceOnTheNextHeartbeat) {
  const std::string alarms = std::string(gUserDir) + "ALARM.SET", blocks = std::string(gUserDir) + "blocks.ini";
  for (const std::string& path : {alarms, blocks}) kxtest::WriteBytes(path, "\xEE\xEE", 2);
  ASSERT_TRUE(SetFileAside(alarms.c_str()));
  ASSERT_TRUE(SetFileAside(blocks.c_str()));
  EXPECT_TRUE(boxes.empty()) << "nothing is told in the middle of a read";
  frame->Timer1Timer();
  ASSERT_EQ(boxes.size(), 1u);
  // Named as the desktop writes paths, where the user will look for them.
  const std::string shownAlarms = kxtest::HostFormOf(alarms), shownBlocks = kxtest::HostFormOf(blocks);
  EXPECT_EQ(boxes[0].text, "以下文件未能读取，为免覆盖其中的内容，已改名保存:\n\n    * " + shownAlarms + " 改名为 " +
                               shownAlarms + ".unread\n    * " + shownBlocks + " 改名为 " + shownBlocks + ".unread\n");
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_EQ(kxtest::ReadBytes(alarms + ".unread"), "\xEE\xEE");
  frame->Timer1Timer();
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(FrameLinksTest, ClosingTheDefaultPageAsksAndACloseWritesTheSettings) {
  UINT answer = IDCANCEL;
  platform::SetMessageBoxResponder([&](const char* text, const char* caption, UINT type) {
    boxes.push_back({text, caption, type});
    return static_cast<int>(answer);
  });
  frame->Close();
  EXPECT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "对默认页面所作的修改不会被保存，是否另存当前页面？  ");
  EXPECT_EQ(boxes[0].caption, "确认");
  EXPECT_NE(gRealDataClnt, nullptr) << "a refused close leaves everything running";

  answer = IDNO;
  int settingsSyncs = 0;
  {
    platform::SyncLog syncs;
    frame->Close();
    EXPECT_TRUE(drive::PumpUntilIdle());
    // Replacements write a copy beside the file, named after it, and rename it over it.
    // The log names files by absolute path, the user's folder is named relative.
    std::string copy = platform::HostPath(UserFile(kUserSettingIni).path);
    copy.resize(copy.rfind('/') + 1);
    copy = "/" + copy.substr(copy.find_first_not_of("./")) + ".SETTING.INI.";
    for (const platform::SyncedPath& synced : syncs.Synced())
      settingsSyncs += !synced.folder && synced.path.find(copy) != std::string::npos;
  }
  EXPECT_EQ(settingsSyncs, 1) << "the frame's keys in one write: each write waits for the disk";
  EXPECT_EQ(gNormalClnt, nullptr);
  EXPECT_EQ(gRealDataClnt, nullptr);
  EXPECT_EQ(frame->ReconnectCounter(), kReconnectOff);
  char position[64] = {};
  GetPrivateProfileStringA("Parameter", "WndPos", "", position, sizeof position, UserFile(kUserSettingIni).path);
  EXPECT_NE(position[0], 0);
  char tickFirst[4] = {};
  GetPrivateProfileStringA("Parameter", "TickFirst", "", tickFirst, sizeof tickFirst, UserFile(kUserSettingIni).path);
  EXPECT_STREQ(tickFirst, "1");
}

// A close request that comes while the frame's close asks its question (a
// double click on the close button while the program is busy, Alt+F4 twice,
// another close posted) is dropped: one question, one shut-down.
TEST_F(FrameLinksTest, ASecondCloseWhileTheFirstAsksIsDropped) {
  const struct {
    const char* what;
    std::function<void(HWND)> again;
  } rows[] = {
      {"the close button again", [](HWND f) { drive::HostClose(f); }},
      {"Alt+F4 again", [](HWND f) { drive::KeyPress(f, VK_F4, drive::kAlt); }},
      {"a close posted", [](HWND f) { PostMessageA(f, WM_CLOSE, 0, 0); }},
  };
  for (const auto& row : rows) {
    if (!frame) {
      CreateFrame(LogIn);
      frame->Show();
      ASSERT_TRUE(drive::PumpUntil([&] { return frame->Page() && !frame->Page()->Views().empty(); }, kBoundMs));
    }
    const HWND f = frame->Handle();
    int questions = 0;
    platform::SetMessageBoxResponder([&](const char* text, const char*, UINT) {
      if (std::string(text) != "对默认页面所作的修改不会被保存，是否另存当前页面？  ") return IDOK;
      // The box's own loop runs while it is up: what comes meanwhile is handled there.
      if (++questions == 1) {
        row.again(f);
        drive::PumpUntilIdle();
      }
      return IDNO;
    });
    SetActiveWindow(f);
    drive::HostClose(f);
    EXPECT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(questions, 1) << row.what;
    EXPECT_EQ(gNormalClnt, nullptr) << row.what << ": the frame closed";
    char block[64] = "unset";
    GetPrivateProfileStringA("Parameter", "WndPos", "", block, sizeof block, UserFile(kUserSettingIni).path);
    EXPECT_NE(block[0], 0) << row.what << ": the shut-down wrote the settings";
    platform::SetMessageBoxResponder([this](const char* text, const char* caption, UINT type) {
      boxes.push_back({text, caption, type});
      return IDOK;
    });
    DeleteFrame();
  }
}

}  // namespace
