// The indicator object model and the function table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formula/language/function_table.h"
#include "formula/language/indicator.h"
#include "marketdata/theme.h"

namespace {

// The value-initialised struct leaves every field but the name zero. The copy has no bound, so a
// test name must fit the field with its terminator.
CZtIndexParam Param(const char* name) {
  CZtIndexParam p{};
  std::strcpy(p.name, name);
  return p;
}

// Walks the parameter table from empty to full. The lookups afterwards show that refused additions
// left the accepted entries in their slots.
TEST(IndicatorModel, ParametersRefuseCaseInsensitiveDuplicatesAndASeventeenth) {
  CZtIndex index;
  EXPECT_TRUE(index.AddParam(Param("Short")));
  EXPECT_FALSE(index.AddParam(Param("SHORT")));
  // Short already holds slot 0, so P1 lands in slot 1 and P3 in slot 3. The loop ends with the
  // table full, so LAST is refused for want of room and not for its name.
  for (int i = 1; i < kMaxParams; ++i) EXPECT_TRUE(index.AddParam(Param(("P" + std::to_string(i)).c_str())));
  EXPECT_FALSE(index.AddParam(Param("LAST")));
  EXPECT_EQ(index.FindParam("short"), 0);
  EXPECT_EQ(index.FindParam("P3"), 3);
  EXPECT_EQ(index.FindParam(std::string(32, 'A').c_str()), -1);
  EXPECT_EQ(index.GetParam(16), nullptr);
}

TEST(IndicatorModel, RefLinesIgnoreRepeatsAndStopAtSixteen) {
  CZtIndex index;
  EXPECT_TRUE(index.AddRefLine(20, 0));
  // A repeat is recognised by its value alone: the second argument differs here, yet the call
  // reports success and the count stays 1.
  EXPECT_TRUE(index.AddRefLine(20, 1));
  EXPECT_EQ(index.refLineCount, 1);
  // The values start at 1 and stop below 20, so none repeats the line already stored and each one
  // takes a new slot.
  for (int i = 1; i < kMaxRefLines; ++i) EXPECT_TRUE(index.AddRefLine(i, 0));
  EXPECT_FALSE(index.AddRefLine(99, 0));
}

TEST(IndicatorModel, ClearKeepsTheErrorAndAssignCopiesTheDefinition) {
  CZtIndex index;
  EXPECT_FALSE(index.Compile("A:C+;"));
  EXPECT_STREQ(index.FormulaText(), "");
  char message[64];
  int position = 0;
  int length = 0;
  index.GetError(message, &position, &length);
  EXPECT_STREQ(message, "表达式意外结束。");
  // The position is a zero-based offset into the source: A, the colon, C and + take 0 to 3, so the
  // error points at the semicolon at 4.
  EXPECT_EQ(position, 4);

  CZtIndex source;
  std::strcpy(source.name, "KDJ");
  source.flags = 2;
  ASSERT_TRUE(source.AddParam(Param("N")));
  ASSERT_TRUE(source.Compile("REFLINE:50;K:C*N;"));
  source.flags = 2;
  // The target still carries the error of its failed compile, so this also shows that a successful
  // assignment clears it. REFLINE yields a reference line and no variable, hence one of each.
  index.AssignAndCompile(source);
  EXPECT_STREQ(index.ErrorMessage(), "");
  EXPECT_STREQ(index.name, "KDJ");
  EXPECT_EQ(index.paramCount, 1);
  EXPECT_EQ(index.VariableCount(), 1);
  EXPECT_EQ(index.refLineCount, 1);
  EXPECT_STREQ(index.FormulaText(), "REFLINE:50;K:C*N;");
}

TEST(IndicatorModel, DeletingTheHeadDeletesTheChain) {
  // A local struct cannot use an automatic variable of the enclosing function, so the counter has
  // to be static.
  static int destroyed;
  destroyed = 0;  // counted afresh on every run of the test
  struct Counted : CZtIndex {
    ~Counted() override { ++destroyed; }
  };
  auto* head = new Counted;
  head->next = new Counted;
  head->next->next = new Counted;
  delete head;
  EXPECT_EQ(destroyed, 3);
}

TEST(IndicatorModel, DefaultColorsCycleThroughEntriesThreeToTen) {
  for (int i = 0; i < kThemeColors; ++i) gColorTable[i] = static_cast<COLORREF>(0x100 + i);
  CZtIndex index;
  ASSERT_TRUE(index.Compile("A:C;B:C,COLORRED;X:=C;D:C,COLORSTICK;E:C;F:C,CROSSDOT;G:C;"));
  // A takes entry 9, E takes 10, F wraps round to 3 and G takes 4, so the call returns 5 as the
  // next entry to hand out. B keeps its given red, while hidden X and the COLORSTICK output D stay
  // 0 without using up an entry.
  EXPECT_EQ(index.AssignOutputColors(9), 5);
  EXPECT_EQ(index.GetVariable(0)->color, 0x109u);
  EXPECT_EQ(index.GetVariable(1)->color, RGB(255, 0, 0));
  EXPECT_EQ(index.GetVariable(2)->color, 0u);
  EXPECT_EQ(index.GetVariable(3)->color, 0u);
  EXPECT_EQ(index.GetVariable(4)->color, 0x10Au);
  EXPECT_EQ(index.GetVariable(5)->color, 0x103u);
  EXPECT_EQ(index.GetVariable(6)->color, 0x104u);
}

TEST(PaneGeometry, MeasuresFromTheBottomOrBelowTheTitleBand) {
  const RECT pane{10, 100, 200, 300};
  // Mode 0 counts up from the bottom, 300 - 20 = 280. Mode 1 counts down from the top and leaves
  // 17 pixels for the title: 100 + 17 + 20 = 137.
  EXPECT_EQ(PaneY(0, pane, 20), 280);
  EXPECT_EQ(PaneY(1, pane, 20), 137);
}

TEST(FunctionTable, IsSortedAsTheLookupsNeed) {
  ASSERT_EQ(GetFuncCount(), 83);
  for (int i = 1; i < kFunctionCount; ++i) {
    const std::string a = FunctionTable[i - 1].name;
    const std::string b = FunctionTable[i].name;
    std::string la = a, lb = b;
    for (char& c : la) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : lb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The strict comparison also rules out two names that differ in case only. Folding to lower
    // case matters for the order: an underscore sorts before lower-case letters but after
    // upper-case ones.
    EXPECT_LT(la, lb) << a << " before " << b;
  }
  for (int i = 0; i < kFunctionCount; ++i) {
    FUNCDEF row{};
    ASSERT_TRUE(GetFuncDef(static_cast<unsigned>(i), row));
    EXPECT_TRUE(FindFuncDef(row.name, row)) << row.name;
    EXPECT_NE(std::string(row.help), "") << row.name;
    EXPECT_LT(std::strlen(row.help), 259u) << row.name;
  }
  FUNCDEF row{};
  EXPECT_FALSE(GetFuncDef(83, row));
}

TEST(FunctionTable, LookupsFoldCaseAndBoundTheName) {
  FUNCDEF row{};
  ASSERT_TRUE(FindFuncDef("close", row));
  EXPECT_STREQ(row.name, "CLOSE");
  EXPECT_EQ(row.proc, FindFuncProc("C"));
  EXPECT_FALSE(FindFuncDef("", row));
  EXPECT_FALSE(FindFuncDef("ZZZ", row));
  // The length bounds the name, so the X after the third byte is not looked at and SAR is found.
  EXPECT_TRUE(FindFuncDefN("SARX", 3, row));
  EXPECT_STREQ(row.name, "SAR");
  EXPECT_FALSE(FindFuncDefN("ISLASTPERIODXXXX", 16, row));
  EXPECT_TRUE(FindFuncDef("SAR_ZETO", row));
  EXPECT_EQ(row.flags, FUNC_WHOLE_SERIES);
  EXPECT_TRUE(FindFuncDef("ZIG", row));
  EXPECT_EQ(row.flags, FUNC_FUTURE | FUNC_WHOLE_SERIES);
  EXPECT_TRUE(FindFuncDef("MAX", row));
  EXPECT_EQ(row.maxArgs, 16);
  EXPECT_STREQ(row.help, "求最大值。\n用法：MAX(A,B...)\n参数：均为变量或常数。\n说明：返回所有参数中的最大值。参数可以有2至16个。");
  EXPECT_EQ(FindFuncProcN("T0TOTIME", 8), FindFuncProc("t0totime"));
}

TEST(FunctionTable, KeywordRowsDocumentTheLanguage) {
  int drawing = 0;
  int operators = 0;
  for (const FUNCDEF& row : gKeywordHelp) {
    EXPECT_EQ(row.proc, nullptr);
    EXPECT_LT(std::strlen(row.help), 259u) << row.name;
    drawing += row.category == kCategoryDrawing;
    operators += row.category == kCategoryOperator;
  }
  EXPECT_EQ(drawing, 22);
  EXPECT_EQ(operators, 15);
  EXPECT_STREQ(gKeywordHelp[kKeywordHelpCount - 1].name, "\"\"");
}

}  // namespace
