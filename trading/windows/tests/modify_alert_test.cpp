/*
 * Checks how typed text becomes an alarm's limits, first in ParseThreshold alone and then through
 * the TModifyAlert dialog. The dialog tests fill check boxes and edits by row, call Button1Click
 * as OK, and read ModalResult, the recorded boxes and Alarm(). Rows run upper price, lower price,
 * current lots, volume, amount. A limit that is not set is different from 0 and is told by IsSet.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/shell/dialogs.h"
#include "trading/windows/modify_alert.h"
#include "views/quotelist/tests/list_markets.h"

namespace {

// There are three outcomes: a number, a blank text accepted as not set, and a refusal. Forms that
// C's strtod would take, such as "1e3", "0x10" and "nan", are refused, while the comma in "68,500"
// is read as grouping.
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
    // No case expects -1, so an accepted text that leaves the value unwritten is noticed.
    float value = -1;
    EXPECT_EQ(ParseThreshold(c.text, value), c.accepted) << c.text;
    if (!c.accepted) continue;
    // NaN is not equal even to itself, so EXPECT_EQ could not check this case.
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
  // The answer to the question about a missing sound file; the tests switch it to yes where
  // needed.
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
  // The text "abc" was refused, so it must not have reached the record either.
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
  // Unchecking alone empties and disables the edit, and the limit of 9 is then gone from the
  // result.
  dialog.CheckBoxes[3]->SetChecked(false);
  EXPECT_EQ(dialog.Edits[3]->Text(), "");
  EXPECT_FALSE(dialog.Edits[3]->Enabled());
  // No such file exists here, so OK asks. Yes returns to the dialog, and no closes it with an
  // empty sound path.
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
  // These comparisons are exact, so the text in each edit has to carry enough digits to give back
  // the same float.
  EXPECT_EQ(dialog.Alarm().priceUpper, alarm.priceUpper);
  EXPECT_EQ(dialog.Alarm().priceLower, alarm.priceLower);
  EXPECT_EQ(dialog.Alarm().curLotsLimit, alarm.curLotsLimit);
  EXPECT_EQ(dialog.Alarm().volumeLimit, alarm.volumeLimit);
  EXPECT_EQ(dialog.Alarm().amountLimit, alarm.amountLimit);
  EXPECT_EQ(dialog.Edits[3]->Text(), "68500");
}

// A price limit typed finer than the instrument's ticks is refused naming the
// tick; lots are no prices, and a limit kept so from before stays as shown.
TEST_F(ModifyAlertTest, APriceLimitFinerThanTheTickIsRefusedNamingTheTick) {
  // The first instrument has whole prices and a tick of 1; the second has two decimals and a tick
  // of 0.01.
  kxtest::ListMarkets markets(2, {{"c0", "铜", 1, 0}, {"c1", "豆", 100, 2}});
  const STKPTR whole(0, 0, 0);
  const STKPTR cents(0, 0, 1);
  struct Case {
    STKPTR instrument;
    int row;
    const char* typed;
    const char* refusal;  // null: taken
    float value;
  } cases[] = {
      {whole, 0, "68500.5", "“68500.5”不是最小价位1的整数倍。  ", 0},
      {whole, 1, "68,500.50", "“68,500.50”不是最小价位1的整数倍。  ", 0},
      {whole, 0, "68500.0", nullptr, 68500.0f},
      {cents, 1, "49.995", "“49.995”不是最小价位0.01的整数倍。  ", 0},
      {cents, 0, "49.990", nullptr, 49.99f},
      {whole, 3, "2.5", nullptr, 2.5f},
      {whole, 1, "0,500", "“0,500”不是有效的数值。  ", 0},
  };
  for (const Case& c : cases) {
    TModifyAlert dialog(nullptr, EmptyAlarm(c.instrument));
    dialog.CheckBoxes[c.row]->SetChecked(true);
    dialog.CheckBoxClick(c.row);
    dialog.Edits[c.row]->SetText(c.typed);
    boxes.clear();
    dialog.Button1Click();
    if (c.refusal) {
      EXPECT_EQ(dialog.ModalResult, mrNone) << c.typed;
      EXPECT_EQ(boxes, std::vector<std::string>{c.refusal}) << c.typed;
      continue;
    }
    EXPECT_EQ(dialog.ModalResult, mrOk) << c.typed;
    EXPECT_TRUE(boxes.empty()) << c.typed;
    // Listed in the order of the rows, so that the row number picks the limit it sets.
    const float taken[5] = {dialog.Alarm().priceUpper, dialog.Alarm().priceLower, dialog.Alarm().curLotsLimit,
                            dialog.Alarm().volumeLimit, dialog.Alarm().amountLimit};
    EXPECT_EQ(taken[c.row], c.value) << c.typed;
  }
  // The same 49.995 that is refused when typed passes here, because the user did not touch it.
  AlarmData kept = EmptyAlarm(cents);
  kept.priceUpper = 49.995f;
  TModifyAlert dialog(nullptr, kept);
  EXPECT_EQ(dialog.Edits[0]->Text(), "49.995");
  dialog.Button1Click();
  EXPECT_EQ(dialog.ModalResult, mrOk);
  EXPECT_EQ(dialog.Alarm().priceUpper, 49.995f);
}

}  // namespace
