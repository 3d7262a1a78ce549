// The period-order dialog: what it accepts, what it saves, and that a refused
// OK leaves the running order alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "marketdata/bars/cycle_order.h"
#include "shell/dialogs/cycle_order_dialog.h"
#include "shell/dialogs/tests/shell_dialog_fixture.h"

namespace {

using namespace shelltest;

// Drives the period-order dialog through its list and buttons and compares the two running arrays,
// gCycleCodes and gCycleShown, before and after. The dialog works on its own copy of the order:
// moves and ticks reach the arrays and the settings file only through an accepted OK. SetUp must
// run before a dialog is constructed, because the constructor already fills the list from the
// arrays. Message boxes are recorded in boxes, so a refusal is checked by its exact text, trailing
// spaces included.
constexpr char kSettings[] = "..\\cfg\\user\\SETTING.INI";
constexpr char kWarning[] = "请至少勾选 2 种周期，以实现周期的循环。  ";

class CycleOrderTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DialogTest::SetUp());
    for (int p = 0; p < kPeriodCodes; ++p) {
      // The codes run backwards, 14 at position 0 down to 0 at position 14, so a list that ignored
      // the running order and used plain code order would fail.
      gCycleCodes[p] = static_cast<BYTE>(kPeriodCodes - 1 - p);
      gCycleShown[p] = p < 3;
    }
  }
  static std::string SavedOrder() { return logintest::Ini("Parameter", "CycleOrder", kSettings); }
};

TEST_F(CycleOrderTest, ListsTheRunningOrder) {
  TCycleOrder dialog(nullptr);
  ASSERT_EQ(dialog.XPCheckListBox1->Count(), kPeriodCodes);
  EXPECT_STREQ(dialog.XPCheckListBox1->Items()->Strings(0).c_str(), "240分钟");
  EXPECT_STREQ(dialog.XPCheckListBox1->Items()->Strings(14).c_str(), "闪电图");
  for (int p = 0; p < kPeriodCodes; ++p) EXPECT_EQ(dialog.XPCheckListBox1->Checked(p), p < 3) << p;
}

TEST_F(CycleOrderTest, OkNeedsTwoTickedPeriods) {
  const struct {
    std::vector<int> ticked;  // list positions
    bool accepted;
  } cases[] = {{{4, 9}, true}, {{0, 1, 2, 14}, true}, {{7}, false}, {{}, false}};
  for (const auto& c : cases) {
    // Accepted cases change the global arrays, so each pass starts again from the reversed order
    // with the first three ticked.
    SetUp();
    (void)DeleteFileA(kSettings);  // may be absent
    BYTE codes[kPeriodCodes], shown[kPeriodCodes];
    // Taken before the dialog is touched, so that a refused case can show that the move made below
    // stayed inside the dialog.
    std::memcpy(codes, gCycleCodes, sizeof codes);
    std::memcpy(shown, gCycleShown, sizeof shown);
    boxes.clear();
    TCycleOrder dialog(nullptr);
    dialog.Show();
    ClickItem(dialog.XPCheckListBox1, 14);
    ClickOn(dialog.XPButton1);  // the tick chart moves up one place
    // Clears the three ticks from SetUp; otherwise {7} would count as four ticked periods and be
    // accepted.
    for (int p = 0; p < kPeriodCodes; ++p) dialog.XPCheckListBox1->SetChecked(p, false);
    for (int p : c.ticked) dialog.XPCheckListBox1->SetChecked(p, true);
    ClickOn(dialog.XPButton3);
    EXPECT_EQ(dialog.ModalResult, c.accepted ? mrOk : mrNone) << c.ticked.size();
    if (!c.accepted) {
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{kWarning});
      EXPECT_EQ(boxes[0].caption, "错误");
      EXPECT_EQ(std::memcmp(codes, gCycleCodes, sizeof codes), 0);
      EXPECT_EQ(std::memcmp(shown, gCycleShown, sizeof shown), 0);
      EXPECT_EQ(SavedOrder(), "<none>");
      continue;
    }
    EXPECT_TRUE(boxes.empty());
    // Code 0 started at position 14 and code 1 at 13; the one move up swapped them.
    EXPECT_EQ(gCycleCodes[13], 0);
    EXPECT_EQ(gCycleCodes[14], 1);
    // Ticks are stored by list position, not by period code: {4, 9} sets gCycleShown[4] and
    // gCycleShown[9].
    for (int p = 0; p < kPeriodCodes; ++p)
      EXPECT_EQ(gCycleShown[p], std::count(c.ticked.begin(), c.ticked.end(), p)) << p;
    // What was saved reads back as the running order.
    const std::string saved = SavedOrder();
    std::memcpy(codes, gCycleCodes, sizeof codes);
    std::memcpy(shown, gCycleShown, sizeof shown);
    // With the codes wiped, the comparison after loading can match only if the order came from the
    // file.
    std::memset(gCycleCodes, 0, sizeof gCycleCodes);
    LoadCycleOrder();
    EXPECT_EQ(std::memcmp(codes, gCycleCodes, sizeof codes), 0) << saved;
    EXPECT_EQ(std::memcmp(shown, gCycleShown, sizeof shown), 0) << saved;
  }
}

// A settings file that cannot be written (here a folder stands in its place)
// is said so, and the dialog stays open for another try.
TEST_F(CycleOrderTest, ASettingsFileThatCannotBeWrittenIsReported) {
  (void)DeleteFileA(kSettings);  // may be absent
  ASSERT_TRUE(CreateDirectoryA(kSettings, nullptr));
  TCycleOrder dialog(nullptr);
  dialog.Show();
  // The three ticks from SetUp satisfy the two-period rule, so this OK gets as far as writing the
  // file.
  ClickOn(dialog.XPButton3);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"设置文件无法写入，周期次序没有保存。  "});
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(dialog.ModalResult, mrNone);
  (void)RemoveDirectoryA(kSettings);  // may be absent
}

TEST_F(CycleOrderTest, MovesStopAtTheEnds) {
  TCycleOrder dialog(nullptr);
  dialog.Show();
  ClickItem(dialog.XPCheckListBox1, 0);
  ClickOn(dialog.XPButton1);
  ClickItem(dialog.XPCheckListBox1, 14);
  ClickOn(dialog.XPButton2);
  EXPECT_STREQ(dialog.XPCheckListBox1->Items()->Strings(0).c_str(), "240分钟");
  EXPECT_STREQ(dialog.XPCheckListBox1->Items()->Strings(14).c_str(), "闪电图");
  ClickItem(dialog.XPCheckListBox1, 0);
  ClickOn(dialog.XPButton2);  // a ticked item carries its tick down
  EXPECT_STREQ(dialog.XPCheckListBox1->Items()->Strings(1).c_str(), "240分钟");
  EXPECT_TRUE(dialog.XPCheckListBox1->Checked(1));
  // The selection follows the moved item, so a further click would move the same period again.
  EXPECT_TRUE(dialog.XPCheckListBox1->Selected(1));
}

TEST_F(CycleOrderTest, CancelAfterARefusalKeepsTheRunningOrder) {
  BYTE shown[kPeriodCodes];
  std::memcpy(shown, gCycleShown, sizeof shown);
  RunScripted({[&] {
                auto* dialog = logintest::Top<TCycleOrder>();
                ASSERT_NE(dialog, nullptr);
                // One ticked period is below the minimum of two, so OK is refused and the dialog
                // is still open for the Cancel click.
                for (int p = 0; p < kPeriodCodes; ++p) dialog->XPCheckListBox1->SetChecked(p, p == 5);
                ClickOn(dialog->XPButton3);
                ClickOn(dialog->XPButton4);
              }},
              [] {
                RunCycleOrderDialog();
                return 0;
              });
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kWarning});
  EXPECT_EQ(std::memcmp(shown, gCycleShown, sizeof shown), 0);
  EXPECT_EQ(SavedOrder(), "<none>");
}

}  // namespace
