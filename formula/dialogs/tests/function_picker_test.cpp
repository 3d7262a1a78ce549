// The function picker: what each category lists, how an entry reads, and
// what choosing an entry selects.
#include <gtest/gtest.h>

#include <string>

#include "formula/dialogs/index_function_dlg.h"
#include "formula/store/tests/store_fixture.h"

namespace {

class FunctionPicker : public kxtest::StoreTree {
 protected:
  // Setting the index from code does not raise the click, so the handler that fills ListBox2 is
  // called directly.
  void ShowCategory(int category) {
    picker.ListBox1->SetItemIndex(category);
    picker.ListBox1Click();
  }
  // The entry whose text starts with `name` and a space.
  int EntryOf(const std::string& name) {
    for (int i = 0; i < picker.ListBox2->Count(); ++i) {
      const std::string entry = picker.ListBox2->Items()->Get(i).c_str();
      // The space is part of the comparison, so "MA" does not find "MACD".
      if (entry.compare(0, name.size() + 1, name + " ") == 0) return i;
    }
    return -1;
  }
  TIndexFunctionDlg picker{nullptr};
};

// Entries pad the name to 16 columns before the summary. The BARSSINCE summary shows the cut: 23
// two-byte characters and one digit make 47 bytes.
TEST_F(FunctionPicker, CategoriesListTheirRowsWithTheSummaryCutAtFortySevenBytes) {
  const struct {
    int category;
    int count;
  } counts[] = {{0, 120}, {1, 12}, {4, 23}, {9, 15}};
  for (const auto& c : counts) {
    ShowCategory(c.category);
    EXPECT_EQ(picker.ListBox2->Count(), c.count) << c.category;
  }
  ShowCategory(0);
  const struct {
    const char* name;
    const char* entry;
  } entries[] = {
      {"BARSSINCE", "BARSSINCE       求第一次条件成立到当前的周期数，如返回0表示条件"},
      {"AMOUNT", "AMOUNT          求持仓量（期货）或成交金额（股票）。"},
      {"()", "()              括号。"},
  };
  for (const auto& e : entries) {
    const int at = EntryOf(e.name);
    ASSERT_GE(at, 0) << e.name;
    EXPECT_EQ(picker.ListBox2->Items()->Get(at).c_str(), std::string(e.entry));
  }
}

// The row for a pair of quotes is a keyword, not a function, so it has help text but a null proc.
TEST_F(FunctionPicker, KeywordRowsAreChosenWithTheirHelpAndNoProcedure) {
  ShowCategory(9);
  const int at = EntryOf("\"\"");
  ASSERT_GE(at, 0);
  picker.ListBox2->SetItemIndex(at);
  picker.ListBox2Click();
  EXPECT_STREQ(picker.SelectedFunc.name, "\"\"");
  EXPECT_EQ(picker.SelectedFunc.proc, nullptr);
  // rfind from position 0 compares the beginning of the text; the rest of the help is not checked.
  EXPECT_EQ(std::string(picker.Memo1->Text().c_str()).rfind("跨品种引用数据。\r\n说明：", 0), 0u);
  // Filling the same category again must bring the chosen entry back.
  ShowCategory(9);
  EXPECT_EQ(picker.ListBox2->ItemIndex(), at);
  EXPECT_STREQ(picker.SelectedFunc.name, "\"\"");
}

}  // namespace
