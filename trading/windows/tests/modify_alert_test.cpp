#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/shell/dialogs.h"
#include "trading/windows/modify_alert.h"

namespace {

TEST(ParseThreshold, TakesNumbersAsTypedOnly) {
  struct Case {
    const char* text;
    bool accepted;
    float value;  // NaN: not set
  } cases[] = {
      {"12.5", true, 12.5f}, {"  7 ", true, 7.0f},      {"0", true, 0.0f},     {"", true, NAN},
      {"   ", true, NAN},    {"abc", false, 0},         {"12x", false, 0},     {"1e999", false, 0},
      {"nan", false, 0},     {"12345678901234567890123456789012", false, 0},
      {"68,500", true, 68500.0f}, {"1e3", false, 0},  {"0x10", false, 0},    {"l00", false, 0},
  };
  for (const Case& c : cases) {
    float value = -1;
    EXPECT_EQ(ParseThreshold(c.text, value), c.accepted) << c.text;
    if (!c.accepted) continue;
    if (std::isnan(c.value)) EXPECT_FALSE(IsSet(value)) << c.text;
    else EXPECT_EQ(value, c.value) << c.text;
  }
}

class ModifyAlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxResponder([this](const char* text, const char*, UINT) {
      boxes.push_back(text);
      return answer;
    });
  }
  void TearDown() override { platform::SetMessageBoxResponder({}); }
  std::vector<std::string> boxes;
  int answer = IDNO;
};

TEST_F(ModifyAlertTest, OkNeedsOneConditionAndRefusesText) {
  TModifyAlert dialog(nullptr, EmptyAlarm(STKPTR(0, 0, 1)));
  dialog.Button1Click();
  EXPECT_EQ(dialog.ModalResult, mrNone);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "必须设定至少一项报警条件。  ");

  dialog.CheckBoxes[3]->SetChecked(true);
  dialog.Edits[3]->SetText("abc");
  dialog.Button1Click();
  EXPECT_EQ(dialog.ModalResult, mrNone);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_FALSE(IsSet(dialog.Alarm().volumeLimit));

  dialog.Edits[3]->SetText(" 300 ");
  dialog.CheckBoxes[2]->SetChecked(true);
  dialog.Edits[2]->SetText("0");
  dialog.Button1Click();
  EXPECT_EQ(dialog.ModalResult, mrOk);
  EXPECT_EQ(dialog.Alarm().volumeLimit, 300.0f);
  EXPECT_EQ(dialog.Alarm().curLotsLimit, 0.0f) << "0 is a set limit";
  EXPECT_FALSE(IsSet(dialog.Alarm().priceUpper));
}

TEST_F(ModifyAlertTest, UncheckingEmptiesAndAMissingWaveAnsweredNoBecomesTheDefault) {
  AlarmData alarm = EmptyAlarm(STKPTR(0, 0, 1));
  alarm.priceUpper = 51;
  alarm.volumeLimit = 9;
  TModifyAlert dialog(nullptr, alarm);
  EXPECT_TRUE(dialog.CheckBoxes[0]->Checked());
  EXPECT_TRUE(dialog.Edits[3]->Enabled());
  dialog.CheckBoxes[3]->SetChecked(false);
  EXPECT_EQ(dialog.Edits[3]->Text(), "");
  EXPECT_FALSE(dialog.Edits[3]->Enabled());
  dialog.XPEdit1->SetText("missing.wav");
  answer = IDYES;
  dialog.Button1Click();
  EXPECT_EQ(dialog.ModalResult, mrNone) << "yes: choose again";
  answer = IDNO;
  dialog.Button1Click();
  EXPECT_EQ(dialog.ModalResult, mrOk);
  EXPECT_STREQ(dialog.Alarm().soundPath, "");
  EXPECT_FALSE(IsSet(dialog.Alarm().volumeLimit));
  EXPECT_EQ(dialog.Alarm().priceUpper, 51.0f);
}

// Limits typed finer than the field shows them come back as typed: OK on an
// untouched dialog keeps every one.
TEST_F(ModifyAlertTest, OkOnAnUntouchedDialogKeepsEveryLimit) {
  AlarmData alarm = EmptyAlarm(STKPTR(0, 0, 1));
  alarm.priceUpper = 49.995f;
  alarm.priceLower = 450.04f;
  alarm.curLotsLimit = 2.5f;
  alarm.volumeLimit = 68500;
  alarm.amountLimit = 0.125f;
  TModifyAlert dialog(nullptr, alarm);
  dialog.Button1Click();
  ASSERT_EQ(dialog.ModalResult, mrOk);
  EXPECT_EQ(dialog.Alarm().priceUpper, alarm.priceUpper);
  EXPECT_EQ(dialog.Alarm().priceLower, alarm.priceLower);
  EXPECT_EQ(dialog.Alarm().curLotsLimit, alarm.curLotsLimit);
  EXPECT_EQ(dialog.Alarm().volumeLimit, alarm.volumeLimit);
  EXPECT_EQ(dialog.Alarm().amountLimit, alarm.amountLimit);
  EXPECT_EQ(dialog.Edits[3]->Text(), "68500");
}

}  // namespace
