// News types: the filter mask, branches and the picker's choice, and the
// text kit's save-as names and printout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "controls/xp/tests/control_census.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "platform/testing/input/standard_dialog.h"
#include "platform/vcl/dialogs/common_dialogs.h"
#include "platform/win/shell/dialogs.h"
#include "platform/win/shell/file_dialogs.h"
#include "views/info/news_type_picker.h"
#include "views/info/news_types.h"
#include "views/info/text_kit.h"

namespace {

// Sets and reads back the keys of the NEWSTYPE section that drive the code under test. Keys
// persist between the cases of one test, so a case overwrites those it depends on before the table
// is loaded.
class NewsTypesTest : public kxtest::InstallationTree {
 protected:
  static void Set(const char* key, const char* value) { EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", key, value, kNewsTypeIni)); }
  static std::string Filter() {
    char value[64] = {};
    // The default tells a missing key from an empty one. Four signed 32-bit numbers with their
    // commas take at most 47 characters, so 64 bytes hold any full filter.
    GetPrivateProfileStringA("NEWSTYPE", "Filter", "<none>", value, sizeof value, kNewsTypeIni);
    return value;
  }
};

TEST_F(NewsTypesTest, TheFilterEnablesTypesAndType128NeverGetsATableEntry) {
  struct Case {
    const char* filter;
    std::vector<int> table;
  };
  Set("ID1", "要闻");
  Set("ID2", "");
  Set("ID33", "三十三");
  Set("ID128", "末类");
  // Type n is bit (n - 1) % 32 of number (n - 1) / 32: 33 is bit 0 of the second number, 128 is
  // bit 31 of the fourth, written as a negative. Filter 3 enables 1 and 2, but ID2 has an empty
  // name and is left out. Text that is no number enables nothing, and numbers left off the end
  // count as zero.
  for (const Case& c : {Case{"1,0,0,0", {1}}, Case{"3,0,0,0", {1}}, Case{"0,1,0,0", {33}},
                        Case{"0,0,0,-2147483648", {}}, Case{"x", {}}, Case{"1", {1}}}) {
    Set("Filter", c.filter);
    // Loading replaces the global table; otherwise the ids of the previous case would still be in
    // it.
    LoadNewsTypeTable();
    std::vector<int> ids;
    for (const cls_msg_search& type : gNewsTypeTable) ids.push_back(type.id);
    EXPECT_EQ(ids, c.table) << c.filter;
  }
  // The mask itself does hold type 128; it is the table that leaves it out.
  Set("Filter", "0,0,0,-2147483648");
  EXPECT_TRUE(ReadNewsTypeFilter().Has(128));
}

TEST_F(NewsTypesTest, BranchesRunToTheFirstThatFailsAndKeywordsToTheFirstEmptyField) {
  struct Case {
    const char* branch1;
    const char* branch2;
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> keywords;
  };
  // 16 is bit 4 of the first number, hence type 5 alone.
  Set("Filter", "16,0,0,0");
  Set("ID5", "财经类");
  // The first field names the branch and is stored with a blank on both sides; the rest are
  // keywords. A branch without a keyword fails and ends the reading, so the valid BRANCH2 after
  // "财经," is not reached. In "a,b,,c" the empty field ends the keywords at b, but the branch
  // counts and BRANCH2 follows.
  for (const Case& c : {Case{"财经,股票,期货", "", {" 财经 "}, {{"股票", "期货"}}},
                        Case{"财经,", "能源,原油", {}, {}},
                        Case{"财经", "能源,原油", {}, {}},
                        Case{"", "能源,原油", {}, {}},
                        Case{"a,b,,c", "x,y", {" a ", " x "}, {{"b"}, {"y"}}}}) {
    Set("ID5_BRANCH1", c.branch1);
    Set("ID5_BRANCH2", c.branch2);
    LoadNewsTypeTable();
    // The type keeps its table entry even when none of its branches is valid.
    ASSERT_EQ(gNewsTypeTable.size(), 1u);
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> keywords;
    for (const cls_msg_branch& branch : gNewsTypeTable[0].branches) {
      names.push_back(branch.name);
      keywords.push_back(branch.keywords);
    }
    EXPECT_EQ(names, c.names) << c.branch1;
    EXPECT_EQ(keywords, c.keywords) << c.branch1;
  }
  std::string field;
  // The count includes the comma, so a caller can advance by it to the next field: "ab,c" gives 3
  // and leaves "c". Zero comes only from text that is already at its end.
  for (auto [text, consumed, taken] : {std::tuple{"ab,c", 3, "ab"}, {",x", 1, ""}, {"", 0, ""}, {"abc", 3, "abc"}}) {
    EXPECT_EQ(TakeCommaField(field, text), consumed) << text;
    EXPECT_EQ(field, taken) << text;
  }
}

TEST_F(NewsTypesTest, ThePickerWritesExactlyTheSelectedTypesAndNothingWithoutAMove) {
  Set("ID1", "一");
  Set("ID2", "二");
  Set("ID32", "三十二");
  Set("Filter", "3,0,0,0");
  {
    TSelNewsTypes picker(nullptr);
    EXPECT_EQ(picker.SelectedTypes(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(picker.Changed());
    picker.AddClick();  // 32
    EXPECT_EQ(picker.SelectedTypes(), (std::vector<int>{1, 2, 32}));
    picker.SaveChoice();
    // Types 1, 2 and 32 are bits 0, 1 and 31: 0x80000003, which as a signed number is -2147483648
    // + 3.
    EXPECT_EQ(Filter(), "-2147483645,0,0,0");
  }
  // This picker starts from the filter the first one saved, so three clicks empty the selection
  // and the fourth must do no harm.
  TSelNewsTypes picker(nullptr);
  for (int i = 0; i < 4; ++i) picker.RemoveClick();  // the fourth finds the list empty
  EXPECT_TRUE(picker.Changed());
  EXPECT_EQ(picker.AvailableTypes(), (std::vector<int>{1, 2, 32}));
  picker.SaveChoice();
  EXPECT_EQ(Filter(), "0,0,0,0");
}

TEST_F(NewsTypesTest, SaveAsNamesAndOpenableLinks) {
  // ".txt" is added only when no dot follows the last path separator. The dot in "my.docs" belongs
  // to a folder and does not count, while the closing dot of "a\b." does, so that name is kept.
  for (auto [chosen, saved] : {std::pair{"report", "report.txt"}, {"report.doc", "report.doc"},
                               {"c:\\my.docs\\report", "c:\\my.docs\\report.txt"}, {"a\\b.", "a\\b."},
                               // a last character whose second byte is that of "\\"
                               {"a.b\x95\x5c", "a.b\x95\x5c"}, {"a.b\\\x95\x5c", "a.b\\\x95\x5c.txt"}})
    EXPECT_EQ(SaveAsFileName(chosen), saved) << chosen;
  TStringList lines;
  lines.Add("第一行");
  lines.Add("");
  lines.Add("third");
  // The dots of "..\" stand before the last separator, so ".txt" is still added. The empty line is
  // kept, and the last line gets its line end too.
  ASSERT_TRUE(SaveLines(SaveAsFileName("..\\data\\report").c_str(), &lines));
  EXPECT_EQ(kxtest::ReadBytes("..\\data\\report.txt"), "第一行\r\n\r\nthird\r\n");
  EXPECT_FALSE(SaveLines("..\\no such folder\\x.txt", &lines));
  // Save as into a folder that cannot take the file says so.
  platform::SetFileDialogResponder([](const platform::FileDialogRequest&) {
    return platform::FileDialogAnswer{"/nonexistent-kx-folder/x"};
  });
  std::vector<std::string> boxes;
  platform::SetMessageBoxResponder([&](const char* text, const char*, UINT) {
    boxes.emplace_back(text);
    return IDOK;
  });
  SaveLinesAs(nullptr, &lines);
  // Both responders are replaced before the ASSERT below, which leaves the test when it fails: the
  // message box one holds a reference to the local boxes.
  platform::SetFileDialogResponder({});
  platform::SetMessageBoxResponder({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("无法写入，没有保存。"), std::string::npos) << boxes[0];
  for (auto [address, open] : {std::pair{"http://a", true}, {"HTTPS://a", true}, {"mailto:x@y", true},
                               {"www.a.cn", true}, {"file:///etc/passwd", false}, {"ftp://a", false},
                               {"javascript:x", false}})
    EXPECT_EQ(IsOpenableLink(address), open) << address;
  DWORD last = 0;
  // A gap of 299 makes a pair and one of 300 (1400 to 1700) does not. A finished pair does not
  // begin another: 1400 is just 101 after 1299, yet counts as a first click.
  EXPECT_FALSE(IsSecondClick(last, 1000));
  EXPECT_TRUE(IsSecondClick(last, 1299));
  EXPECT_FALSE(IsSecondClick(last, 1400));
  EXPECT_FALSE(IsSecondClick(last, 1700));
  last = 0xFFFFFF00;  // across the wrap of the tick counter
  // Unsigned subtraction carries over the wrap: 0x10 - 0xFFFFFF00 is 0x110, or 272, within the
  // limit.
  EXPECT_TRUE(IsSecondClick(last, 0x00000010));
}

// The text of a PDF, as poppler reads it.
std::string PdfText(const std::string& pdf) {
  std::string text;
  // The final "-" sends the text to standard output. The path is quoted for the shell and must not
  // contain a single quote itself.
  FILE* pipe = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  pclose(pipe);
  return text;
}

// The dialog asks before a file is replaced; the name it asks about must be
// the one written, ".txt" included. The helper answers any question no.
TEST_F(NewsTypesTest, SaveAsAsksBeforeReplacingTheTxtFileItWrites) {
  TStringList lines;
  lines.Add("新内容");
  kxtest::WriteBytes(".\\keep.txt", "mine", 4);
  const struct {
    const char* typed;
    const char* written;
    std::string after;
  } cases[] = {
      {"keep", ".\\keep.txt", "mine"},
      {"fresh", ".\\fresh.txt", "新内容\r\n"},
  };
  // Were the question asked about "keep" without its ending, no such file would be found and
  // "mine" would be overwritten. "fresh" has no file to replace, so it is written.
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::testing::TypeIntoStandardDialog([&] { SaveLinesAs(nullptr, &lines); }, c.typed)) << c.typed;
    EXPECT_EQ(kxtest::ReadBytes(c.written), c.after) << c.typed;
  }
}

TEST_F(NewsTypesTest, ThePrintoutWrapsWideLinesAndBreaksPages) {
  const std::string pdf = root() + "/out.pdf";
  platform::SetPrintDialogResponder([&](const std::vector<std::string>&, platform::PrintChoice* choice) {
    choice->file = pdf;
    return true;
  });
  std::vector<std::string> lines;
  // 604 characters without a blank, so the wrap cannot wait for a word to end; END shows that the
  // tail was printed too.
  lines.push_back("W" + std::string(600, 'x') + "END");
  for (int i = 0; i < 150; ++i) lines.push_back("line " + std::to_string(i));
  ASSERT_TRUE(PrintTextLines(lines, false));
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("END"), std::string::npos);
  EXPECT_NE(text.find("line 149"), std::string::npos);
  EXPECT_NE(text.find('\f'), std::string::npos);  // more than one page
  // The same lines with the second argument true: printing stops before the last of them.
  ASSERT_TRUE(PrintTextLines(lines, true));
  const std::string onePage = PdfText(pdf);
  EXPECT_EQ(onePage.find("line 149"), std::string::npos);
  platform::SetPrintDialogResponder({});
}

// Header, rule and lines each on a line of their own: no line's box reaches
// into the next one's.
TEST_F(NewsTypesTest, ThePrintoutsLinesDoNotOverlap) {
  const std::string pdf = root() + "/lines.pdf";
  platform::SetPrintDialogResponder([&](const std::vector<std::string>&, platform::PrintChoice* choice) {
    choice->file = pdf;
    return true;
  });
  ASSERT_TRUE(PrintTextLines({"first", "second"}, false));
  platform::SetPrintDialogResponder({});
  std::string boxes;
  FILE* pipe = popen(("pdftotext -bbox '" + pdf + "' -").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) boxes.append(buffer, n);
  pclose(pipe);
  // yMin and yMax of the first word box whose text starts with `word`.
  const auto rows = [&](const std::string& word) {
    // In the -bbox output a word's text follows the closing quote and bracket of its tag, so the
    // tag's start is searched backwards from there. Matching the beginning is enough, which lets
    // five dashes find a longer rule.
    const size_t at = boxes.find("\">" + word);
    EXPECT_NE(at, std::string::npos) << word;
    const size_t start = boxes.rfind("<word", at);
    const auto number = [&](const char* key) {
      const size_t k = boxes.find(key, start);
      // An attribute found past the word's text belongs to a later tag and gives -1, as does one
      // not found, since npos is larger than any position.
      return k < at ? std::atof(boxes.c_str() + k + std::strlen(key)) : -1.0;
    };
    return std::pair<double, double>{number("yMin=\""), number("yMax=\"")};
  };
  const auto header = rows("Kestrix");
  const auto rule = rows("-----");
  const auto first = rows("first");
  const auto second = rows("second");
  // y grows down the page, so the bottom of a line (yMax) may touch but not pass the top (yMin) of
  // the next.
  EXPECT_LE(header.second, rule.first);
  EXPECT_LE(rule.second, first.first);
  EXPECT_LE(first.second, second.first);
}

TEST_F(NewsTypesTest, ThePickersListsAreStyled) {
  TSelNewsTypes picker(nullptr);
  // The counts go with the form's layout: a fifth TXPButton on it has to be entered here as well.
  EXPECT_EQ(styled_test::CountControls(&picker), (styled_test::ControlCensus{{"TXPButton", 4}, {"TXPListBox", 2}}));
}

}  // namespace
