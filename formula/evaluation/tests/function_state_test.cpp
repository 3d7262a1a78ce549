// The functions with call-site state: a table of their edge cases, and
// properties on generated series: with and without states, block and
// bar-by-bar evaluation, whole series and update-only appends, windows read
// through REF, a calculation after one that stopped early, values of wildly
// different sizes, and bad lengths on short series.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formula/evaluation/call_site.h"
#include "formula/evaluation/tests/formula_fixture.h"

namespace {

using kxtest::CalculateAll;
using kxtest::MakeBars;
using kxtest::OutputValues;
using kxtest::WalkBars;

// Closes 10, 12, 11, 9, 13, 13; opens 8, 13, 11, 10, 12, 13: C > O at bars
// 0 and 4, C = O at bars 2 and 5.
std::vector<BARDATA> SixBars() { return MakeBars({10, 12, 11, 9, 13, 13}, {8, 13, 11, 10, 12, 13}); }

struct EdgeCase {
  const char* formula;
  std::vector<DWORD> closes;  // empty: SixBars
  std::vector<double> values;
};

class EdgeCases : public testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeCases, Values) {
  const EdgeCase& c = GetParam();
  const std::vector<double> values = OutputValues(c.formula, c.closes.empty() ? SixBars() : MakeBars(c.closes));
  ASSERT_EQ(values.size(), c.values.size()) << c.formula;
  for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.values[i], 1e-9) << c.formula << " bar " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Recursive, EdgeCases,
    testing::Values(EdgeCase{"SMA(C,3,4)", {}, {0, 0, 0, 0, 0, 0}}, EdgeCase{"SMA(C,3,0)", {}, {0, 0, 0, 0, 0, 0}},
                    EdgeCase{"SMA(C,0.5,0.5)", {}, {0, 0, 0, 0, 0, 0}},
                    EdgeCase{"SMA(C,3,3)", {}, {10, 12, 11, 9, 13, 13}},
                    EdgeCase{"SMA(C,2,1)", {}, {10, 11, 11, 10, 11.5, 12.25}},
                    EdgeCase{"EMA(C,1)", {}, {10, 12, 11, 9, 13, 13}},
                    EdgeCase{"EMA(C,0)", {}, {10, 14, 8, 10, 16, 10}},
                    EdgeCase{"EMA(C,0-5)", {}, {10, 14, 8, 10, 16, 10}},
                    EdgeCase{"DMA(C,2)+DMA(C,0)", {}, {20, 20, 20, 20, 20, 20}},
                    EdgeCase{"DMA(C,0.5)", {}, {10, 11, 11, 10, 11.5, 12.25}},
                    // Rising start at bar 0 (C > O): the lowest low of bar 0.
                    EdgeCase{"SAR(10,2,20)", {10}, {9}}));

INSTANTIATE_TEST_SUITE_P(
    WholeSeries, EdgeCases,
    testing::Values(EdgeCase{"ZIG(3,5)", {10, 12}, {10, 12}},
                    EdgeCase{"ZIG(3,100)", {10, 11, 12, 13, 14}, {10, 11, 12, 13, 14}},
                    // The last point's price is 0: no reversal from it.
                    EdgeCase{"ZIG(3,5)", {5, 3, 0, 2, 1}, {5, 2.5, 0, 0.5, 1}},
                    EdgeCase{"BACKSET(C>O,3)", {}, {1, 0, 1, 1, 1, 0}},
                    EdgeCase{"BACKSET(C>O,0-1)", {}, {1, 1, 1, 1, 1, 0}},
                    EdgeCase{"BACKSET(C>O,0)", {}, {0, 0, 0, 0, 0, 0}},
                    EdgeCase{"FILTER(C>=O,1)", {}, {1, 0, 1, 0, 1, 0}},
                    EdgeCase{"FILTER(C>=O,0-1)", {}, {1, 0, 1, 0, 1, 1}},
                    EdgeCase{"FILTER(C>=O,99999999999)", {}, {1, 0, 0, 0, 0, 0}}));

INSTANTIATE_TEST_SUITE_P(
    Windows, EdgeCases,
    testing::Values(EdgeCase{"SUM(C,99999999999)", {}, {10, 22, 33, 42, 55, 68}},
                    EdgeCase{"MA(C,LN(0-1))", {}, {10, 11, 11, 10.5, 11, 11.333333333333334}},
                    EdgeCase{"LLV(C,0-1)+VAR(C,0-1)+SUM(C,0-3)", {}, {0, 0, 0, 0, 0, 0}},
                    EdgeCase{"HHV(C,3)", {}, {10, 12, 12, 12, 13, 13}},
                    EdgeCase{"LLV(C,40)", {}, {10, 10, 10, 9, 9, 9}},
                    EdgeCase{"COUNT(C>=O,3)", {}, {1, 1, 2, 1, 2, 2}},
                    EdgeCase{"VARP(C,0)", {1, 3}, {0, 1}}, EdgeCase{"DEVSQ(C,0)", {1, 3, 2}, {0, 2, 2}},
                    EdgeCase{"VAR(C,2)*1000+VARP(C,2)*100+DEVSQ(C,2)*10+AVEDEV(C,2)", {1, 3}, {0, 2121}},
                    EdgeCase{"VAR(C,1)+STD(C,1)+DEVSQ(C,1)+VARP(C,1)+STDP(C,1)+AVEDEV(C,1)", {}, {0, 0, 0, 0, 0, 0}},
                    EdgeCase{"MA(C,5)", {10, 20, 60, 10, 50, 100}, {10, 15, 30, 25, 30, 48}},
                    EdgeCase{"MA(C,0.5)-MA(C,0)", {}, {0, 0, 0, 0, 0, 0}},
                    EdgeCase{"BARSLAST(C>=O)", {}, {0, 1, 2, 1, 2, 1}},
                    EdgeCase{"BARSSINCE(C<O)", {}, {0, 0, 1, 2, 3, 4}}));

// Formulas over every stateful function, with lengths fixed per pass.
const char* const kFormulas[] = {
    "MA(C,5)+SUM(V,7)",
    "LLV(L,9)+HHV(H,40)+LLV(C,0)+HHV(C,2000)",
    "COUNT(C>O,10)+MA(C,0)",
    "STD(C,20)+AVEDEV(C,5)+DEVSQ(C,0)+VARP(C,3)+STDP(C,0)+VAR(C,1)",
    "EMA(C,12)-EMA(C,26)",
    "SMA(C,6,1)/SMA(ABS(C-REF(C,1)),6,1)",
    "DMA(C,0.3)+DMA(C,IF(C>O,0.5,2))+EMA(C,BARPOS)",
    "BARSLAST(C>O)+BARSSINCE(C<O)",
    "SUM(C,2000)-MA(REF(C,3),50)",
    "C>O AND LLV(L,5)>0 OR COUNT(C<O,4)",
    "IF(C>O,EMA(C,5),MA(C,9))",
    // Values whose sums round: every path must still give the same bits.
    "SUM(C/7,9)+MA(C/3,13)*COUNT(C/3-INTPART(C/3),4)+VAR(C/11,6)+DEVSQ(C/3,0)+VARP(C/7,0)+AVEDEV(C/9,0)",
};

std::vector<double> Values(const CZtIndex& index, size_t bars) {
  std::vector<double> v;
  for (size_t i = 0; i < bars; ++i) v.push_back(index.GetVariable(0)->GetValue(static_cast<DWORD>(i)));
  return v;
}

std::vector<double> Calculated(const std::string& formula, const std::vector<BARDATA>& bars) {
  CZtIndex index;
  EXPECT_TRUE(index.Compile(formula.c_str())) << formula;
  CalculateAll(index, bars);
  return Values(index, bars.size());
}

// The same formula evaluated bar by bar: it reads its own output (times 0).
std::string BarByBar(const char* formula) { return std::string("A:(") + formula + ")+A*0;"; }
std::string Blocks(const char* formula) { return std::string("A:") + formula + ";"; }

class StateProperties : public testing::Test {
 protected:
  void TearDown() override { SetCallSiteStates(true); }
  const std::vector<BARDATA> bars_ = WalkBars(700, 5);
};

TEST_F(StateProperties, BlocksAndBarByBarAgreeBitForBit) {
  CZtIndex probe;
  ASSERT_TRUE(probe.Compile(BarByBar("C").c_str()));
  const CZtIndexExpression& e = *probe.GetVariable(0)->expression;
  bool readsItself = false;
  for (int i = 0; i < e.TokenCount(); ++i) {
    readsItself = readsItself || (e.TokenAt(i).kind == kTokenOutput && e.TokenAt(i).index == kOutputUnderWork);
  }
  ASSERT_TRUE(readsItself) << "the bar-by-bar form reads its own output";
  for (const char* formula : kFormulas) {
    EXPECT_EQ(Calculated(Blocks(formula), bars_), Calculated(BarByBar(formula), bars_)) << formula;
  }
}

TEST_F(StateProperties, WithoutStatesTheValuesAreTheSameBitForBit) {
  const std::vector<BARDATA> bars = WalkBars(260, 9);
  for (const char* formula : kFormulas) {
    for (const std::string& text : {Blocks(formula), BarByBar(formula)}) {
      const std::vector<double> cached = Calculated(text, bars);
      SetCallSiteStates(false);
      const std::vector<double> fresh = Calculated(text, bars);
      SetCallSiteStates(true);
      EXPECT_EQ(cached, fresh) << text;
    }
  }
}

TEST_F(StateProperties, UpdateOnlyAppendsAgreeWithTheWholeSeriesBitForBit) {
  for (const char* formula : kFormulas) {
    for (const std::string& text : {Blocks(formula), BarByBar(formula)}) {
      CZtIndex updated;
      ASSERT_TRUE(updated.Compile(text.c_str()));
      updated.Calculate(nullptr, 0, 0, &kxtest::UnitInstrument(), bars_.data(), 500, false, false);
      for (DWORD n = 501; n <= 700; n += 1 + n % 5) {
        updated.Calculate(nullptr, 0, 0, &kxtest::UnitInstrument(), bars_.data(), n, false, true);
      }
      updated.Calculate(nullptr, 0, 0, &kxtest::UnitInstrument(), bars_.data(), 700, false, true);
      EXPECT_EQ(Values(updated, bars_.size()), Calculated(text, bars_)) << text;
    }
  }
}

TEST_F(StateProperties, AWindowReadThroughRefEqualsAFreshWindow) {
  const struct {
    const char* throughRef;
    const char* plain;
    DWORD shift;
  } cases[] = {{"REF(MA(C/7,5),3)", "MA(C/7,5)", 3}, {"REF(LLV(L,4),2)", "LLV(L,4)", 2},
               {"REF(STD(C/3,6),1)", "STD(C/3,6)", 1}, {"REF(SUM(C,BARPOS),2)", "SUM(C,BARPOS)", 2}};
  for (const auto& c : cases) {
    for (const std::string& text : {Blocks(c.throughRef), BarByBar(c.throughRef)}) {
      const std::vector<double> shifted = Calculated(text, bars_);
      const std::vector<double> plain = Calculated(Blocks(c.plain), bars_);
      for (DWORD i = 0; i < bars_.size(); ++i) {
        ASSERT_EQ(shifted[i], plain[i > c.shift ? i - c.shift : 0]) << text << " bar " << i;
      }
    }
  }
}

TEST_F(StateProperties, ACalculationAfterOneThatStoppedEarlyStartsClean) {
  const char* formula = "ZIG(3,5)+BACKSET(C>O,2)+FILTER(C>O,3)+EMA(C,5)+MA(C,3)+SAR(10,2,20)+BARSLAST(C>O)";
  CZtIndex index;
  ASSERT_TRUE(index.Compile(Blocks(formula).c_str()));
  const DWORD n = static_cast<DWORD>(bars_.size());
  CALCCTX ctx{bars_.data(), n, 0, 1, &index, TakeCalcId(), 0, 0};
  for (ctx.current = 0; ctx.current < n / 2; ++ctx.current) index.GetVariable(0)->expression->Evaluate(ctx);
  CalculateAll(index, bars_);
  EXPECT_EQ(Values(index, bars_.size()), Calculated(Blocks(formula), bars_));
}

std::vector<const char*> gReports;
void Record(const char* message, UINT) { gReports.push_back(message); }

TEST_F(StateProperties, WholeSeriesFunctionsWithoutMemoryAreZeroAndSayItOnceAtBarZero) {
  SetCalcErrorReporter(Record);
  for (const char* formula : {"Z:ZIG(3,5);", "Z:BACKSET(C>O,2)+FILTER(C>O,1)*0;", "Z:(ZIG(3,5))+Z*0;"}) {
    gReports.clear();
    SetCallSiteStates(false);
    const std::vector<double> values = Calculated(formula, bars_);
    SetCallSiteStates(true);
    EXPECT_EQ(values, std::vector<double>(bars_.size(), 0)) << formula;
    ASSERT_FALSE(gReports.empty()) << formula;
    EXPECT_STREQ(gReports[0], "内存不足，无法计算指标。  ");
    EXPECT_LE(gReports.size(), 2u) << formula;
  }
  SetCalcErrorReporter(nullptr);
}

std::string Shown(const std::vector<double>& v) {
  std::string text;
  char number[32];
  for (double x : v) {
    std::snprintf(number, sizeof number, "%.17g ", x);
    text += number;
  }
  return text;
}

// Equal bar for bar, NaN against NaN, or within `relative` of the expected
// value.
bool Matches(const std::vector<double>& got, const std::vector<double>& want, double relative) {
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i] || (std::isnan(got[i]) && std::isnan(want[i]))) continue;
    if (!(std::fabs(got[i] - want[i]) <= relative * std::fabs(want[i]))) return false;
  }
  return true;
}

// The formula over the bars on every path a calculation takes reads
// `values`: blocks and bar by bar (reading its own output through A>A,
// which is 0 even where A is infinite, as A*0 is not), the whole series,
// update-only appends one bar at a time, and every window computed afresh.
void ExpectOnEveryPath(const char* formula, const std::vector<BARDATA>& bars, const std::vector<double>& values,
                       double relative = 0) {
  const DWORD n = static_cast<DWORD>(bars.size());
  for (const std::string& text : {Blocks(formula), "A:(" + std::string(formula) + ")+(A>A);"}) {
    const std::vector<double> whole = Calculated(text, bars);
    EXPECT_TRUE(Matches(whole, values, relative)) << text << ": " << Shown(whole);
    CZtIndex updated;
    ASSERT_TRUE(updated.Compile(text.c_str()));
    for (DWORD m = 1; m <= n; ++m) {
      updated.Calculate(nullptr, 0, 0, &kxtest::UnitInstrument(), bars.data(), m, false, m > 1);
    }
    EXPECT_TRUE(Matches(Values(updated, n), values, relative)) << text << " update-only: " << Shown(Values(updated, n));
    SetCallSiteStates(false);
    const std::vector<double> fresh = Calculated(text, bars);
    SetCallSiteStates(true);
    EXPECT_TRUE(Matches(fresh, values, relative)) << text << " afresh: " << Shown(fresh);
  }
}

// A window holding a NaN gives NaN, and numbers again once the NaN has left
// it; an infinity leaving does not spoil the sums either. Closes 1 to 8;
// X is NaN (LN(0-1)), +infinity (0-LN(0)) or -infinity (LN(0)) at bars 1
// and 2.
TEST_F(StateProperties, ANaNLeavingARunningWindowLeavesItsSumsBehind) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const struct {
    const char* formula;
    std::vector<double> values;
  } cases[] = {
      {"SUM(IF(BARPOS=2,LN(0-1),C),3)", {1, nan, nan, nan, 12, 15, 18, 21}},
      {"MA(IF(BARPOS=2,LN(0-1),C),3)", {1, nan, nan, nan, 4, 5, 6, 7}},
      {"SUM(IF(BARPOS=2 OR BARPOS=3,LN(0-1),C),3)", {1, nan, nan, nan, nan, 15, 18, 21}},
      {"SUM(IF(BARPOS=2,LN(0),C),2)", {1, -inf, -inf, 7, 9, 11, 13, 15}},
      {"SUM(IF(BARPOS=2,0-LN(0),IF(BARPOS=3,LN(0),C)),3)", {1, inf, nan, nan, -inf, 15, 18, 21}},
      {"MA(IF(BARPOS=3,LN(0-1),C),2)+SUM(IF(BARPOS=2,LN(0-1),C),1)", {2, nan, nan, nan, 9.5, 11.5, 13.5, 15.5}},
  };
  const std::vector<BARDATA> bars = MakeBars({1, 2, 3, 4, 5, 6, 7, 8});
  for (const auto& c : cases) ExpectOnEveryPath(c.formula, bars, c.values);
}

// A value far larger than the rest swamps a window only while it is in it:
// once it has left, the sum, count and mean are those of the small values
// again. Spread is measured from the mean, not from the sum of squares, so
// closes of 100000000 and 100000001 keep their variance of 0.5. X is 1e20
// at bar 3 (BARPOS 4); bars 0..11 unless closes are given.
TEST_F(StateProperties, HugeValuesLeaveNoTraceAndCloseLargeValuesKeepTheirSpread) {
  const double big = 1e20;
  const double e8 = 100000000;
  const struct {
    const char* formula;
    std::vector<DWORD> closes;
    std::vector<double> values;
  } cases[] = {
      {"SUM(IF(BARPOS=4,POW(10,20),1),5)", {}, {1, 2, 3, big, big, big, big, big, 5, 5, 5, 5}},
      {"MA(IF(BARPOS=4,POW(10,20),1),5)", {}, {1, 1, 1, big / 4, big / 5, big / 5, big / 5, big / 5, 1, 1, 1, 1}},
      {"SUM(IF(BARPOS=4,0-POW(10,20),IF(BARPOS=7,3*POW(10,20),C/POW(10,10))),3)", {}, {
           1e-10, 3e-10, 6e-10, -big, -big, -big, 3 * big, 3 * big, 3 * big, 2.7e-9, 3.0e-9, 3.3e-9}},
      {"COUNT(IF(BARPOS=4,POW(10,20),C>5),4)", {}, {0, 0, 0, 1, 1, 2, 3, 3, 4, 4, 4, 4}},
      {"VAR(C,2)", {100000000, 100000001, 100000003}, {0, 0.5, 2}},
      {"STD(C,3)", {100000000, 100000001, 100000002}, {0, std::sqrt(0.5), 1}},
      {"DEVSQ(C,2)", {100000000, 100000001, 100000003}, {0, 0.5, 2}},
      {"VARP(C,0)", {100000000, 100000001, 100000002}, {0, 0.25, 2.0 / 3}},
      {"VAR(C,0)-STDP(C,0)*STDP(C,0)", {100000000, 100000001, 100000002}, {0, 0.25, 1.0 / 3}},
      {"VAR(C*1000,4)", {e8, e8 + 1, e8 + 2, e8 + 3, e8 + 4}, {0, 500000, 1000000, 5e6 / 3, 5e6 / 3}},
  };
  for (const auto& c : cases) {
    std::vector<DWORD> closes = c.closes;
    for (DWORD i = 1; closes.empty() || closes.size() < c.values.size(); ++i) closes.push_back(i);
    ExpectOnEveryPath(c.formula, MakeBars(closes), c.values, 1e-12);
  }
}

// Lowest and highest values, many windows of a block at a time, keep the
// scan's rule bit for bit: of equal values the first in the window wins
// (+0 against -0), and a NaN is passed over unless it opens the window.
TEST_F(StateProperties, ExtremeWindowsKeepTheFirstOfEqualValuesAndPassOverNaNs) {
  const char* const formulas[] = {
      "LLV(IF(BARPOS=20 OR BARPOS=41 OR BARPOS=300,LN(0-1),IF(C>O,0,(0-1)*0)),4)",
      "HHV(IF(BARPOS=20 OR BARPOS=299,LN(0-1),IF(C>O,(0-1)*0,0)),6)",
      "LLV(IF(MOD(BARPOS,7)=0,LN(0-1),L),9)-HHV(H,9)",
  };
  for (const char* formula : formulas) {
    const std::vector<double> blocks = Calculated(Blocks(formula), bars_);
    SetCallSiteStates(false);
    const std::vector<double> scans = Calculated(Blocks(formula), bars_);
    SetCallSiteStates(true);
    ASSERT_EQ(blocks.size(), scans.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
      uint64_t a = 0;
      uint64_t b = 0;
      std::memcpy(&a, &blocks[i], sizeof a);
      std::memcpy(&b, &scans[i], sizeof b);
      ASSERT_EQ(a, b) << formula << " bar " << i << ": " << blocks[i] << " against " << scans[i];
    }
  }
}

TEST(BadLengths, ShortSeriesAndWildLengthsFinishAndAgree) {
  const char* const formulas[] = {
      "SUM(C,BARPOS)+LLV(C,BARPOS*1000)",    "MA(C,IF(MOD(BARPOS,2),3,50))+STD(C,IF(C>O,2,99999999999))",
      "EMA(C,99999999999)+SMA(C,99999999999,1)", "SAR(99999999999,2,20)+SAR_ZETO(5,99999999999,0-1)",
      "ZIG(99999999999,0-5)+ZIG(4,LN(0-1))",  "BACKSET(C>O,99999999999)+FILTER(C>O,LN(0-1))",
      "REF(C,99999999999)+HHV(C,LN(0-1))",     "BARSLAST(C>O)+COUNT(C,99999999999)+AVEDEV(C,0)",
  };
  for (int n : {0, 1, 2, 3, 400}) {
    const std::vector<BARDATA> bars = WalkBars(n, 3);
    for (const char* formula : formulas) {
      CZtIndex blocks;
      CZtIndex single;
      ASSERT_TRUE(blocks.Compile(Blocks(formula).c_str())) << formula;
      ASSERT_TRUE(single.Compile(BarByBar(formula).c_str())) << formula;
      CalculateAll(blocks, bars);
      CalculateAll(single, bars);
      if (n > 0) CalculateAll(blocks, std::vector<BARDATA>(bars.begin(), bars.end() - 1), true);
      if (n > 0) CalculateAll(blocks, bars, true);
      const std::vector<double> a = Values(blocks, bars.size());
      const std::vector<double> b = Values(single, bars.size());
      for (size_t i = 0; i < bars.size(); ++i) {
        EXPECT_TRUE(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))) << formula << " n " << n << " bar " << i;
      }
    }
  }
}

}  // namespace
