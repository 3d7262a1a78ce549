// "预警设置" and "加入预警(&A)" over an engine of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/win/shell/dialogs.h"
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

}  // namespace
}  // namespace kxtest
