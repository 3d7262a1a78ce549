/*
 * Drives the hot-key dialog without a user: texts are typed into grid cells, the OK button is
 * clicked, and a responder answers the message boxes. Results are read from the cells, from the
 * global key table and, after a reload, from the key file. The table outlives a test, so SetUp
 * loads it afresh before a dialog opens. Tests that need other answers install their own responder
 * after that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "marketdata/cache/data_paths.h"
#include "marketdata/hotkey_table.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/temp_dir.h"
#include "shell/commands/set_hotkey_dlg.h"

namespace {

namespace drive = platform::testing;

class HotkeyEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::EnsureApplication();
    gUserDir[0] = 0;
    LoadHotKeys();
    // Agrees to every correction and keeps the question texts for the test to compare.
    platform::SetMessageBoxResponder([this](const char* text, const char* caption, UINT) {
      questions.push_back(text);
      EXPECT_STREQ(caption, "错误");
      return IDYES;
    });
  }
  void TearDown() override {
    // The responder captures the fixture and must be gone before the fixture is. Deleting `dialog`
    // is harmless in tests that never open one, as it is then null.
    platform::SetMessageBoxResponder({});
    delete dialog;
  }
  void Open() {
    dialog = new TSetHotkeyDlg(nullptr);
    dialog->Show();
  }
  // Codes count from 1 and the table from 0; the entry's position is its grid row.
  int Row(int code) { return gHotKeyTable[code - 1].position; }
  // The key cell of the command, as the grid's editor leaves it.
  void Type(int code, const char* text) { dialog->XPStringGrid1->SetCells(1, Row(code), text); }
  std::string Cell(int code) { return dialog->XPStringGrid1->Cells(1, Row(code)).c_str(); }
  std::string Key(int code) {
    char out[kHotKeyFullTextSize];
    GetHotkeyText(gHotKeyTable[code - 1], out, sizeof out);
    return out;
  }

  platform::ScopedTempDir dir_;
  TSetHotkeyDlg* dialog = nullptr;
  std::vector<std::string> questions;
};

// A key typed in another case is taken silently, while spaces, a different modifier order or
// surplus characters raise a question first. The long digit key is cut to 15 digits.
TEST_F(HotkeyEditor, RowsAreAcceptedInTheirCanonicalForm) {
  Open();
  struct Case {
    int code;
    const char* typed;
    bool asked;
    const char* key;
  } cases[] = {
      {60, "ctrl+f4", false, "CTRL+F4"},
      {58, "ctrl + f4", true, "CTRL+F4"},
      {75, "SHIFT+CTRL+S", true, "CTRL+SHIFT+S"},
      {46, "F10", false, "F10"},
      {28, "F1X", true, "F1"},
      {1, "1234567890123456+ENTER", true, "123456789012345+ENTER"},
      {49, "", false, ""},
  };
  for (const Case& c : cases) Type(c.code, c.typed);
  dialog->XPButton1Click();
  EXPECT_EQ(dialog->ModalResult, mrOk);
  size_t asked = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(Key(c.code), c.key) << c.typed;
    // A row taken without a question keeps its typed text, such as "ctrl+f4", while the table
    // holds "CTRL+F4"; a corrected row shows the canonical form.
    EXPECT_EQ(Cell(c.code), c.asked ? c.key : c.typed) << c.typed;
    asked += c.asked;
  }
  ASSERT_EQ(questions.size(), asked);
  const std::string offered = "“循环报价”的快捷键“ctrl + f4”格式不正确。点击“是”将其设置为“CTRL+F4”，点击“否”手工修改。";
  EXPECT_NE(std::find(questions.begin(), questions.end(), offered), questions.end());

  // Saved: a fresh load gives the same keys.
  LoadHotKeys();
  for (const Case& c : cases) EXPECT_EQ(Key(c.code), c.key) << c.typed;
}

// One No calls off the whole click. Three rows need a question, but the second answer ends the
// pass, so two are asked, and even the well-formed change to command 60 stays out of the table.
TEST_F(HotkeyEditor, NoChangesNothing) {
  Open();
  platform::SetMessageBoxResponder([this](const char* text, const char*, UINT) {
    questions.push_back(text);
    return questions.size() == 1 ? IDYES : IDNO;
  });
  Type(60, "ctrl+f5");
  Type(58, "ctrl + f6");
  Type(75, "SHIFT+CTRL+Q");
  Type(80, "alt + q");
  dialog->XPButton1Click();
  EXPECT_EQ(dialog->ModalResult, mrNone);
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(Key(60), "CTRL+F4");
  EXPECT_EQ(Key(58), "-");
  EXPECT_EQ(Key(75), "CTRL+SHIFT+S");
  EXPECT_EQ(Cell(58), "CTRL+F6") << "the accepted row shows its canonical text";
  EXPECT_EQ(GetFileAttributesA("HotKey.ini"), INVALID_FILE_ATTRIBUTES) << "nothing saved";
}

// A key file that cannot be written (here a folder stands in its place) is
// said so, and the dialog stays open for another try.
TEST_F(HotkeyEditor, AKeyFileThatCannotBeWrittenIsReported) {
  // A folder of that name makes the write fail.
  ASSERT_TRUE(CreateDirectoryA("HotKey.ini", nullptr));
  Open();
  platform::SetMessageBoxResponder([this](const char* text, const char* caption, UINT) {
    questions.push_back(std::string(caption) + "|" + text);
    return IDOK;
  });
  Type(60, "CTRL+F5");
  dialog->XPButton1Click();
  EXPECT_EQ(questions, std::vector<std::string>{"错误|快捷键文件无法写入，快捷键没有保存。  "});
  EXPECT_EQ(dialog->ModalResult, mrNone);
  // The table takes the new key before the save, and a failed save does not undo it.
  EXPECT_EQ(Key(60), "CTRL+F5") << "the key holds for the run";
}

TEST_F(HotkeyEditor, MalformedFileEntriesGiveTheNearestKey) {
  EXPECT_TRUE(WritePrivateProfileStringA("HotKey", "h60", "ctrl + f4 x", "HotKey.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("HotKey", "h58", "AB", "HotKey.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("HotKey", "h61", "CTRL+", "HotKey.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("HotKey", "h2", "\xB0\xA1 1 + enter", "HotKey.ini"));
  // SetUp has already loaded the defaults, so the entries written above take effect only with this
  // second load.
  LoadHotKeys();
  EXPECT_EQ(Key(60), "CTRL+F4");
  // Of "AB" just the first character is kept, a modifier without a key gives none, and the
  // two-byte character before the "1" is dropped.
  EXPECT_EQ(Key(58), "A");
  EXPECT_EQ(Key(61), "");
  EXPECT_EQ(Key(2), "1+ENTER");
}

// The summary does not open the editor itself; its button runs the callback it was given, once per
// click.
TEST_F(HotkeyEditor, SummaryOpensTheEditor) {
  int opened = 0;
  Thotkeydlg summary(nullptr, [&] { ++opened; });
  summary.Show();
  EXPECT_EQ(summary.XPMemo1->Lines()->Strings(0), "系统默认快捷键");
  summary.XPButton1Click();
  EXPECT_EQ(opened, 1);
}

}  // namespace
