// The parameter dialog's checks and the reference-line dialog's cells.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formula/dialogs/index_param_dlg.h"
#include "formula/dialogs/index_refline_dlg.h"
#include "formula/store/tests/store_fixture.h"
#include "platform/testing/input/longest_names.h"

namespace {

// The dialogs under test share one index with two parameters: N from 1 to 100 and M from 2 to 50.
// Their current and default values start out equal (9 and 3), so a test that needs to tell the two
// apart changes the current one first.
class ParamDialogs : public kxtest::StoreTree {
 protected:
  ParamDialogs() {
    std::strcpy(index.name, "KDJ");
    CZtIndexParam n{"N", 1, 100, 9, 1, 9};
    CZtIndexParam m{"M", 2, 50, 3, 1, 3};
    index.AddParam(n);
    index.AddParam(m);
  }
  CZtIndex index;
};

// N's upper bound is 100, so 200 answered with No becomes 100 and -5 becomes 1, while Yes keeps
// the text and leaves the dialog open for editing. Text that is no number is refused without the
// question. "1,000" reads as 1000 and is therefore above the bound, not malformed.
TEST_F(ParamDialogs, ValuesOutsideTheBoundsAreAskedAboutAndCorrectedOnNo) {
  const struct {
    const char* first;
    int answer;
    const char* box;
    int result;
    const char* firstAfter;
  } cases[] = {
      {"200", IDNO, "警告|参数 1 超出了允许的取值范围，是否进行修改？如果点击“否”程序将自动修正。", mrOk, "100"},
      {"-5", IDNO, "警告|参数 1 超出了允许的取值范围，是否进行修改？如果点击“否”程序将自动修正。", mrOk, "1"},
      {"200", IDYES, "警告|参数 1 超出了允许的取值范围，是否进行修改？如果点击“否”程序将自动修正。", mrNone, "200"},
      {"12abc", IDOK, "错误|“12abc”不是有效的数值。  ", mrNone, "12abc"},
      {"l00", IDOK, "错误|“l00”不是有效的数值。  ", mrNone, "l00"},
      {"1e1", IDOK, "错误|“1e1”不是有效的数值。  ", mrNone, "1e1"},
      {" 5.5 ", IDOK, nullptr, mrOk, " 5.5 "},
      {"1,000", IDNO, "警告|参数 1 超出了允许的取值范围，是否进行修改？如果点击“否”程序将自动修正。", mrOk, "100"},
      {"", IDOK, "错误|参数值不能留空。  ", mrNone, ""},
  };
  for (const auto& c : cases) {
    // The boxes pile up from case to case, and the answer has to be in place before the click that
    // raises the question.
    boxes.clear();
    answer = c.answer;
    TIndexParamDlg dialog(nullptr, &index, 8);
    EXPECT_EQ(dialog.Caption(), "KDJ 指标参数（日线）");
    // The index is shared by all cases, so finding 9 again after a case that ended with mrOk also
    // shows that Button1Click leaves the index's own value alone.
    EXPECT_EQ(dialog.Edits[0]->Text(), "9");
    dialog.Edits[0]->SetText(c.first);
    dialog.Button1Click();
    EXPECT_EQ(dialog.ModalResult, c.result) << c.first;
    EXPECT_EQ(dialog.Edits[0]->Text(), c.firstAfter);
    // Comparing the whole list also catches a second box, or a box where none is expected.
    EXPECT_EQ(boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.first;
  }
}

// However long a parameter's name (the editor takes 31 bytes; double-byte
// names either way aligned among them), each edit keeps at least the width it
// was placed with, beside its whole label and inside the form, in either
// column.
TEST_F(ParamDialogs, LongParameterNamesLeaveEveryEditItsWidth) {
  constexpr int kPlacedWidth = 110;
  std::vector<std::string> names = {"N", "第一条均线", "第一条均线的计算周期", "第一条均线的计算周期的参数值长X"};
  // Fifteen double-byte characters and the X make 31 bytes, which holds only when the literals are
  // compiled in a double-byte code page.
  ASSERT_EQ(names[3].size(), 31u);
  for (const auto& longest : platform::testing::LongestNames(31)) names.push_back(longest.kept);
  for (const std::string& name : names) {
    // The second column starts at index 8. One parameter puts the long name in the first column,
    // nine put it alone in the second, and sixteen put it at the bottom of a full second column.
    for (int count : {1, 9, 16}) {
      CZtIndex wide;
      std::strcpy(wide.name, "WIDE");
      for (int p = 0; p < count; ++p) {
        CZtIndexParam param{"", 1, 100, 5, 1, 5};
        // Only the last parameter gets the long name; the ones before it are P0, P1 and so on.
        std::snprintf(param.name, sizeof param.name, "%s", (p == count - 1 ? name : "P" + std::to_string(p)).c_str());
        ASSERT_TRUE(wide.AddParam(param));
      }
      TIndexParamDlg dialog(nullptr, &wide, 8);
      dialog.Show();
      const std::string shown = name + ":";
      EXPECT_EQ(dialog.Labels[count - 1]->Caption(), shown);
      for (int i = 0; i < count; ++i) {
        const TLabel* label = dialog.Labels[i];
        const TXPEdit* edit = dialog.Edits[i];
        EXPECT_GE(edit->Width(), kPlacedWidth) << name << " " << i;
        EXPECT_GE(edit->Left(), label->Left() + label->Width()) << name << " " << i;
        EXPECT_LE(edit->Left() + edit->Width(), dialog.ClientWidth()) << name << " " << i;
        // A label in the second column must start to the right of the edit in the same row of the
        // first: label 8 is held against edit 0, label 15 against edit 7.
        if (i >= 8) EXPECT_GE(label->Left(), dialog.Edits[i - 8]->Left() + dialog.Edits[i - 8]->Width()) << name;
      }
      dialog.Hide();
    }
  }
}

// A value too small for the general form shows without an exponent, and OK
// reads it back as it shows.
TEST_F(ParamDialogs, ASmallValueShowsAsItIsReadBack) {
  // The fixture's minimum of 1 would make OK ask about the bounds, so it is lowered to let 0.00005
  // pass.
  index.params[0].minimum = 0;
  index.params[0].current = 0.00005;
  TIndexParamDlg dialog(nullptr, &index, 8);
  // The general form would give 5e-05, and text with an exponent such as "1e1" is refused as no
  // number.
  EXPECT_EQ(dialog.Edits[0]->Text(), "0.00005");
  dialog.Button1Click();
  EXPECT_EQ(dialog.ModalResult, mrOk);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ParamDialogs, DefaultsAndTheLayoutWithoutParameters) {
  // Moved away from its default of 3, so that the reset by Button3Click can be seen.
  index.params[1].current = 7;
  TIndexParamDlg dialog(nullptr, &index, 0);
  EXPECT_EQ(dialog.Edits[1]->Text(), "7");
  EXPECT_FALSE(dialog.Edits[2]->Visible());
  dialog.Button3Click();
  EXPECT_EQ(dialog.Edits[1]->Text(), "3");
  EXPECT_EQ(dialog.Labels[0]->Caption(), "N:");

  CZtIndex bare;
  std::strcpy(bare.name, "OBV");
  TIndexParamDlg none(nullptr, &bare, 1);
  // With no parameters the first label carries the notice, and OK still closes the dialog.
  EXPECT_EQ(none.Labels[0]->Caption(), "此指标无需设置参数。");
  EXPECT_FALSE(none.Memo1->Visible());
  EXPECT_FALSE(none.Button3->Visible());
  EXPECT_TRUE(none.Button1->Visible());
  none.Button1Click();
  EXPECT_EQ(none.ModalResult, mrOk);
}

// Each cell holds a number as typed or nothing; a cell with anything else
// is refused and the old lines stay.
TEST_F(ParamDialogs, ReferenceLineCellsAreNumbersAsTypedOrRefused) {
  index.AddRefLine(80, 0);
  TIndexRefLineDlg dialog(nullptr, &index);
  EXPECT_EQ(dialog.StringGrid1->Cells(1, 1), "80");
  EXPECT_EQ(dialog.StringGrid2->Cells(0, 8), "  16");
  for (const char* refused : {"  -12.50 %", "abc", "x+3.", "1.2.3", "-", "l00"}) {
    boxes.clear();
    dialog.StringGrid2->SetCells(1, 3, refused);
    dialog.Button1Click();
    EXPECT_EQ(dialog.ModalResult, mrNone) << refused;
    // The box quotes the cell without its leading blanks: "  -12.50 %" is shown as "-12.50 %".
    EXPECT_EQ(boxes, std::vector<std::string>{"错误|“" + std::string(refused).substr(std::string(refused).find_first_not_of(' ')) + "”不是有效的数值。  "})
        << refused;
    ASSERT_EQ(index.refLineCount, 1) << refused;
    EXPECT_EQ(index.refLines[0].value, 80) << refused;
  }
  // A cell of blanks counts as empty. Without this the last refused text would still be there and
  // block the OK below.
  dialog.StringGrid2->SetCells(1, 3, "  ");
  // Row 1 overwrites the old 80. "-12.50" keeps its two typed decimals, the empty cell is skipped,
  // the second 20 is dropped as a duplicate, "3." has no decimals, and "1,000.5" loses its comma
  // and has one. Six cells thus give four lines.
  const char* cells[] = {"  -12.50 ", "", "20", "20", "3.", "1,000.5"};
  for (int row = 1; row <= 6; ++row) dialog.StringGrid1->SetCells(1, row, cells[row - 1]);
  dialog.Button1Click();
  EXPECT_EQ(dialog.ModalResult, mrOk);
  const std::vector<std::pair<double, DWORD>> expected = {{-12.5, 2}, {20, 0}, {3, 0}, {1000.5, 1}};
  ASSERT_EQ(index.refLineCount, static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(index.refLines[i].value, expected[i].first) << i;
    EXPECT_EQ(index.refLines[i].decimals, expected[i].second) << i;
  }
}

}  // namespace
