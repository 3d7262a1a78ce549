#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/shell/dialogs.h"
#include "trading/alarm/tests/alarm_fixture.h"
#include "trading/windows/deal_form.h"

namespace kxtest {
namespace {

const STKPTR kCopper(1, 0, 7);
const STKPTR kZinc(1, 0, 8);

class DealFormTest : public AlarmEngineTest {
 protected:
  void SetUp() override {
    AlarmEngineTest::SetUp();
    platform::SetMessageBoxResponder([this](const char* text, const char*, UINT) {
      boxes.push_back(text);
      return answer;
    });
    form = std::make_unique<TDealForm>(nullptr, engine.get());
  }
  void TearDown() override {
    form.reset();
    platform::SetMessageBoxResponder({});
    AlarmEngineTest::TearDown();
  }
  void PriceOrder(int lots, const char* trigger) {
    form->SetInstrument(0, kCopper);
    form->Edit12->SetText("铜");  // no name tables here
    form->UpDown7->SetPosition(lots);
    form->Edit14->SetText(trigger);
  }
  const DealData& Deal(int i) { return engine->Deals.GetData()[i]; }

  std::unique_ptr<TDealForm> form;
  std::vector<std::string> boxes;
  int answer = IDYES;
};

TEST_F(DealFormTest, CreateModifyDeleteRoundTripInTheListFile) {
  PriceOrder(2, "3.3");
  form->ComboBox2->SetItemIndex(1);
  form->Button3Click();
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Deal(0).kind, kDealPrice);
  EXPECT_EQ(Deal(0).side1, 1);
  EXPECT_EQ(Deal(0).lots1, 2);
  EXPECT_TRUE(form->StringGrid1->Visible()) << "the trigger list opens";
  EXPECT_EQ(std::string(form->StringGrid1->Cells(0, 1).c_str()), "1");
  EXPECT_TRUE(form->Edit12->Text().IsEmpty()) << "the page is reset";

  form->StringGrid1->SetRow(1);
  form->Button6Click();
  EXPECT_EQ(engine->Deals.GetCount(), 0);
  ASSERT_TRUE(form->HasPending());
  EXPECT_EQ(std::string(form->Edit14->Text().c_str()), "3.29999995231628");
  EXPECT_EQ(form->ComboBox2->ItemIndex(), 1);
  form->Edit12->SetText("铜");
  // A refused change keeps the order that is being modified.
  form->UpDown7->SetPosition(0);
  form->Button3Click();
  EXPECT_EQ(boxes, std::vector<std::string>{"请指定手数。  "});
  EXPECT_TRUE(form->HasPending());
  form->UpDown7->SetPosition(5);
  form->Button3Click();
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  EXPECT_FALSE(form->HasPending());
  EXPECT_EQ(Deal(0).lots1, 5);

  form->PageControl1->SetActivePage(form->Pages[2]);
  form->PageControl1Change();
  form->SetInstrument(2, kCopper);
  form->SetInstrument(3, kZinc);
  form->Edit10->SetText("铜");
  form->Edit11->SetText("锌");
  form->UpDown13->SetPosition(4);
  form->Edit20->SetText("0");
  form->Button3Click();
  ASSERT_EQ(engine->Deals.GetCount(), 2);
  EXPECT_EQ(Deal(1).kind, kDealSpread);

  engine->Save();
  TAlarmEngine reloaded(Services());
  ASSERT_EQ(reloaded.Deals.GetCount(), 2);
  EXPECT_EQ(reloaded.Deals.GetData()[0].lots1, 5);
  EXPECT_FLOAT_EQ(reloaded.Deals.GetData()[0].triggerValue, 3.3f);
  EXPECT_EQ(reloaded.Deals.GetData()[1].lots2, 4);
  EXPECT_EQ(reloaded.Deals.GetData()[1].instrument2.index, kZinc.index);

  boxes.clear();
  form->StringGrid1->SetRow(1);
  form->Button5Click();
  EXPECT_EQ(boxes, std::vector<std::string>{"删除选中的指令？  "});
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  EXPECT_EQ(Deal(0).kind, kDealSpread);
}

TEST_F(DealFormTest, RefusalsSayWhy) {
  struct Case {
    const char* name;
    int lots;
    const char* trigger;
    int priceMode;
    const char* message;
  } cases[] = {
      {"lots 0", 0, "10", 0, "请指定手数。  "},
      {"trigger 0", 1, "0", 0, "请指定触发价格。  "},
      {"no order price", 1, "10", 2, "请指定委托价格。  "},
  };
  for (const Case& c : cases) {
    boxes.clear();
    PriceOrder(c.lots, c.trigger);
    form->ComboBox6->SetItemIndex(c.priceMode);
    form->ComboBox6Change();
    form->Button3Click();
    EXPECT_EQ(boxes, std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(engine->Deals.GetCount(), 0) << c.name;
  }
  boxes.clear();
  form->ResetPage(1);
  form->Button3Click();
  EXPECT_EQ(boxes, std::vector<std::string>{"请指定商品。  "});
}

TEST_F(DealFormTest, ClosingAsksToKeepTheModifiedOrder) {
  PriceOrder(1, "10");
  form->Button3Click();
  form->StringGrid1->SetRow(1);
  form->Button6Click();
  ASSERT_EQ(engine->Deals.GetCount(), 0);
  answer = IDNO;
  form->FormClose();
  EXPECT_EQ(boxes, std::vector<std::string>{"正在修改智能下单参数，是否保存？  "});
  EXPECT_EQ(engine->Deals.GetCount(), 0) << "no: gone for good";
}

}  // namespace
}  // namespace kxtest
