// "预警设置" and "加入预警(&A)" over an engine of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/gbk_text.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/longest_names.h"
#include "platform/win/files/paths.h"
#include "platform/win/shell/dialogs.h"
#include "platform/win/shell/file_dialogs.h"
#include "platform/win/shell/sound.h"
#include "trading/alarm/tests/alarm_fixture.h"
#include "trading/windows/alarm_list_dlg.h"
#include "trading/windows/alarm_win.h"
#include "trading/windows/modify_alert.h"

namespace kxtest {
namespace {

namespace drive = platform::testing;

class AlarmListTest : public AlarmEngineTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AlarmEngineTest::SetUp());
    platform::SetMessageBoxResponder([this](const char* text, const char*, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    gAlarm = nullptr;
    engine.reset();
    platform::SetMessageBoxResponder({});
    AlarmEngineTest::TearDown();
  }
  std::vector<std::string> boxes;
};

// Esc hides the window wherever the keyboard is, as it closes the other
// tool windows.
TEST_F(AlarmListTest, EscHidesTheListFromEveryControl) {
  engine->ShowAlarmList();
  TAlartfm* list = engine->AlarmListDialog();
  ASSERT_NE(list, nullptr);
  struct Case {
    const char* name;
    TWinControl* focus;  // null: where the window put it
  } cases[] = {
      {"as shown", nullptr},        {"添加", list->BAdd},           {"报警记录", list->tbToolBar1},
      {"the grid", list->BaseGrid}, {"预警时播放声音", list->CBSound},
  };
  for (const Case& c : cases) {
    engine->ShowAlarmList();
    ASSERT_TRUE(drive::PumpUntil([&] { return list->Visible(); }, drive::kPumpTimeoutMs)) << c.name;
    if (c.focus) c.focus->SetFocus();
    ASSERT_TRUE(drive::PumpUntilIdle());
    const HWND focus = GetFocus();
    drive::KeyPress(focus ? focus : list->Handle(), VK_ESCAPE);
    EXPECT_TRUE(drive::PumpUntil([&] { return !list->Visible(); }, drive::kPumpTimeoutMs)) << c.name;
  }
}

// The fired alarms shown beside the list follow what the list does to them:
// a deleted alarm and a cleared list leave "预警系统" at once.
TEST_F(AlarmListTest, TheFiredAlarmsWindowFollowsDeletionsFromTheList) {
  for (int i = 0; i < 2; ++i) {
    AlarmData alarm = EmptyAlarm(STKPTR(1, 0, i));
    alarm.priceUpper = 10;
    ASSERT_EQ(engine->AddAlarm(alarm), i);
    engine->Alarms.GetData()[i].triggerBits = i == 0 ? kTriggerAbove : kTriggerBelow;
  }
  engine->ShowTriggered();
  engine->ShowAlarmList();
  TAlarmWin* fired = engine->AlarmWindow();
  TAlartfm* list = engine->AlarmListDialog();
  ASSERT_TRUE(fired && list);
  const auto reasons = [&] {
    std::vector<std::string> shown;
    for (int row = 1; row < fired->AlarmGrid->RowCount(); ++row)
      shown.push_back(fired->AlarmGrid->Cells(3, row).c_str());
    return shown;
  };
  ASSERT_EQ(reasons(), (std::vector<std::string>{"低于价格下限", "超过价格上限"}));
  platform::SetMessageBoxResponder([](const char*, const char*, UINT) { return IDYES; });
  list->BaseGrid->SetRow(2);
  list->BEraiseClick();
  EXPECT_EQ(reasons(), std::vector<std::string>{"超过价格上限"});
  // The file keeps the list as the user left it, read again as the next run reads it.
  engine->Save();
  engine->Load();
  ASSERT_EQ(engine->Alarms.GetCount(), 1);
  EXPECT_TRUE(engine->Alarms.GetData()[0].instrument == STKPTR(1, 0, 0));
  EXPECT_EQ(engine->Alarms.GetData()[0].triggerBits, kTriggerAbove);
  list->BRemoveAllClick();
  EXPECT_EQ(reasons(), std::vector<std::string>{""});
}

// "加入预警(&A)" on a chart or list with a full alarm list says so before the
// dialog opens, in the alarm list's words.
TEST_F(AlarmListTest, AddingToAFullListSaysSo) {
  gAlarm = engine.get();
  for (int i = 0; i < kMaxAlarms; ++i) {
    AlarmData alarm = EmptyAlarm(STKPTR(1, 0, i));
    alarm.priceUpper = 10;
    ASSERT_EQ(engine->AddAlarm(alarm), i);
  }
  RunAddAlarm(nullptr, STKPTR(1, 0, 7));
  EXPECT_EQ(boxes, std::vector<std::string>{"报警项目个数已达到上限，无法添加。  "});
  EXPECT_EQ(engine->Alarms.GetCount(), kMaxAlarms);
}

// A path of the characters of `name`, every fiftieth of them a folder break
// ("\\d", as many bytes): no host folder name grows past what a file
// system takes, and the bytes stay where they were.
std::string InFolders(const std::string& name) {
  std::string path;
  int characters = 0;
  for (size_t at = 0; at < name.size(); ++characters) {
    const size_t length = GbkCharLength(name, at);
    path += length == 2 && characters > 0 && characters % 50 == 0 ? "\\d" : name.substr(at, length);
    at += length;
  }
  return path;
}

// The first whole characters of `path` within `bytes`.
std::string WholePrefix(const std::string& path, size_t bytes) {
  return path.substr(0, WholeCharactersLength(path, bytes));
}

void MakeFile(const std::string& path) {
  for (size_t at = FindGbkByte(path, '\\'); at != std::string::npos; at = FindGbkByte(path, '\\', at + 1))
    if (!CreateDirectoryA(path.substr(0, at).c_str(), nullptr)) ASSERT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << path;
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  CloseHandle(file);
}

// Sound paths typed in double-byte characters at the longest the record takes
// and past each buffer the path passes through (the OK's 259 bytes, the
// record's 260, the test button's 511): the question, the browse dialog's name
// and the sound tried hold whole characters, the path OK takes names its file,
// and the list file gives it back.
TEST_F(AlarmListTest, LongSoundPathsAreCutByWholeCharacters) {
  std::vector<std::string> played, browsed;
  platform::SetSoundResponder([&](const platform::SoundRequest& request) {
    played.push_back(request.file);
    return TRUE;
  });
  platform::SetFileDialogResponder([&](const platform::FileDialogRequest& request) {
    browsed.push_back(request.fileName);
    return platform::FileDialogAnswer{};
  });
  for (const size_t buffer : {kSoundPathSize - 1, kSoundPathSize, 511}) {
    for (const auto& name : drive::LongestNames(buffer)) {
      const std::string typed = InFolders(name.typed);
      const std::string kept = WholePrefix(typed, kSoundPathSize - 1);
      const std::string tried = WholePrefix(typed, 511);
      SCOPED_TRACE(typed.size());
      // Rows cut to the same path each make their files afresh.
      platform::ScopedTempDir rowFolder;
      AlarmData alarm = EmptyAlarm(STKPTR(1, 0, 3));
      alarm.priceUpper = 10;
      TModifyAlert dialog(nullptr, alarm);
      dialog.Show();
      dialog.XPEdit1->SetFocus();
      drive::TypeText(dialog.XPEdit1->Handle(), typed.c_str());
      ASSERT_TRUE(drive::PumpUntilIdle());
      ASSERT_EQ(std::string(dialog.XPEdit1->Text().c_str()), typed);

      boxes.clear();
      played.clear();
      dialog.XPButton2Click();
      EXPECT_EQ(boxes, std::vector<std::string>{"指定的报警声音不存在。  "});
      MakeFile(tried);
      dialog.XPButton2Click();
      ASSERT_EQ(played.size(), 1u);
      EXPECT_TRUE(played[0].ends_with("/" + platform::HostPath(tried.c_str()))) << played[0];

      browsed.clear();
      dialog.XPButton1Click();
      EXPECT_EQ(browsed, std::vector<std::string>{kept.substr(FindLastGbkByte(kept, '\\') + 1)});

      boxes.clear();
      dialog.Button1Click();
      EXPECT_EQ(boxes, std::vector<std::string>{"指定的报警声音“" + kept + "”不存在或路径太深，是否重新指定？  "});
      EXPECT_STREQ(dialog.Alarm().soundPath, "") << "no: the default sound";
      MakeFile(kept);
      dialog.ModalResult = mrNone;
      dialog.Button1Click();
      ASSERT_EQ(dialog.ModalResult, mrOk);
      EXPECT_EQ(std::string(dialog.Alarm().soundPath), kept);

      while (engine->Alarms.GetCount()) engine->RemoveItem(0, 0);
      AlarmData taken = dialog.Alarm();
      ASSERT_EQ(engine->AddAlarm(taken), 0);
      waves = {kept};
      engine->Save();
      engine->Load();
      ASSERT_EQ(engine->Alarms.GetCount(), 1);
      EXPECT_EQ(std::string(engine->Alarms.GetData()[0].soundPath), kept);
    }
  }
  platform::SetSoundResponder({});
  platform::SetFileDialogResponder({});
}

}  // namespace
}  // namespace kxtest
