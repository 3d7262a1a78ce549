// Formula text to indicator: statements, attributes, drawings, references,
// and the first error with its message, position and length.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "formula/language/function_table.h"
#include "formula/language/indicator.h"
#include "formula/evaluation/refother.h"

namespace {

// One formula with its expected outcome. Position and length count bytes from the start of the
// formula and are ignored when the message is null.
struct ErrorCase {
  std::string formula;
  const char* message;  // null: compiles
  int position;
  int length;
};

class CompileErrors : public testing::TestWithParam<ErrorCase> {};

// Shared by the suites below, each of which supplies its own list of cases. The exact message,
// position and length are compared, so rewording a message or moving the reported span breaks
// cases here.
TEST_P(CompileErrors, ReportsFirstError) {
  const ErrorCase& c = GetParam();
  CZtIndex index;
  const bool ok = index.Compile(c.formula.c_str());
  if (!c.message) {
    EXPECT_TRUE(ok) << index.ErrorMessage() << " at " << index.ErrorPosition();
    return;
  }
  ASSERT_FALSE(ok);
  EXPECT_STREQ(index.ErrorMessage(), c.message);
  EXPECT_EQ(index.ErrorPosition(), c.position);
  EXPECT_EQ(index.ErrorLength(), c.length);
  // Statements that compiled before the faulty one must be gone as well: "A:C;B:A+;" may not keep
  // A.
  EXPECT_EQ(index.VariableCount(), 0);
  EXPECT_EQ(index.DrawCount(), 0);
}

// Covers statement structure, names and output attributes. Positions show which part is blamed:
// "A:C,PRECIS7;" points at the digit, byte 10, because the value is out of range, while an unknown
// word such as FOO is marked in full. The 16-letter name is one over the limit of 15. An empty
// expression is blamed on the name, hence position 0 in "A: {x} ;".
INSTANTIATE_TEST_SUITE_P(
    Statements, CompileErrors,
    testing::Values(ErrorCase{"MA5:MA(C,5);MA10:MA(C,10);", nullptr, 0, 0}, ErrorCase{"X:=C-O;X;", nullptr, 0, 0},
                    ErrorCase{"A:C,COLORSTICK;", nullptr, 0, 0},
                    ErrorCase{"A:C,COLORSTICK ;", "语法错误。", 14, 1},
                    ErrorCase{"A:C,PRECIS2 ;", nullptr, 0, 0},
                    ErrorCase{"A:C,PRECIS7;", "此处需要十进制整数，取值范围 0 - 6 。", 10, 1},
                    ErrorCase{"A:C,PRECIS2X;", "此处需要十进制整数，取值范围 0 - 6 。", 11, 1},
                    ErrorCase{"A:C,PRECIS12345678901;", "数值太长。此处取值范围为 0 - 6 。", 10, 11},
                    ErrorCase{"A:C,COLORSYSCOLOR64;", "颜色值格式不正确。", 9, 10},
                    ErrorCase{"A:C,COLORSYSCOLOR63;", nullptr, 0, 0},
                    ErrorCase{"A:C,COLOR12345G;", "颜色值格式不正确。", 14, 1},
                    ErrorCase{"A:C,COLOR;", "颜色值格式不正确。", 9, 1},
                    ErrorCase{"A:C,LINETHICK8;", "此处需要十进制整数，取值范围 0 - 7 。", 13, 1},
                    ErrorCase{"A:C,LINETHICK;", "语法错误。此处需要十进制整数，取值范围 0 - 7 。", 13, 1},
                    ErrorCase{"A:C,FOO;", "控制符不可识别或不可在此使用。", 4, 3},
                    ErrorCase{"A:C B:O", "语法错误。", 4, 1},
                    ErrorCase{",C;", "语法错误。", 0, 1},
                    ErrorCase{"REFLINE:20,80;REFLINE:50;", "参考线重复定义。", 14, 7},
                    ErrorCase{"REFLINE:20,X;", "设置参考线时必须使用数值。", 11, 1},
                    ErrorCase{"REFLINE:20 5;", "语法错误，数值格式不正确。", 11, 1},
                    ErrorCase{"ABCDEFGHIJKLMNOP:C;", "变量名太长，名称最长为 15 个字符。", 0, 16},
                    ErrorCase{"A:C;A:O;", "变量名称与已有变量相同，请使用其它名称。", 4, 1},
                    ErrorCase{"A: {x} ;", "变量的表达式不能为空。", 0, 1},
                    ErrorCase{"  {only a comment}  ", "指标公式不能为空。", 0, 0},
                    ErrorCase{"A:C;B:A+;", "表达式意外结束。", 8, 1},
                    ErrorCase{"A:C;B:MA(C,1.2.3);", "语法错误，数值格式不正确。", 14, 1},
                    ErrorCase{")C;", "语法错误。", 0, 1}));

// Covers signs, numbers, calls and operand order. A sign is accepted at the start, after an
// opening parenthesis, a comparison, AND or a comma, but not after "*" or "-". A missing operand
// is reported where it should have stood: "(C*)O" marks the closing parenthesis at byte 3, and
// "C+" the end of the text with length 0. Double-byte characters count as two, so "C>{藍}-{聖}1+"
// ends at byte 13.
INSTANTIATE_TEST_SUITE_P(
    Expressions, CompileErrors,
    testing::Values(ErrorCase{"-C", nullptr, 0, 0}, ErrorCase{"(-C)", nullptr, 0, 0},
                    ErrorCase{"C>-1", nullptr, 0, 0}, ErrorCase{"C<=-1", nullptr, 0, 0},
                    ErrorCase{"C AND -C", nullptr, 0, 0}, ErrorCase{"MA(C,-5)", nullptr, 0, 0},
                    ErrorCase{"C*-1", "语法错误。", 2, 1}, ErrorCase{"C--1", "语法错误。", 2, 1},
                    ErrorCase{"C*.5", "运算符使用有误。", 2, 1}, ErrorCase{".5*C", nullptr, 0, 0},
                    ErrorCase{"C*0.5", nullptr, 0, 0}, ErrorCase{"1.2.3", "语法错误，数值格式不正确。", 3, 1},
                    ErrorCase{std::string(32, '1'), "数值太长。", 0, 32}, ErrorCase{"C+.", "语法错误。", 2, 1},
                    ErrorCase{"()", nullptr, 0, 0}, ErrorCase{"C+", "表达式意外结束。", 2, 0},
                    ErrorCase{"(C", "括号不匹配。", 2, 0}, ErrorCase{"C)", "语法错误。", 1, 1},
                    ErrorCase{"C O", "语法错误。", 2, 1}, ErrorCase{"C*/O", "语法错误。", 2, 1},
                    ErrorCase{"CLOSE(1)", "函数参数过多。", 6, 1}, ErrorCase{"MA(C)", "函数缺少参数。", 0, 2},
                    ErrorCase{"MA(C,)", "语法错误。", 5, 1}, ErrorCase{"MA(C,5", "语法错误。", 6, 0},
                    ErrorCase{"FOO(1)", "不支持此函数。", 0, 3}, ErrorCase{"FOO", "变量未定义。", 0, 3},
                    ErrorCase{"ABCDEFGHIJKLMNOP(1)", "不支持此函数。", 0, 16},
                    ErrorCase{"A:C;A(1);", "由于已定义了同名的变量，此函数不再可用。请更改同名变量的名称。", 4, 1},
                    ErrorCase{"MA:C;X:MA(C,5);", "由于已定义了同名的变量，此函数不再可用。请更改同名变量的名称。", 7, 2},
                    ErrorCase{"C {comment} + O", nullptr, 0, 0}, ErrorCase{"C#O", "错误字符。", 1, 1},
                    ErrorCase{"A:C+\x81", "错误字符。", 4, 1}, ErrorCase{"C+{unclosed", "表达式意外结束。", 11, 0},
                    ErrorCase{"X:X+1;", nullptr, 0, 0}, ErrorCase{"BARSCOUNT+BARSCOUNT(C)", nullptr, 0, 0},
                    // Comments in Chinese whose characters end in the bytes of "{" or "}" (聖 C2 7D, 藍 CB 7B).
                    ErrorCase{"A:C;{聖人}B:O;", nullptr, 0, 0}, ErrorCase{"C>{藍}-1", nullptr, 0, 0},
                    ErrorCase{"C>{藍}-{聖}1+", "表达式意外结束。", 13, 0},
                    ErrorCase{"(C*)O", "表达式意外结束。", 3, 1}, ErrorCase{"(C-{x})(O)", "表达式意外结束。", 6, 1}));

// Covers drawing arguments and their attributes. An empty text is marked with both quotes, length
// 2, and an unclosed one from its opening quote to the end. Attributes depend on the drawing:
// LINETHICK2 is accepted after PARTLINE but refused after FILLRGN. SYSCOLOR3, valid for an output,
// is refused for DRAWTEXT and marked as a nine-character word.
INSTANTIATE_TEST_SUITE_P(
    Drawings, CompileErrors,
    testing::Values(ErrorCase{"DRAWTEXT(C>O,H,'');", "文字不能为空。", 15, 2},
                    ErrorCase{"DRAWBMP(C>O,H,'');", "图片路径不能为空。", 14, 2},
                    ErrorCase{"DRAWTEXT(C>O,H,UP);", "此处应使用字符串。", 15, 1},
                    ErrorCase{"DRAWTEXT(C>O,H,'UP", "表达式意外结束。", 15, 3},
                    ErrorCase{"DRAWICON(C>O,L,3X);", "此处需要十进制整数，取值范围 1 - 14 。", 16, 1},
                    ErrorCase{"DRAWICON(C>O,L,12345678901);", "数值太长。此处取值范围为 1 - 14 。", 15, 11},
                    ErrorCase{"STICKLINE(C>O,C,O,4);", "函数缺少参数。", 19, 1},
                    ErrorCase{"PARTLINE(C>O,C,O);", "语法错误。", 14, 1},
                    ErrorCase{"PARTLINE(C>O,C),COLORRED,LINETHICK2,CROSSDOT;", nullptr, 0, 0},
                    ErrorCase{"FILLRGN(C>O,L,H),LINETHICK2;", "控制符不可识别或不可在此使用。", 17, 10},
                    ErrorCase{"DRAWTEXT(C>O,H,'A'),ALIGN3;", "此处需要十进制整数，取值范围 0 - 2 。", 25, 1},
                    ErrorCase{"DRAWTEXT(C>O,H,'A'),COLORSYSCOLOR3;", "颜色值格式不正确。", 25, 9},
                    ErrorCase{"DRAWTEXT (C>O,H,'A');", nullptr, 0, 0},
                    ErrorCase{"DRAWTEXT(,H,'A');", "语法错误。", 9, 1},
                    ErrorCase{"DRAWTEXT(C>O,H,'A')X;", "语法错误。", 19, 1},
                    ErrorCase{"DRAWKLINE(H,O,L,C);", nullptr, 0, 0},
                    ErrorCase{"DRAWTEXT(C>O,1.2.3,'A');", "语法错误，数值格式不正确。", 16, 1}));

// Covers the quoted reference form, where byte 0 is the opening quote. In "CU0901$MA" the code
// fills bytes 1 to 6 and the dollar sign is byte 7, so the field error starts at 8. A missing code
// or field is blamed on the dollar sign, a missing closing quote on the opening one.
INSTANTIATE_TEST_SUITE_P(
    References, CompileErrors,
    testing::Values(ErrorCase{"\"CU09012$CLOSE\"", "语法错误，品种代码太长。", 1, 7},
                    ErrorCase{"\"SH600000$CLOSE\"", nullptr, 0, 0},
                    ErrorCase{"\" CU0901 {x} $ CLOSE \"", nullptr, 0, 0},
                    ErrorCase{"\"CU0901$MA\"", "语法错误，数据类型不可引用。", 8, 2},
                    ErrorCase{"\"CU0901$FOO\"", "语法错误，指定的数据类型不存在。", 8, 3},
                    ErrorCase{"\"CU0901CLOSE\"", "语法错误，目前仅支持跨品种数据调用。", 0, 1},
                    ErrorCase{"\"$C\"", "语法错误，请指定需要引用数据的品种代码。", 1, 1},
                    ErrorCase{"\"CU$\"", "语法错误，请指定需要引用的数据类型。", 3, 1},
                    ErrorCase{"C+\"CU$C", "语法错误，无与之匹配的 \" 。", 2, 1},
                    ErrorCase{"MA(\"CU$C\",\"CU$O\")", nullptr, 0, 0},
                    ErrorCase{"A:C;B:MA(C,\"CU$X\");", "语法错误，指定的数据类型不存在。", 15, 1}));

// Postfix text of an expression: operands by name or value, operators by symbol.
std::string Postfix(const CZtIndexExpression& e) {
  // Indexed by operator code, so the order must follow the codes. The first four entries are empty
  // because those codes have no symbol here.
  static const char* const kOps[] = {"", "", "", "", "*", "/", "+", "-", "<", ">", "<=", ">=", "=", "<>", "AND", "OR"};
  std::string text;
  for (int i = 0; i < e.TokenCount(); ++i) {
    const FORMULA_TOKEN& t = e.TokenAt(i);
    char word[40];
    switch (t.kind) {
      case kTokenOperator: std::snprintf(word, sizeof word, "%s", kOps[t.op]); break;
      case kTokenNumber: std::snprintf(word, sizeof word, "%g", t.value); break;
      case kTokenCall: std::snprintf(word, sizeof word, "%s", e.FunctionAt(t.index)->Name()); break;
      case kTokenParameter: std::snprintf(word, sizeof word, "P%d", t.index); break;
      case kTokenOutput: std::snprintf(word, sizeof word, "V%d", t.index); break;
      // Remaining token kinds, references among them, are printed as R with their index.
      default: std::snprintf(word, sizeof word, "R%d", t.index); break;
    }
    // The separator is added only between words, so an expression without tokens yields an empty
    // string, as "()" expects.
    text += (text.empty() ? "" : " ") + std::string(word);
  }
  return text;
}

// A leading minus becomes a subtraction from zero and binds tighter than multiplication: "-C*2"
// gives "0 C - 2 *", that is (0 - C) * 2. A leading plus leaves no token. Equal operators group
// from the left, so "2-3-4" is (2 - 3) - 4. REF(C,1) shows as the single token REF because its
// arguments are not in the outer token list. An output that uses its own name is written V-1.
TEST(CompilePostfix, FollowsPrecedenceAndSigns) {
  const struct {
    const char* formula;
    const char* postfix;
  } cases[] = {
      {"C+O*2", "C O 2 * +"},
      {"(C+O)*2", "C O + 2 *"},
      {"C>O AND C>REF(C,1) OR V>0", "C O > C REF > AND V 0 > OR"},
      {"C=O=H", "C O = H ="},
      {"C<O=H", "C O < H ="},
      {"2-3-4", "2 3 - 4 -"},
      {"-C", "0 C -"},
      {"-C*2", "0 C - 2 *"},
      {"-(-C)", "0 0 C - -"},
      {"C>-1", "C 0 1 - >"},
      {"+C", "C"},
      {".5*C", "0.5 C *"},
      {"()", ""},
      {"X:=C;X*X", "V0 V0 *"},
      {"Y:Y+1", "V-1 1 +"},
  };
  for (const auto& c : cases) {
    CZtIndex index;
    ASSERT_TRUE(index.Compile(c.formula)) << c.formula << ": " << index.ErrorPosition();
    // Takes the last output, since "X:=C;X*X" first defines a helper and the expression of
    // interest follows it.
    const CZtIndexVariable* output = index.GetVariable(index.VariableCount() - 1);
    EXPECT_EQ(Postfix(*output->expression), c.postfix) << c.formula;
  }
}

// The parameter is named in lower case while the formula is upper-cased, so each match here
// depends on a case-insensitive lookup.
TEST(CompileParameters, ParameterNamesShadowFunctionsCaseInsensitively) {
  CZtIndex index;
  CZtIndexParam n{};
  std::strcpy(n.name, "n");
  n.current = 3;
  ASSERT_TRUE(index.AddParam(n));
  EXPECT_FALSE(index.Compile("N(1)"));
  EXPECT_STREQ(index.ErrorMessage(), "由于已定义了同名的参数，此函数不再可用。请更改同名参数的名称。");
  // A failed compile clears the indicator, parameters included.
  ASSERT_TRUE(index.AddParam(n));
  ASSERT_TRUE(index.Compile("C+N"));
  EXPECT_EQ(Postfix(*index.GetVariable(0)->expression), "C P0 +");
  // The successful compile before this kept the parameter, so it need not be added again for the
  // name clash to show.
  EXPECT_FALSE(index.Compile("N:C;"));
  EXPECT_STREQ(index.ErrorMessage(), "变量名称与参数名称重复，请使用其它名称。");
}

// Five outputs result, counting the hidden X and the unnamed one that follows it. MA5 checks that
// attributes add up, while A and B give two colors each to check that the later one replaces the
// earlier.
TEST(CompileStatements, OutputsCarryNamesFlagsAndAttributes) {
  CZtIndex index;
  ASSERT_TRUE(index.Compile("MA5:MA(C,5),COLORRED,LINETHICK2,PRECIS2;X:=C-O;X,STICK;"
                            "A:C,COLORSYSCOLOR3,COLOR00FF00;B:C,COLORRED,COLORSYSCOLOR7;"));
  ASSERT_EQ(index.VariableCount(), 5);
  const CZtIndexVariable* ma5 = index.GetVariable(0);
  EXPECT_STREQ(ma5->name, "MA5");
  EXPECT_EQ(ma5->flags, kVarShown | kVarColorGiven);
  EXPECT_EQ(ma5->color, RGB(255, 0, 0));
  EXPECT_EQ(ma5->lineThick, 2);
  EXPECT_EQ(ma5->precision, 2);
  // The ":=" form leaves out kVarShown, and with no attributes the flags stay 0.
  EXPECT_EQ(index.GetVariable(1)->flags, 0u);
  EXPECT_STREQ(index.GetVariable(2)->name, "");
  EXPECT_EQ(index.GetVariable(2)->flags, kVarShown);
  EXPECT_EQ(index.GetVariable(2)->drawStyle, kStyleStick);
  EXPECT_EQ(index.GetVariable(3)->color, RGB(0, 255, 0));
  // COLOR00FF00 comes after COLORSYSCOLOR3, so the scheme flag must be gone again.
  EXPECT_EQ(index.GetVariable(3)->flags & kVarSchemeColor, 0u);
  // With a scheme color the field holds the entry number 7, not an RGB value.
  EXPECT_EQ(index.GetVariable(4)->color, 7u);
  EXPECT_NE(index.GetVariable(4)->flags & kVarSchemeColor, 0u);
}

// RGB puts red in the low byte, so the hex text 0000FF equals RGB(255, 0, 0). The case 123456 has
// three different bytes and would expose a swapped order. GREEN is full green, the same as LIME.
TEST(CompileStatements, NamedColorsAndHexAreBlueGreenRed) {
  const struct {
    const char* attribute;
    COLORREF color;
  } cases[] = {{"GREEN", RGB(0, 255, 0)}, {"LIME", RGB(0, 255, 0)}, {"BROWN", RGB(132, 0, 0)},
               {"0000FF", RGB(255, 0, 0)}, {"FF0000", RGB(0, 0, 255)}, {"123456", 0x123456}};
  for (const auto& c : cases) {
    CZtIndex index;
    ASSERT_TRUE(index.Compile(("A:C,COLOR" + std::string(c.attribute) + ";").c_str())) << c.attribute;
    EXPECT_EQ(index.GetVariable(0)->color, c.color) << c.attribute;
  }
}

TEST(CompileStatements, RefLinesKeepSignAndDecimals) {
  CZtIndex index;
  ASSERT_TRUE(index.Compile("REFLINE:-0.5,20, 80 ,20,- 3,+;C;"));
  // Six numbers are written but five lines remain, because the second 20 is not added again. That
  // puts 80 at index 2, "- 3" at index 3 and the lone plus sign, read as 0, at index 4.
  ASSERT_EQ(index.refLineCount, 5);
  EXPECT_EQ(index.GetRefLine(0)->value, -0.5);
  EXPECT_EQ(index.GetRefLine(0)->decimals, 1u);
  EXPECT_EQ(index.GetRefLine(2)->value, 80);
  EXPECT_EQ(index.GetRefLine(3)->value, -3);
  EXPECT_EQ(index.GetRefLine(4)->value, 0);
  EXPECT_EQ(index.VariableCount(), 1);
}

// Upper-casing reaches quoted text too, so the drawing stores UP although 'up' was typed.
// FormulaText still returns the original spelling, leading comment included.
TEST(CompileStatements, KeepsTheTextAsTypedAndCompilesItUpperCased) {
  CZtIndex index;
  const char* typed = "{Note} ma5:ma(c,5);drawtext(c>o,h,'up');";
  ASSERT_TRUE(index.Compile(typed));
  EXPECT_STREQ(index.FormulaText(), typed);
  EXPECT_STREQ(index.GetVariable(0)->name, "MA5");
  ASSERT_EQ(index.DrawCount(), 1);
  EXPECT_STREQ(index.GetDraw(0)->text, "UP");
}

// Compiles three formulas on one index. The second must switch the flag off again, and the third
// has no output at all, so there the flag can only come from the drawing.
TEST(CompileStatements, WholeSeriesFlagIsSetFromThisFormulaOnly) {
  CZtIndex index;
  ASSERT_TRUE(index.Compile("A:ZIG(3,5);"));
  EXPECT_NE(index.flags & kIndexWholeSeries, 0u);
  EXPECT_NE(index.GetVariable(0)->flags & kNeedsWholeSeries, 0u);
  ASSERT_TRUE(index.Compile("A:C;"));
  EXPECT_EQ(index.flags & kIndexWholeSeries, 0u);
  ASSERT_TRUE(index.Compile("PARTLINE(BACKSET(C>O,2),C);"));
  EXPECT_NE(index.flags & kIndexWholeSeries, 0u);
}

// The semicolon inside 'UP;DOWN' must not end the statement. The last drawing carries 259
// characters, the longest text accepted here.
TEST(CompileDrawings, BuildsKindsSlotsTextsAndAttributes) {
  CZtIndex index;
  const std::string formula = "DRAWTEXT(C>O,H,'UP;DOWN'),VALIGN0;DRAWICON(C>O,L,20);DRAWKLINE(H,O,L,C);"
                              "PARTLINE(C>O,C),COLORRED,LINETHICK2,CROSSDOT;DRAWTEXT(1,C,'" +
                              std::string(259, 'X') + "');";
  ASSERT_TRUE(index.Compile(formula.c_str())) << index.ErrorPosition();
  ASSERT_EQ(index.DrawCount(), 5);
  const CZtIndexDraw* text = index.GetDraw(0);
  EXPECT_EQ(text->kind, kDrawText);
  EXPECT_STREQ(text->text, "UP;DOWN");
  EXPECT_EQ(text->alignment, 1u);
  EXPECT_EQ(text->color, kNoDrawColor);
  // An icon drawing keeps its number as the raw bytes of a DWORD in the text buffer, so it is
  // copied out rather than read as a string.
  DWORD icon = 0;
  std::memcpy(&icon, index.GetDraw(1)->text, sizeof icon);
  EXPECT_EQ(icon, 20u);
  const CZtIndexDraw* kline = index.GetDraw(2);
  // The candle drawing has no condition; its four values go into the argument slots, and each slot
  // must be filled.
  EXPECT_FALSE(kline->condition);
  for (const auto& arg : kline->args) EXPECT_TRUE(arg);
  const CZtIndexDraw* part = index.GetDraw(3);
  EXPECT_EQ(part->color, RGB(255, 0, 0));
  EXPECT_EQ(part->lineThick, 2);
  EXPECT_EQ(part->pointStyle, kStyleCrossDot);
  EXPECT_EQ(std::strlen(index.GetDraw(4)->text), 259u);

  // One character more than the accepted 259 is refused. The span starts at byte 14, just after
  // the opening quote, and covers the 260 characters without the quotes.
  EXPECT_FALSE(index.Compile(("DRAWTEXT(1,C,'" + std::string(260, 'X') + "');").c_str()));
  EXPECT_STREQ(index.ErrorMessage(), "文字长度不能超过256（128个汉字）。");
  EXPECT_EQ(index.ErrorPosition(), 14);
  EXPECT_EQ(index.ErrorLength(), 260);
}

// The SH and SZ prefixes turn into markets 0 and 1 and are left out of the stored code. A plain
// code such as CU0901 is stored whole with kAnyMarket.
TEST(CompileReferences, ExchangeFormNamesMarketAndDigits) {
  CZtIndex index;
  ASSERT_TRUE(index.Compile("\"SH600000$CLOSE\"+\"SZ000001$C\"+\"CU0901$VOL\""));
  const CZtIndexExpression& e = *index.GetVariable(0)->expression;
  ASSERT_EQ(e.ReferenceCount(), 3);
  EXPECT_EQ(e.ReferenceAt(0)->Market(), 0);
  EXPECT_STREQ(e.ReferenceAt(0)->Code(), "600000");
  EXPECT_EQ(e.ReferenceAt(1)->Market(), 1);
  EXPECT_EQ(e.ReferenceAt(2)->Market(), kAnyMarket);
  EXPECT_STREQ(e.ReferenceAt(2)->Code(), "CU0901");
  EXPECT_EQ(e.ReferenceAt(2)->Agent(), -1);
}

// Passing true turns on the instrument lookup, which ParseReference treats as failed when there is
// no data source. The error covers the six characters of the code without the quote.
TEST(CompileReferences, InstrumentCheckWithoutSourceRefuses) {
  CZtIndex index;
  EXPECT_FALSE(index.Compile("\"CU0901$C\"", true));
  EXPECT_STREQ(index.ErrorMessage(), "错误，指定的品种不存在。");
  EXPECT_EQ(index.ErrorPosition(), 1);
  EXPECT_EQ(index.ErrorLength(), 6);
}

}  // namespace

namespace {

TEST(CompileLimits, DeeplyNestedCallsAreRefusedInsteadOfExhaustingTheStack) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "ABS(";
  deep += "C" + std::string(100000, ')');
  CZtIndex index;
  EXPECT_FALSE(index.Compile(deep.c_str()));
  EXPECT_STREQ(index.ErrorMessage(), "语法错误。");
  // Each "ABS(" is four characters, so 64 levels are read and the error falls at byte 256, where
  // the 65th call begins.
  EXPECT_EQ(index.ErrorPosition(), 64 * 4);
  std::string fine;
  // Sixty levels stay below the limit and must still compile.
  for (int i = 0; i < 60; ++i) fine += "ABS(";
  fine += "C" + std::string(60, ')');
  EXPECT_TRUE(index.Compile(fine.c_str()));
}

}  // namespace
