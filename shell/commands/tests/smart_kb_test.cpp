#include <gtest/gtest.h>

#include "marketdata/cache/data_paths.h"
#include "marketdata/hotkey_table.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/temp_dir.h"
#include "shell/commands/smart_kb.h"

namespace {

namespace drive = platform::testing;

TEST(SmartKB, TypedDigitStartsTheSearchAndEnterChoosesTheRow) {
  drive::EnsureApplication();
  platform::ScopedTempDir dir;
  gUserDir[0] = 0;
  LoadHotKeys();
  TSmartKB wizard(nullptr);
  wizard.Show();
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

}  // namespace
