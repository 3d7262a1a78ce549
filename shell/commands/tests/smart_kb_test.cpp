#include <gtest/gtest.h>

#include "marketdata/cache/data_paths.h"
#include "marketdata/hotkey_table.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/temp_dir.h"
#include "shell/commands/smart_kb.h"

namespace {

namespace drive = platform::testing;

class SmartKB : public ::testing::Test {
 protected:
  struct Prepared {
    Prepared() {
      drive::EnsureApplication();
      gUserDir[0] = 0;
      LoadHotKeys();
    }
  };
  void SetUp() override { wizard.Show(); }

  platform::ScopedTempDir dir_;
  Prepared prepared_;
  TSmartKB wizard{nullptr};
};

TEST_F(SmartKB, TypedDigitStartsTheSearchAndEnterChoosesTheRow) {
  wizard.Edit1->Clear();
  PostMessageA(wizard.Edit1->Handle(), WM_CHAR, '6', 0);
  ASSERT_TRUE(drive::PumpUntil([&] { return wizard.Edit1->Text() == "6"; }, 5000));
  ASSERT_GT(wizard.Search().RowCount(), 0);
  EXPECT_TRUE(wizard.DrawGrid1->Enabled());
  EXPECT_EQ(wizard.Search().Row(0).kind, kRowCommand);

  WORD enter = VK_RETURN;
  wizard.Edit1KeyDown(enter);
  EXPECT_TRUE(wizard.Chosen);
  EXPECT_EQ(wizard.ResultKind, kSmartKBCommand);
  EXPECT_EQ(gHotKeyTable[wizard.ChosenIndex].keyText[0], '6');
  EXPECT_EQ(wizard.Edit1->Text(), "");

  // Nothing found: one blank, disabled row; Enter only clears the text.
  wizard.Chosen = false;
  wizard.Edit1->SetText("\xFF\xFEzz");
  EXPECT_EQ(wizard.DrawGrid1->RowCount(), 1);
  EXPECT_FALSE(wizard.DrawGrid1->Enabled());
  wizard.Edit1KeyDown(enter);
  EXPECT_FALSE(wizard.Chosen);
  EXPECT_EQ(wizard.Edit1->Text(), "");
}

// A click on a row gives the list the keyboard; what the user types then goes
// on into the search text as the characters typed.
TEST_F(SmartKB, CharactersTypedOverTheListGoOnIntoTheSearchText) {
  struct Case {
    int vk;
    const char* text;
  } cases[] = {{'C', "6c"}, {VK_OEM_PERIOD, "6."}, {VK_OEM_MINUS, "6-"}, {'7', "67"}};
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    wizard.Edit1->SetText("6");
    ASSERT_TRUE(wizard.DrawGrid1->Enabled());
    // A row of its own each time: two clicks on one spot would be a double-click, which chooses.
    drive::Click(wizard.DrawGrid1->Handle(), 20, 5 + 18 * row++);
    ASSERT_TRUE(drive::PumpUntil([&] { return wizard.DrawGrid1->Focused(); }, 5000));
    drive::KeyPress(wizard.DrawGrid1->Handle(), c.vk);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_STREQ(wizard.Edit1->Text().c_str(), c.text);
  }
}

}  // namespace
