// What the program itself writes into the indicator store reads back whole:
// indicators made in the editor and files imported through the manager are
// saved, and the next start reads every one of them without a word of damage.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/dialogs/index_editor_dlg.h"
#include "formula/store/export_file.h"
#include "formula/store/index_import.h"
#include "formula/store/index_manager.h"
#include "formula/store/store_messages.h"
#include "formula/store/tests/store_fixture.h"

namespace {

// The manager is global, so the destructor empties it to keep one test's groups and indicators out
// of the next. The constructor adds the group that accepted indicators are put into.
class WrittenRecords : public kxtest::StoreTree {
 protected:
  WrittenRecords() { gIndexManager.AddGroup(new CZtIndexGroup("其它")); }
  ~WrittenRecords() override { gIndexManager.Clear(); }

  static std::string Box(const char* caption, const char* text) { return std::string(caption) + "|" + text; }
  // The next start: the store saved, emptied and read again.
  void Restart() {
    ASSERT_EQ(gIndexManager.Save(), 1);
    // Emptying between Save and Load means that whatever is found afterwards can only have come
    // from the store.
    gIndexManager.Clear();
    gIndexManager.Load();
  }
};

// Each case fills a new editor and presses OK. Accepted indicators are collected in the group, and
// one restart at the end must bring back exactly those, in the same order and without a box.
TEST_F(WrittenRecords, WhatTheEditorAcceptsReadsBackAndWhatTheStoreCannotKeepIsRefused) {
  const struct {
    const char* name;  // pasted, as a user copies it from elsewhere
    const char* password;
    const char* description;
    std::vector<const char*> row;  // name, minimum, maximum, default
    const char* help;
    const char* refusal;  // red text or box; null: accepted
  } cases[] = {
      {"RT1", "", "说明\t带制表符", {"N", "-1,000,000", "1000000.5", "5"}, "用法\r\n第二行", nullptr},
      {"周期线", "pw", "", {"短期", "0.001", "2.5", "0.5"}, "", nullptr},
      {"RT2", "", "", {"N", "1", "1e999", "5"}, "", "参数 1：“1e999”不是有效的数值。  "},
      {"RT3", "", "", {"N", "-inf", "10", "5"}, "", "参数 1：“-inf”不是有效的数值。  "},
      {"RT4", "", "", {"N", "1", "inf", "5"}, "", "参数 1：“inf”不是有效的数值。  "},
      {"RT5", "", "", {"N", "1", "10", "nan"}, "", "参数 1：“nan”不是有效的数值。  "},
      {"RT6", "", "", {"N", "nan", "nan", "nan"}, "", "参数 1：“nan”不是有效的数值。  "},
      {"R\tT7", "", "", {}, "", "错误|名称中含有无法保存的字符，请修改后再试。  "},
      {"RT8", "p\tw", "", {}, "", "错误|密码中含有无法保存的字符，请修改后再试。  "},
      {"RT9", "", "", {}, "响铃\x07", "错误|用法说明中含有无法保存的字符，请修改后再试。  "},
  };
  std::vector<std::string> accepted;
  for (const auto& c : cases) {
    TIndexEditorDlg editor(nullptr);
    // Pasting goes through the edit's window, so the handle must exist first.
    editor.HandleNeeded();
    Clipboard()->SetAsText(c.name);
    editor.Edit1->PasteFromClipboard();
    // Makes sure the name arrived whole, tab included; otherwise the refusal of "R\tT7" would not
    // be tested by that case.
    ASSERT_STREQ(editor.Edit1->Text().c_str(), c.name);
    editor.CheckBox1->SetChecked(*c.password != 0);
    editor.CheckBox1Click();
    editor.Edit3->SetText(c.password);
    editor.Edit2->SetText(c.description);
    // Column 0 is left alone: the four values go into columns 1 to 4 of the first parameter row.
    // An empty row leaves the grid as it is.
    for (size_t col = 0; col < c.row.size(); ++col) editor.StringGrid1->SetCells(static_cast<int>(col) + 1, 1, c.row[col]);
    // The parameter names differ between cases, so the formula uses none of them. Its line break
    // has to survive the store as well.
    editor.RichEdit1->SetText(c.row.empty() ? "X:C;" : "X:MA(C,1)*2;\r\nY:X;");
    editor.Memo1->SetText(c.help);
    boxes.clear();
    editor.Button1Click();
    if (!c.refusal) {
      ASSERT_EQ(editor.ModalResult, mrOk) << c.name << " " << editor.StaticText1->Caption().c_str();
      EXPECT_EQ(boxes, std::vector<std::string>{}) << c.name;
      // The editor goes away at the end of the iteration, so the group gets its own copy of the
      // working index.
      auto* made = new CZtIndex;
      made->Assign(editor.WorkingIndex());
      gIndexManager.FindGroup("其它")->AddIndex(made);
      accepted.push_back(c.name);
      continue;
    }
    EXPECT_EQ(editor.ModalResult, mrNone) << c.name;
    // Refusals come by two ways: parameter errors as text in StaticText1, unstorable characters as
    // a box with its caption in front.
    const std::string shown = boxes.empty() ? editor.StaticText1->Caption().c_str() : boxes.front();
    EXPECT_EQ(shown, c.refusal) << c.name;
  }

  boxes.clear();
  Restart();
  EXPECT_EQ(boxes, std::vector<std::string>{});
  std::vector<std::string> read;
  for (CZtIndex* index = gIndexManager.FindGroup("其它")->first; index; index = index->next) read.push_back(index->name);
  EXPECT_EQ(read, accepted);
  const CZtIndex* first = gIndexManager.FindIndex("RT1");
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->paramCount, 1);
  const double maximum = first->params[0].maximum;  // packed: read by value
  // Six significant digits, the default of printf, would have turned 1000000.5 into 1e+06.
  EXPECT_EQ(maximum, 1000000.5);
  EXPECT_STREQ(first->description, "说明\t带制表符");
  EXPECT_STREQ(first->HelpText(), "用法\r\n第二行");
}

// A group name with a control character is refused at import, though a tab in a description is
// accepted. In the third file IM4 still comes in while the group of IM5 is refused, so one bad
// group does not undo the others.
TEST_F(WrittenRecords, AnImportThatTheStoreCouldNotReadBackIsNotImported) {
  CZtIndex sample;
  std::strcpy(sample.description, "导入\t说明");
  sample.AddParam(CZtIndexParam{"N", 1, 1e308, 5, 1, 5});
  sample.SetHelpText("第一行\r\n第二行");
  // Builds the plain bytes of an export file. A null group puts the indicator into the group
  // before it, so IM2 follows IM1 into the same one.
  const auto file = [&](std::vector<std::pair<const char*, const char*>> items) {
    std::vector<BYTE> plain;
    AppendExportHeader(plain);
    for (const auto& [group, name] : items) {
      if (group) AppendExportGroup(plain, group);
      std::strcpy(sample.name, name);
      sample.Compile("X:MA(C,N);");
      // Set again so that the exported name is this one, whatever Compile does to the record.
      std::strcpy(sample.name, name);
      AppendExportIndex(plain, sample);
    }
    return plain;
  };
  const std::string failed = Box(store_msg::kCaptionError, store_msg::kImportFailed);
  const struct {
    std::vector<BYTE> plain;
    int imported;
    std::vector<std::string> boxes;
  } cases[] = {
      {file({{"趋势", "IM1"}, {nullptr, "IM2"}}), 2, {"导入完毕|共导入 2 个指标。  "}},
      {file({{"趋\t势", "IM3"}}), 0, {failed, "导入完毕|共导入 0 个指标。  "}},
      {file({{"量能", "IM4"}, {"坏\x01组", "IM5"}}), 1, {failed, "导入完毕|共导入 1 个指标。  "}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteIndexExportFile(nullptr, ".\\in.pio", c.plain));
    boxes.clear();
    EXPECT_EQ(ImportIndexFile(nullptr, ".\\in.pio", gIndexManager), c.imported);
    // The order counts too: the failure box comes before the closing count, which is shown even
    // when nothing was imported.
    EXPECT_EQ(boxes, c.boxes);
  }
  boxes.clear();
  // One restart after all the files, so the lookups below see what the store gave back, not what
  // the import left in memory.
  Restart();
  EXPECT_EQ(boxes, std::vector<std::string>{});
  for (const char* name : {"IM1", "IM2", "IM4"}) EXPECT_NE(gIndexManager.FindIndex(name), nullptr) << name;
  for (const char* name : {"IM3", "IM5"}) EXPECT_EQ(gIndexManager.FindIndex(name), nullptr) << name;
  EXPECT_STREQ(gIndexManager.FindIndex("IM1")->description, "导入\t说明");
}

}  // namespace
