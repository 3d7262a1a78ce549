// The calculation driver: array sizing, update-only restarts, skipped
// whole-series indicators, chains, memory exhaustion, and update-only
// calculation agreeing with whole-series calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "foundation/containers/guarded_heap.h"
#include "formula/evaluation/formula_clock.h"
#include "formula/evaluation/tests/formula_fixture.h"

namespace {

using kxtest::CalculateAll;
using kxtest::WalkBars;

// CURRENTTIME shows which bars a calculation computed: each calculation
// runs at a different clock second.
int gSecond = 0;
// Hour and minute are 0, so CURRENTTIME, read as HHMMSS, equals gSecond itself. The third field is
// the day of the week and the fourth the day.
void TestClock(SYSTEMTIME* now) { *now = SYSTEMTIME{2026, 1, 4, 1, 0, 0, static_cast<WORD>(gSecond), 0}; }

// Fixture that installs the test clock and, after a test, takes back the process-wide hooks for
// clock, heap failure and error reports. Tests change those hooks freely and rely on TearDown,
// which also runs when an ASSERT leaves the test early.
class CalculateTest : public testing::Test {
 protected:
  void SetUp() override { SetFormulaClock(TestClock); }
  void TearDown() override {
    SetFormulaClock(nullptr);
    SetHeapFailAfter(-1);
    SetCalcErrorReporter(nullptr);
  }
  // Calculates over the first n bars, so a test can let one vector play a growing chart. The
  // second is set before the call because the clock is read during it; a bar of a CURRENTTIME
  // output then tells which call last wrote it.
  static void Calculate(CZtIndex& index, const std::vector<BARDATA>& bars, DWORD n, bool updateOnly, int second) {
    gSecond = second;
    index.Calculate(nullptr, 0, 0, &kxtest::UnitInstrument(), bars.data(), n, false, updateOnly);
  }
};

// After 3000 bars the restart is at bar 2998, so bar 2997 keeps the 1 of the first call while 2998
// to 3000 show 2. The capacity of 4096 is two blocks of 2048, and bar 3001 still fits, which is
// why the array must stay where it is.
TEST_F(CalculateTest, UpdateOnlyRestartsTwoBarsBeforeThePreviousEnd) {
  const std::vector<BARDATA> bars = WalkBars(3001);
  CZtIndex index;
  ASSERT_TRUE(index.Compile("A:CURRENTTIME;"));
  Calculate(index, bars, 3000, false, 1);
  EXPECT_EQ(index.calculatedBars, 3000u);
  EXPECT_EQ(index.GetVariable(0)->ValueCapacity(), 4096u);
  const void* array = index.GetVariable(0)->Values();
  Calculate(index, bars, 3001, true, 2);
  EXPECT_EQ(index.GetVariable(0)->Values(), array);
  EXPECT_EQ(index.GetVariable(0)->GetValue(2997), 1);
  for (DWORD bar : {2998u, 2999u, 3000u}) EXPECT_EQ(index.GetVariable(0)->GetValue(bar), 2) << bar;

  // The restart is two bars before the previous end even on tiny series: 2 - 2 gives bar 0, so
  // everything is computed again, and 3 - 2 gives bar 1, so bar 0 keeps its old value.
  const struct {
    DWORD previous;
    DWORD first;
  } restarts[] = {{2, 0}, {3, 1}};
  for (const auto& r : restarts) {
    CZtIndex small;
    ASSERT_TRUE(small.Compile("A:CURRENTTIME;"));
    Calculate(small, bars, r.previous, false, 1);
    Calculate(small, bars, r.previous + 1, true, 2);
    for (DWORD bar = 0; bar <= r.previous; ++bar) {
      EXPECT_EQ(small.GetVariable(0)->GetValue(bar), bar < r.first ? 1 : 2) << r.previous << " bar " << bar;
    }
  }
}

// The first call fills a block of 2048 exactly, and one more bar forces a second block. The update
// restarts at bar 2046, so bars 0, 1000 and 2045 are right only if the old contents were carried
// into the larger array, while 2046 and 2048 are computed anew. The outputs cover a variable, a
// drawing's values and a drawing's mask, which are stored separately.
TEST_F(CalculateTest, GrowingAcrossABlockCarriesTheEarlierBars) {
  const std::vector<BARDATA> bars = WalkBars(2049);
  CZtIndex index;
  ASSERT_TRUE(index.Compile("A:C;DRAWKLINE(H,O,L,C);STICKLINE(C>O,C,O,4,0);"));
  Calculate(index, bars, 2048, false, 1);
  EXPECT_EQ(index.GetVariable(0)->ValueCapacity(), 2048u);
  Calculate(index, bars, 2049, true, 2);
  EXPECT_EQ(index.GetVariable(0)->ValueCapacity(), 4096u);
  for (DWORD bar : {0u, 1000u, 2045u, 2046u, 2048u}) {
    EXPECT_EQ(index.GetVariable(0)->GetValue(bar), bars[bar].close) << bar;
    // Value array 3 belongs to the fourth argument of DRAWKLINE, the close.
    EXPECT_EQ(index.GetDraw(0)->ValueAt(3, bar), bars[bar].close) << bar;
    EXPECT_EQ(index.GetDraw(1)->MaskBit(bar), bars[bar].close > bars[bar].open) << bar;
  }
}

// Ten bars still take a full block of 2048 records, and the record size follows the style: 32
// bytes for KSTICK, 20 for TOWERSTICK and 8 for a plain line of doubles. Of the drawings, DRAWTEXT
// alone has a condition here and so a mask; DRAWBKBMP has neither a mask nor a first value array.
TEST_F(CalculateTest, ArraysMatchStylesAndKinds) {
  const std::vector<BARDATA> bars = WalkBars(10);
  CZtIndex index;
  ASSERT_TRUE(index.Compile("K:C,KSTICK;T:C,TOWERSTICK;L:C;DRAWKLINE(H,O,L,C);DRAWBKBMP(1,'A.BMP');"
                            "DRAWTEXT(C>O,H,'UP');"));
  CalculateAll(index, bars);
  EXPECT_EQ(MemSize(index.GetVariable(0)->Values()), 2048u * 32);
  EXPECT_EQ(MemSize(index.GetVariable(1)->Values()), 2048u * 20);
  EXPECT_EQ(MemSize(index.GetVariable(2)->Values()), 2048u * 8);
  EXPECT_FALSE(index.GetDraw(0)->Mask());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(index.GetDraw(0)->ValueArray(i));
  EXPECT_FALSE(index.GetDraw(1)->Mask());
  EXPECT_FALSE(index.GetDraw(1)->ValueArray(0));
  const CZtIndexDraw* text = index.GetDraw(2);
  ASSERT_TRUE(text->Mask());
  for (DWORD bar = 0; bar < 10; ++bar) {
    const bool up = bars[bar].close > bars[bar].open;
    EXPECT_EQ(text->MaskBit(bar), up);
    // Where the condition fails the price reads 0 instead of the bar's high.
    EXPECT_EQ(text->ValueAt(0, bar), up ? bars[bar].high : 0);
  }
}

// A condition holds where it is neither 0 nor NaN: LN(O-C) is NaN at bar 0
// (O < C), 0 at bar 1 (O - C = 1), LN 3 at bar 2 and -infinity at bar 3.
TEST_F(CalculateTest, DrawingConditionsHoldWhereNeitherZeroNorNaN) {
  // Closes come first and opens second, so O-C is -2, 1, 3 and 0 at the four bars.
  const std::vector<BARDATA> bars = kxtest::MakeBars({10, 12, 11, 9}, {8, 13, 14, 9});
  const bool holds[] = {false, false, true, true};
  for (const char* drawing : {"DRAWTEXT(LN(O-C),H,'N')", "DRAWICON(LN(O-C),H,1)", "DRAWBMP(LN(O-C),H,'A')",
                              "DRAWNUMBER(LN(O-C),H,C,2)", "FILLRGN(LN(O-C),H,L)", "STICKLINE(LN(O-C),C,O,1,0)",
                              "PARTLINE(LN(O-C),C)"}) {
    CZtIndex index;
    ASSERT_TRUE(index.Compile((std::string(drawing) + ";").c_str())) << drawing;
    CalculateAll(index, bars);
    ASSERT_TRUE(index.GetDraw(0)->Mask()) << drawing;
    for (DWORD bar = 0; bar < bars.size(); ++bar) {
      EXPECT_EQ(index.GetDraw(0)->MaskBit(bar), holds[bar]) << drawing << " bar " << bar;
    }
  }
}

// ZIG makes the head of the chain a whole-series indicator, and the factor 0 keeps its value equal
// to the clock second. The update to 12 bars must leave the head at 10 bars with the values of
// second 1, yet still bring the chained index to 12 bars at second 2.
TEST_F(CalculateTest, WholeSeriesIndicatorsAreSkippedInUpdateOnlyModeButTheChainGoesOn) {
  const std::vector<BARDATA> bars = WalkBars(20);
  auto* first = new CZtIndex;
  CZtIndex chain;
  ASSERT_TRUE(chain.Compile("A:CURRENTTIME+ZIG(3,5)*0;"));
  ASSERT_TRUE(first->Compile("B:CURRENTTIME;"));
  chain.next = first;
  gSecond = 1;
  chain.Calculate(nullptr, 0, 0, &kxtest::UnitInstrument(), bars.data(), 10, true, false);
  gSecond = 2;
  chain.Calculate(nullptr, 0, 0, &kxtest::UnitInstrument(), bars.data(), 12, true, true);
  EXPECT_EQ(chain.calculatedBars, 10u);
  EXPECT_EQ(chain.GetVariable(0)->GetValue(9), 1);
  EXPECT_EQ(first->calculatedBars, 12u);
  EXPECT_EQ(first->GetVariable(0)->GetValue(11), 2);

  // Without an instrument nothing is calculated, the chain included.
  chain.Calculate(nullptr, 0, 0, nullptr, bars.data(), 12, true, false);
  EXPECT_EQ(chain.calculatedBars, 0u);
  EXPECT_EQ(first->calculatedBars, 12u);
}

// Holds the message pointers as they were passed, without copying the text.
std::vector<const char*> gReports;
void RecordReport(const char* message, UINT) { gReports.push_back(message); }

// Three failing calculations in a row, one of them update-only, give a single report. Lifting the
// limit must let the same index recover fully, its second output included, and a failure after
// that success is reported again, which makes two reports in total.
TEST_F(CalculateTest, MemoryExhaustionIsReportedOnceUntilACalculationSucceeds) {
  const std::vector<BARDATA> bars = WalkBars(100);
  CZtIndex index;
  ASSERT_TRUE(index.Compile("A:C;B:O;"));
  gReports.clear();
  SetCalcErrorReporter(RecordReport);
  // Set after Compile, so that the allocations of the calculation fail and not those of the
  // compiler.
  SetHeapFailAfter(0);
  CalculateAll(index, bars);
  CalculateAll(index, bars, true);
  CalculateAll(index, bars);
  EXPECT_EQ(index.calculatedBars, 0u);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_STREQ(gReports[0], "内存不足，无法计算指标。  ");
  SetHeapFailAfter(-1);
  CalculateAll(index, bars);
  EXPECT_EQ(index.calculatedBars, 100u);
  EXPECT_EQ(index.GetVariable(1)->GetValue(99), bars[99].open);
  CZtIndex other;
  ASSERT_TRUE(other.Compile("A:C;"));
  SetHeapFailAfter(0);
  CalculateAll(other, bars);
  EXPECT_EQ(gReports.size(), 2u);
}

// Each tower record builds on the one before it, so an update must pick up from the record just
// before its restart. The series grows from 2 bars to 3, 10, 17 and so on up to 297, then to 300;
// the append to 3 restarts at bar 0 and the one to 10 at bar 1. The result must match a single
// whole-series run.
TEST_F(CalculateTest, TowerContinuesFromTheRecordBeforeTheRestart) {
  const std::vector<BARDATA> bars = WalkBars(300, 3);
  CZtIndex whole;
  CZtIndex updated;
  ASSERT_TRUE(whole.Compile("T:C,TOWERSTICK;"));
  ASSERT_TRUE(updated.Compile("T:C,TOWERSTICK;"));
  CalculateAll(whole, bars);
  Calculate(updated, bars, 2, false, 0);
  for (DWORD n = 3; n <= 300; n += 7) Calculate(updated, bars, n, true, 0);
  Calculate(updated, bars, 300, true, 0);
  const auto* a = static_cast<const TOWERREC*>(whole.GetVariable(0)->Values());
  const auto* b = static_cast<const TOWERREC*>(updated.GetVariable(0)->Values());
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(a[i].state, b[i].state) << i;
    // States 0, 1, 2 and 6 are compared by upTop and the others by downLow, so the field of the
    // other side is not checked.
    const bool up = a[i].state == 1 || a[i].state == 2 || a[i].state == 6 || a[i].state == 0;
    EXPECT_EQ(up ? a[i].upTop : a[i].downLow, up ? b[i].upTop : b[i].downLow) << i;
  }
}

// Random formulas of stateless functions that do not depend on the bar
// count: whole-series values equal whole-series then update-only appends.
std::string RandomExpression(std::mt19937& rng, int depth) {
  static const char* const kLeaves[] = {"C", "O", "H", "L", "V", "AMOUNT", "BARPOS", "TIME", "2", "0.5", "0"};
  static const char* const kOps[] = {"+", "-", "*", "/", ">", "<", ">=", "<=", "=", "<>", " AND ", " OR "};
  std::uniform_int_distribution<int> pick(0, 99);
  // A leaf ends the recursion at depth 0, and above that with a chance of 25 in 100, so formulas
  // differ in size but stay bounded.
  if (depth <= 0 || pick(rng) < 25) return kLeaves[pick(rng) % std::size(kLeaves)];
  // Two separate statements fix the order in which a and b draw random numbers; two calls within
  // one + expression would leave it open. Both are drawn even if the chosen form uses one.
  const std::string a = RandomExpression(rng, depth - 1);
  const std::string b = RandomExpression(rng, depth - 1);
  switch (pick(rng) % 10) {
    case 0: return "REF(" + a + "," + std::to_string(pick(rng) % 5) + ")";
    case 1: return "IF(" + a + "," + b + ",C)";
    case 2: return "CROSS(" + a + "," + b + ")";
    // The window runs from 0 to 5, so it includes the special length 0, which averages from the
    // first bar on.
    case 3: return "MA(" + a + "," + std::to_string(pick(rng) % 6) + ")";
    case 4: return "BARSLAST(" + a + ">" + b + ")";
    case 5: return "MAX(" + a + "," + b + ",O)";
    case 6: return "(-(" + a + "))";
    default: return "(" + a + kOps[pick(rng) % std::size(kOps)] + b + ")";
  }
}

// Sixty formulas from a fixed seed are each calculated twice, once over 120 bars at a stroke and
// once by appends. B reads A and the drawing reads both, so an error in a carried value of A can
// spread. Values must be exactly equal, not merely near.
TEST_F(CalculateTest, UpdateOnlyAppendsAgreeWithWholeSeries) {
  const std::vector<BARDATA> bars = WalkBars(120, 11);
  std::mt19937 rng(2024);
  for (int round = 0; round < 60; ++round) {
    const std::string formula =
        "A:" + RandomExpression(rng, 4) + ";B:A+" + RandomExpression(rng, 3) + ";PARTLINE(A>B,REF(A,1));";
    CZtIndex whole;
    CZtIndex updated;
    ASSERT_TRUE(whole.Compile(formula.c_str())) << formula << " at " << whole.ErrorPosition();
    ASSERT_TRUE(updated.Compile(formula.c_str()));
    CalculateAll(whole, bars);
    Calculate(updated, bars, 40, false, 0);
    // From 41 the length goes to 43, then by steps of 4 from 47 to 119; the call after the loop
    // adds the last bar.
    for (DWORD n = 41; n <= 120; n += 1 + n % 4) Calculate(updated, bars, n, true, 0);
    Calculate(updated, bars, 120, true, 0);
    for (DWORD bar = 0; bar < 120; ++bar) {
      for (int v = 0; v < 2; ++v) {
        ASSERT_EQ(whole.GetVariable(v)->GetValue(bar), updated.GetVariable(v)->GetValue(bar))
            << formula << " output " << v << " bar " << bar;
      }
      ASSERT_EQ(whole.GetDraw(0)->ValueAt(0, bar), updated.GetDraw(0)->ValueAt(0, bar)) << formula;
      ASSERT_EQ(whole.GetDraw(0)->MaskBit(bar), updated.GetDraw(0)->MaskBit(bar)) << formula;
    }
  }
}

}  // namespace

// A formula of a great many terms, in an output, a call's argument or a
// drawing, computes like its short form instead of running out of stack.
TEST_F(CalculateTest, FormulasOfManyThousandTermsCompute) {
  // kTerms is even, so the nested negations cancel and their factor is 1. The sums are kTerms
  // equal terms, which makes them kTerms times the short form, also inside MA because an average
  // scales with its input.
  constexpr int kTerms = 50000;
  std::string sum = "C";
  for (int i = 1; i < kTerms; ++i) sum += "+C";
  std::string negations;
  for (int i = 0; i < kTerms; ++i) negations += "-(";
  negations += "C" + std::string(kTerms, ')');
  const struct {
    std::string formula;
    const char* shortForm;
    double factor;
  } cases[] = {{"A:" + sum + ";", "A:C;", kTerms},
               {"A:MA(" + sum + ",3);", "A:MA(C,3);", kTerms},
               {"A:" + negations + ";", "A:C;", 1},
               {"STICKLINE(1," + sum + ",O,1,0);", "STICKLINE(1,C,O,1,0);", kTerms}};
  const std::vector<BARDATA> bars = WalkBars(300);
  for (const auto& c : cases) {
    CZtIndex index;
    CZtIndex shortIndex;
    ASSERT_TRUE(index.Compile(c.formula.c_str())) << c.shortForm;
    ASSERT_TRUE(shortIndex.Compile(c.shortForm));
    CalculateAll(index, bars);
    CalculateAll(shortIndex, bars);
    // STICKLINE leaves no output variable, so its value is read from the first array of the
    // drawing.
    const auto value = [](const CZtIndex& x, DWORD bar) {
      return x.VariableCount() ? x.GetVariable(0)->GetValue(bar) : x.GetDraw(0)->ValueAt(0, bar);
    };
    for (DWORD i = 0; i < bars.size(); i += 37) {
      const double expected = value(shortIndex, i) * c.factor;
      // The tolerance is relative, since sums of 50000 terms are large and may gather rounding.
      EXPECT_NEAR(value(index, i), expected, 1e-6 * std::fabs(expected)) << c.shortForm << " bar " << i;
    }
  }
}

// An output that reads itself sees 0 at the bars this calculation has not
// reached yet, never what an earlier calculation left there: recalculating
// the same bars gives the same values.
TEST_F(CalculateTest, AnOutputReadingItselfGivesTheSameValuesOnEveryCalculation) {
  // At bar 0 REF(X,1) falls back to bar 0 itself, which still reads 0. X:REF(X,1)+X+2 therefore
  // gives 2, 4, 6 and so on, its plain X adding 0 at the bar being computed.
  const struct {
    const char* formula;
    double bar0, step;  // value at bar i: bar0 + i * step
  } cases[] = {{"X:REF(X,1)+1;", 1, 1}, {"X:X+1;", 1, 0}, {"X:REF(X,1)+X+2;", 2, 2}};
  const std::vector<BARDATA> bars = WalkBars(40);
  for (const auto& c : cases) {
    CZtIndex index;
    ASSERT_TRUE(index.Compile(c.formula));
    // The second pass meets the values of the first, and the update-only pass rewrites just the
    // tail. A stale value would show: X:X+1 would become 2 instead of 1.
    for (const bool updateOnly : {false, false, true, false}) {
      Calculate(index, bars, 40, updateOnly, 0);
      for (DWORD i = 0; i < 40; ++i) {
        ASSERT_EQ(index.GetVariable(0)->GetValue(i), c.bar0 + i * c.step) << c.formula << " bar " << i;
      }
    }
  }
}
