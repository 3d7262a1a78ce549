// The boxes the charts show when an indicator cannot get memory: a warning
// from the whole-series functions, an error when the value arrays cannot be
// sized.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/evaluation/call_site.h"
#include "formula/evaluation/tests/formula_fixture.h"
#include "foundation/containers/guarded_heap.h"
#include "techchart/install.h"

namespace {

struct Box {
  std::string text;
  std::string caption;
  UINT type;
};

TEST(CalcErrorBox, WholeSeriesFunctionsWarnAndUnsizedArraysAreAnError) {
  InstallTechCharts();
  std::vector<Box> boxes;
  platform::SetMessageBoxResponder([&](const char* text, const char* caption, UINT type) {
    boxes.push_back({text, caption, type});
    return IDOK;
  });
  const std::vector<BARDATA> bars = kxtest::WalkBars(50);
  CZtIndex zig;
  ASSERT_TRUE(zig.Compile("Z:ZIG(3,5);"));
  SetCallSiteStates(false);
  kxtest::CalculateAll(zig, bars);
  SetCallSiteStates(true);
  CZtIndex plain;
  ASSERT_TRUE(plain.Compile("A:C;"));
  SetHeapFailAfter(0);
  kxtest::CalculateAll(plain, bars);
  SetHeapFailAfter(-1);
  platform::SetMessageBoxResponder({});

  ASSERT_EQ(boxes.size(), 2u);
  for (const Box& box : boxes) {
    EXPECT_EQ(box.text, "内存不足，无法计算指标。  ");
    EXPECT_EQ(box.caption, "错误");
    EXPECT_TRUE(box.type & MB_TOPMOST);
  }
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(boxes[1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

}  // namespace
