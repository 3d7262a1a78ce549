// Expression values bar by bar: operators, the built-in functions and their
// evaluation order, and which leaves are evaluated.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formula/evaluation/calc_context.h"
#include "formula/evaluation/formula_clock.h"
#include "formula/evaluation/reference_source.h"
#include "formula/evaluation/tests/formula_fixture.h"

namespace {

using kxtest::MakeBars;
using kxtest::OutputValues;

// Closes 10, 12, 11, 9, 13, 13; opens 8, 13, 11, 10, 12, 13.
std::vector<BARDATA> SixBars() { return MakeBars({10, 12, 11, 9, 13, 13}, {8, 13, 11, 10, 12, 13}); }

// One expectation: the value a formula's first output has at one bar of SixBars.
struct ValueCase {
  const char* formula;
  int bar;
  double value;
};

class ExpressionValues : public testing::TestWithParam<ValueCase> {};

// The bar index is checked before it is used, so a short result fails the test instead of reading
// past the vector.
TEST_P(ExpressionValues, AtBar) {
  const ValueCase& c = GetParam();
  const std::vector<double> values = OutputValues(c.formula, SixBars());
  ASSERT_LT(static_cast<size_t>(c.bar), values.size());
  EXPECT_NEAR(values[static_cast<size_t>(c.bar)], c.value, 1e-9) << c.formula << " at bar " << c.bar;
}

// Division by zero gives 0, also for 0/0, and operators of one rank group from the left: 2-3-4 is
// -5. C<O=1 at bar 1 compares 12 < 13 first and then 1 = 1. X:=C*2;X+1 expects 24, not 25, because
// the output read is the first one, X itself.
INSTANTIATE_TEST_SUITE_P(
    Operators, ExpressionValues,
    testing::Values(ValueCase{"1/0", 0, 0}, ValueCase{"(C-C)/(C-C)", 2, 0}, ValueCase{"2-3-4", 0, -5},
                    ValueCase{"-2*3", 0, -6}, ValueCase{"1 AND 0 OR 1", 0, 1}, ValueCase{"C>O", 0, 1},
                    ValueCase{"C>O", 1, 0}, ValueCase{"C=C", 3, 1}, ValueCase{"42", 5, 42},
                    ValueCase{"C<>O", 2, 0}, ValueCase{"C+O*2", 0, 26}, ValueCase{"(C+O)*2", 0, 36},
                    ValueCase{"C<O=1", 1, 1}, ValueCase{"()", 0, 0}, ValueCase{"X:=C*2;X+1", 1, 24},
                    ValueCase{"C>=13 OR 1/0", 4, 1}, ValueCase{".5+C", 0, 10.5}));

// BARSTATUS is 1 at the first bar, 2 at the last and 0 between. The weights 1, 2 and 4 in the ISUP
// sum show in one number that exactly one of the three flags is set. DATE counts years from 1900,
// so 2006-01-02 is 1060102, and TIME0 counts seconds: 9:03 is 9*3600 + 3*60 = 32580.
INSTANTIATE_TEST_SUITE_P(
    BarFunctions, ExpressionValues,
    testing::Values(ValueCase{"BARSTATUS", 0, 1}, ValueCase{"BARSTATUS", 3, 0}, ValueCase{"BARSTATUS", 5, 2},
                    ValueCase{"ISLASTBAR", 5, 1}, ValueCase{"ISLASTPERIOD", 4, 0}, ValueCase{"BARPOS", 3, 4},
                    ValueCase{"BARSCOUNT(C)", 0, 6}, ValueCase{"ISUP+ISEQUAL*2+ISDOWN*4", 0, 1},
                    ValueCase{"ISUP+ISEQUAL*2+ISDOWN*4", 2, 2}, ValueCase{"ISUP+ISEQUAL*2+ISDOWN*4", 3, 4},
                    ValueCase{"V", 2, 3}, ValueCase{"AMOUNT", 1, 20}, ValueCase{"H-L", 0, 4},
                    ValueCase{"SETTLE", 4, 13}, ValueCase{"DATE", 0, 1060102}, ValueCase{"TIME", 3, 90300},
                    ValueCase{"TIME0", 3, 32580}, ValueCase{"WEEKDAY", 0, 1},
                    ValueCase{"YEAR*10000+MONTH*100+DAY", 0, 20060102}, ValueCase{"HOUR*100+MINUTE", 4, 904}));

// Signs follow truncation: MOD(-7,3) is -1, INTPART(-2.8) is -2 and FRACPART(-2.8) is -0.8. Red is
// the low byte of a colour and blue the third, hence 255*65536 = 16711680. RANGE includes its
// bounds, and BETWEEN takes them in either order. T0TOTIME(46860) splits 46860 seconds into
// 13:01:00.
INSTANTIATE_TEST_SUITE_P(
    ScalarFunctions, ExpressionValues,
    testing::Values(ValueCase{"MOD(-7,3)", 0, -1}, ValueCase{"MOD(7,0)", 0, 0}, ValueCase{"POW(0,-1)", 0, 0},
                    ValueCase{"POW(0,0)", 0, 1}, ValueCase{"POW(2,10)", 0, 1024}, ValueCase{"SQRT(-4)", 0, 0},
                    ValueCase{"SQRT(16)", 0, 4}, ValueCase{"INTPART(-2.8)", 0, -2},
                    ValueCase{"FRACPART(-2.8)", 0, -0.8}, ValueCase{"FRACPART(2.8)", 0, 0.8},
                    ValueCase{"SGN(-0.0)", 0, 0}, ValueCase{"SGN(-3)", 0, -1}, ValueCase{"ABS(-3)", 0, 3},
                    ValueCase{"REVERSE(3)", 0, -3}, ValueCase{"CEILING(1.2)+FLOOR(-1.2)", 0, 0},
                    ValueCase{"T0TOTIME(46860)", 0, 130100}, ValueCase{"TIMETOT0(130100)", 0, 46860},
                    ValueCase{"COLORRGB(255,0,0)", 0, 255}, ValueCase{"COLORRGB(0,0,255)", 0, 16711680},
                    ValueCase{"COLORRGB(256,0,0)", 0, 0}, ValueCase{"MAX(1,5,3)", 0, 5},
                    ValueCase{"MIN(4,2,8,-1)", 0, -1}, ValueCase{"NOT(0)+NOT(5)", 0, 1},
                    ValueCase{"IF(C>O,1,2)", 1, 2}, ValueCase{"RANGE(5,5,5)", 0, 1}, ValueCase{"RANGE(6,5,5)", 0, 0},
                    ValueCase{"BETWEEN(5,6,4)", 0, 1}, ValueCase{"LOG(100)", 0, 2}, ValueCase{"LN(1)", 0, 0},
                    ValueCase{"EXP(0)+COS(0)+SIN(0)+TAN(0)+ATAN(0)+ASIN(0)+ACOS(1)", 0, 2}));

// REF past the start falls back to bar 0, and a negative distance gives 0. BARSLAST does not count
// the current bar: C>O holds at bars 0 and 4, so it is 4 at bar 4 and 1 at bar 5. BARSSINCE counts
// from the first bar that held. LONGCROSS with 2 fails at bar 4 because C is below O at bar 3 but
// equal at bar 2.
INSTANTIATE_TEST_SUITE_P(
    OtherBars, ExpressionValues,
    testing::Values(ValueCase{"REF(C,5)", 3, 10}, ValueCase{"REF(C,0)", 3, 9}, ValueCase{"REF(C,-1)", 3, 0},
                    ValueCase{"REF(C,1)", 2, 12}, ValueCase{"REF(C,1000000000)", 4, 10},
                    // Below at bar 1, equal at bar 2: a cross; below at bar 3, above at bar 4: a cross.
                    ValueCase{"CROSS(C,O)", 4, 1}, ValueCase{"CROSS(C,O)", 0, 0}, ValueCase{"CROSS(C,O)", 2, 1},
                    // Bar 1 has C < O, bar 2 C = O: not below on the previous bar.
                    ValueCase{"CROSS(C,O)", 3, 0}, ValueCase{"LONGCROSS(C,O,3)", 2, 0},
                    ValueCase{"LONGCROSS(C,O,1)", 4, 1}, ValueCase{"LONGCROSS(C,O,2)", 4, 0},
                    ValueCase{"LONGCROSS(C,O,-1)", 4, 0}, ValueCase{"BARSLAST(C>O)", 4, 4},
                    ValueCase{"BARSLAST(C>O)", 5, 1}, ValueCase{"BARSSINCE(C>O)", 0, 0},
                    ValueCase{"BARSSINCE(C>O)", 5, 5}, ValueCase{"BARSSINCE(C<O)", 1, 0}));

// A window longer than the history uses the bars there are: MA(C,5) at bar 2 is 33/3 = 11. Lengths
// 0 and 0.5 both mean everything so far, 42/4 = 10.5 at bar 3, while a negative length gives 0.
// For the values 1 and 3 the squared deviations add up to 2, so DEVSQ is 2, VAR is 2/1 and VARP is
// 2/2; a window of one bar gives 0.
INSTANTIATE_TEST_SUITE_P(
    Windows, ExpressionValues,
    testing::Values(ValueCase{"MA(C,5)", 0, 10}, ValueCase{"MA(C,5)", 2, 11}, ValueCase{"MA(C,5)", 5, 11.6},
                    ValueCase{"MA(C,0)", 3, 10.5}, ValueCase{"MA(C,0.5)", 3, 10.5}, ValueCase{"LLV(C,0)", 4, 9},
                    ValueCase{"HHV(C,2)", 3, 11}, ValueCase{"SUM(C,-3)", 3, 0}, ValueCase{"COUNT(C>O,10)", 5, 2},
                    ValueCase{"VAR(IF(BARPOS=1,1,3),2)", 1, 2}, ValueCase{"VARP(IF(BARPOS=1,1,3),2)", 1, 1},
                    ValueCase{"DEVSQ(IF(BARPOS=1,1,3),2)", 1, 2}, ValueCase{"AVEDEV(IF(BARPOS=1,1,3),2)", 1, 1},
                    ValueCase{"STD(C,1)+VAR(C,1)+DEVSQ(C,1)+VARP(C,1)", 4, 0}));

// Literals of 1 to 6 decimals, in an expression and on a reference line, are
// the double the C library's conversion gives: the one nearest the text.
TEST(Evaluate, NumberLiteralsAreTheNearestDouble) {
  std::vector<std::string> literals = {".3", "17.", "1.7", "3.86", "0.1"};
  int scale = 1;
  for (int decimals = 1; decimals <= 6; ++decimals) {
    scale *= 10;
    for (const char* whole : {"0", "3", "987"}) {
      for (int fraction = 1; fraction < 1000; fraction += 7) {
        char text[32];
        // The width pads with leading zeros, and the remainder keeps the digits within it:
        // fraction 8 becomes .0008 at four decimals, and 15 becomes .5 at one.
        std::snprintf(text, sizeof text, "%s.%0*d", whole, decimals, fraction % scale);
        literals.push_back(text);
      }
    }
  }
  const std::vector<BARDATA> bar = MakeBars({1});
  std::vector<std::string> wrong;
  for (const std::string& literal : literals) {
    const double nearest = std::strtod(literal.c_str(), nullptr);
    CZtIndex lines;
    ASSERT_TRUE(lines.Compile(("REFLINE:" + literal + ";C;").c_str())) << literal;
    // An exact comparison, since being off by the last bit is the error sought. The expression and
    // the reference line are checked separately.
    if (OutputValues("A:" + literal + ";", bar)[0] != nearest || lines.GetRefLine(0)->value != nearest) {
      wrong.push_back(literal);
    }
  }
  // The message is built only when the expectation fails, so wrong[0] is not read from an empty
  // vector.
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << literals.size() << ", the first " << wrong[0];
}

// A literal equals the price it is written as, whatever the divisor.
TEST(Evaluate, LiteralsMeetPricesAtTheirDivisors) {
  // A price is an integer divided by the divisor, and IEEE division rounds to the nearest double,
  // so 3860/1000 equals the literal 3.86 only if that is the nearest double too. The last case
  // shows the cost of a slip: a 1.7 one step too large makes 30*1.7 exceed 51, and CEILING would
  // give 52.
  const struct {
    DWORD close;
    DWORD divisor;
    const char* formula;
    double value;
  } cases[] = {
      {3860, 1000, "C=3.86", 1}, {3860, 1000, "C>3.86", 0},  {17, 10, "C=1.7", 1},
      {3, 10, "C=0.3", 1},       {15, 100, "C=0.15", 1},      {17, 10000, "C=0.0017", 1},
      {12345, 100, "C=123.45", 1}, {30, 1, "CEILING(C*1.7)", 51},
  };
  for (const auto& c : cases) {
    CZtIndex index;
    ASSERT_TRUE(index.Compile(c.formula)) << c.formula;
    const std::vector<BARDATA> bars = MakeBars({c.close});
    const STKNAME instrument = kxtest::MakeInstrument(c.divisor);
    kxtest::CalculateAll(index, bars, false, &instrument);
    EXPECT_EQ(index.GetVariable(0)->GetValue(0), c.value) << c.formula << " at close " << c.close << "/" << c.divisor;
  }
}

// Names that differ only in the trail byte of a double-byte character are
// two names; ASCII letters still fold.
TEST(Evaluate, NamesDifferingInATrailByteAreDifferentNames) {
  // 癮 is B0 61 and 癆 B0 41 in GBK: their trail bytes are "a" and "A".
  EXPECT_EQ(OutputValues("癮:C;癆:O;癮-癆", SixBars(), 2), (std::vector<double>{2, -1, 0, -1, 1, 0}));
  // The formula's second output is read: 10*2 at bar 0, which requires AB to find ab.
  EXPECT_EQ(OutputValues("ab:C;AB*2", SixBars(), 1)[0], 20);

  CZtIndex index;
  CZtIndexParam param{};
  std::strcpy(param.name, "癮");
  param.current = 5;
  ASSERT_TRUE(index.AddParam(param));
  std::strcpy(param.name, "癆");
  param.current = 7;
  ASSERT_TRUE(index.AddParam(param)) << "a second parameter, not the same name again";
  // The values 5 and 7 give 5*10 + 7 = 57 only if each name finds its own parameter.
  ASSERT_TRUE(index.Compile("癮*10+癆;")) << index.ErrorMessage();
  kxtest::CalculateAll(index, SixBars());
  EXPECT_EQ(index.GetVariable(0)->GetValue(0), 57);

  CZtIndex other;
  std::strcpy(param.name, "癮");
  ASSERT_TRUE(other.AddParam(param));
  EXPECT_TRUE(other.Compile("癆:C;")) << other.ErrorMessage();
  // The parameter does not answer to the other name, and the output defined by the previous
  // Compile is gone.
  EXPECT_FALSE(other.Compile("癆;"));
  EXPECT_STREQ(other.ErrorMessage(), "变量未定义。");
}

TEST(Evaluate, ReferenceToOwnOutputSeesEarlierBarsOfThisPass) {
  // A counter built on the previous bar's own value.
  const std::vector<double> values = OutputValues("N:REF(N,1)+1;", MakeBars({1, 1, 1, 1}));
  // At bar 0 the reference falls back to bar 0, not yet computed and so 0, which starts the count
  // at 1.
  EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4}));
}

// A KSTICK output stores whole bar records instead of numbers. Reading it as a number gives 0, so
// X is 0 + 1, and SetValue must leave the records untouched; a plain write of a double would
// overwrite part of a BARDATA.
TEST(Evaluate, RecordStyleOutputsHoldBarsAndReadAsZero) {
  const std::vector<BARDATA> bars = SixBars();
  CZtIndex index;
  ASSERT_TRUE(index.Compile("K:C,KSTICK;X:K+1;"));
  kxtest::CalculateAll(index, bars);
  const auto* records = static_cast<const BARDATA*>(index.GetVariable(0)->Values());
  EXPECT_EQ(records[4].close, 13u);
  EXPECT_EQ(records[4].time, bars[4].time);
  EXPECT_EQ(index.GetVariable(0)->GetValue(4), 0);
  EXPECT_EQ(index.GetVariable(1)->GetValue(4), 1);
  index.GetVariable(0)->SetValue(4, 99);
  EXPECT_EQ(records[4].close, 13u);
}

// Bar 4 rises from a close of 9 to 13 and has both of its parts filled: the down part lies between
// 9 and 11, the up part between 11 and 13, so they meet at 11.
TEST(Evaluate, TowerRunsThroughItsStates) {
  CZtIndex index;
  ASSERT_TRUE(index.Compile("T:C,TOWERSTICK;"));
  kxtest::CalculateAll(index, MakeBars({10, 12, 11, 9, 13}, {8}));
  const auto* towers = static_cast<const TOWERREC*>(index.GetVariable(0)->Values());
  const int states[] = {1, 1, 2, 3, 6};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(towers[i].state, states[i]) << "bar " << i;
  EXPECT_EQ(towers[4].upTop, 13);
  EXPECT_EQ(towers[4].upBottom, 11);
  EXPECT_EQ(towers[4].downLow, 11);
  EXPECT_EQ(towers[4].downHigh, 9);
}

TEST(Evaluate, CurrentDateAndTimeReadTheInstalledClock) {
  // The fields are year, month, weekday, day, hour, minute, second and millisecond: Thursday 10
  // December 2026, 13:05:09. As a DATE value that is 126*10000 + 1210 = 1261210.
  SetFormulaClock([](SYSTEMTIME* now) { *now = SYSTEMTIME{2026, 12, 4, 10, 13, 5, 9, 0}; });
  EXPECT_EQ(OutputValues("CURRENTDATE", SixBars())[0], 1261210);
  EXPECT_EQ(OutputValues("CURRENTTIME", SixBars())[0], 130509);
  SetFormulaClock(nullptr);
}

TEST(Evaluate, EachPassTakesTheNextCalculationId) {
  CZtIndex index;
  ASSERT_TRUE(index.Compile("A:C;B:O;"));
  const uint64_t before = PeekCalcId();
  kxtest::CalculateAll(index, SixBars());
  // The formula has two outputs and the id advances by two; PeekCalcId reads it without taking
  // one.
  EXPECT_EQ(PeekCalcId(), before + 2);
}

// A source whose one instrument's series is the chart's own bars; every
// evaluation of a bound reference takes one calculation id, so the ids
// count the reference's evaluations.
class CountingSource : public FormulaDataSource {
 public:
  // Keeps a reference, so the vector must outlive the source.
  explicit CountingSource(const std::vector<BARDATA>& bars) : bars_(bars) {}
  bool FindInstrument(BYTE, const char*, ResolvedInstrument& out) override {
    out = {5, 1, 1};
    return true;
  }
  // Agent 0 counts as bound, because only negative agents mean none.
  int Acquire(const ResolvedInstrument&, int, DWORD, HWND) override { return 0; }
  void Release(int, HWND) override {}
  const BARDATA* Series(int, int& count) override {
    count = static_cast<int>(bars_.size());
    return bars_.data();
  }

 private:
  const std::vector<BARDATA>& bars_;
};

// Counts how often a reference is really evaluated. A lone reference is skipped where the other
// operand settles the result, as in AND where C>O fails, which leaves bars 0 and 4. Once wrapped
// as ("X$C"+0) it is evaluated at each of the six bars, even over a zero divisor. RANGE reaches
// its third argument at the four bars where C is at least O.
TEST(Evaluate, OnlySingleTokenOperandsOfDivideAndOrAreSkipped) {
  const std::vector<BARDATA> bars = SixBars();  // C > O at bars 0 and 4
  CountingSource source(bars);
  SetFormulaDataSource(&source);
  const struct {
    const char* formula;
    uint64_t referenceEvaluations;
  } cases[] = {
      {"\"X$C\"", 6},
      {"C>O AND \"X$C\"", 2},
      {"C>O OR \"X$C\"", 4},
      {"\"X$C\"/(C-O)", 4},  // bars 2 and 5 have C = O
      {"(\"X$C\"+0)/(C-C)", 6},
      {"(C-C)/(C-C)", 0},
      {"(C>O) AND (\"X$C\"+0)", 6},
      {"IF(C>O,\"X$C\",0)", 2},
      {"MOD(\"X$C\",C-O)", 4},
      {"RANGE(C,O,\"X$C\")", 4},
      {"REF(\"X$C\",1)+CROSS(\"X$C\",O)", 6 + 5 + 2},
  };
  for (const auto& c : cases) {
    CZtIndex index;
    ASSERT_TRUE(index.Compile(c.formula)) << c.formula;
    const uint64_t before = PeekCalcId();
    kxtest::CalculateAll(index, bars);
    // One id goes to the pass of the single output, and the rest to the reference. In the last
    // case REF takes 6, and CROSS takes 5 for the previous bars of bars 1 to 5 and 2 more at bars
    // 2 and 4, which follow a bar with C < O.
    EXPECT_EQ(PeekCalcId() - before - 1, c.referenceEvaluations) << c.formula;
  }
  // The source is a local object, so the global pointer is cleared before it goes out of scope.
  SetFormulaDataSource(nullptr);
}

}  // namespace
