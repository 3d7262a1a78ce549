// What the user sees when a trading list cannot reach its file (the disk
// refuses to replace or delete it, as a read-only folder does even for a
// user who may write anywhere): the failure is told naming the list, the
// list shows what the user made of it, and the file stays as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/process/refused_files.h"
#include "trading/alarm/alarm_records.h"
#include "trading/alarm/tests/alarm_fixture.h"
#include "trading/orders/dealed_log.h"
#include "trading/windows/deal_form.h"

namespace kxtest {
namespace {

const STKPTR kCopper(1, 0, 7);

class ListWriteFailureTest : public AlarmEngineTest {
 protected:
  void SetUp() override {
    AlarmEngineTest::SetUp();
    AlarmServices services = Services();
    services.warn = DefaultAlarmServices().warn;  // the program's box
    engine = std::make_unique<TAlarmEngine>(std::move(services));
    platform::SetMessageBoxResponder([this](const char* text, const char* caption, UINT) {
      told.push_back(std::string(caption) + "|" + text);
      return IDOK;
    });
    form = std::make_unique<TDealForm>(nullptr, engine.get());
  }
  void TearDown() override {
    form.reset();
    platform::SetMessageBoxResponder({});
    AlarmEngineTest::TearDown();
  }
  // Each box as "caption|text", the engine's notices shown as the frame shows them.
  std::vector<std::string> Told() {
    engine->ShowNotices();
    return told;
  }
  static std::string Bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
  }

  std::unique_ptr<TDealForm> form;
  std::vector<std::string> told;
};

TEST_F(ListWriteFailureTest, EachListTellsTheUserAndKeepsWhatWasThere) {
  struct Row {
    const char* writer;
    const char* file;
    std::function<void()> before;  // what stands before the write, written while the file is writable
    std::function<void()> act;  // the user's change and the save; asserts what the list still shows
    std::vector<std::string> told;
  };
  const Row rows[] = {
      {"the alarm list", "ALARM.SET", nullptr,
       [this] {
         AlarmData added = EmptyAlarm(kCopper);
         ASSERT_EQ(engine->AddAlarm(added), 0);
         engine->Save();
         EXPECT_EQ(engine->Alarms.GetCount(), 1);
       },
       {"警告|预警文件 .\\ALARM.SET 无法写入，对预警的修改没有保存。  "}},
      {"the conditional order list", "DEALLIST.SET", nullptr,
       [this] {
         form->SetInstrument(0, kCopper);
         form->Edit12->SetText("铜");
         form->UpDown7->SetPosition(2);
         form->Edit14->SetText("3.3");
         form->Button3Click();
         engine->Save();
         EXPECT_EQ(std::string(form->StringGrid1->Cells(0, 1).c_str()), "1") << "the order is listed";
       },
       {"警告|条件单文件 .\\DEALLIST.SET 无法写入，对条件单的修改没有保存。  "}},
      {"清空 of the placed orders", kDealedLogFile,
       [] {
         DealData placed{};
         placed.kind = kDealPrice;
         placed.instrument1 = kCopper;
         placed.lots1 = 3;
         ASSERT_TRUE(AppendDealedLog(".\\", placed, FakeNaming()));
       },
       [this] {
         form->Button14Click();
         ASSERT_EQ(std::string(form->Button5->Caption().c_str()), "清空");
         ASSERT_EQ(form->StringGrid1->RowCount(), 2);
         form->Button5Click();
         EXPECT_EQ(form->StringGrid1->RowCount(), 2) << "the placed order stays listed";
       },
       {"错误|已下单列表文件无法删除，已下单列表没有清空。  "}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.writer);
    if (row.before) ASSERT_NO_FATAL_FAILURE(row.before());
    const std::string was = Bytes(row.file);
    told.clear();
    {
      const platform::testing::RefusedFiles refused({row.file});
      row.act();
    }
    EXPECT_EQ(Told(), row.told);
    EXPECT_EQ(Bytes(row.file), was) << "the file is as it was";
  }
}

}  // namespace
}  // namespace kxtest
