// The regression band's fit over long windows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "techchart/lines/line.h"

namespace kxtest {
namespace {

TEST(LineRegressionTest, TwoThousandSlotsFitWithoutOverflow) {
  // Closes one pixel apart per slot: the fit is exact, one pixel per slot.
  constexpr int kSlots = 2000;
  std::vector<PACKTIME> times;
  std::vector<BARDATA> bars;
  for (int i = 0; i < kSlots; ++i) {
    times.push_back(static_cast<PACKTIME>(i + 1));
    const DWORD price = static_cast<DWORD>(i + 100);
    bars.push_back(BARDATA{times.back(), price, price, price + 7, price - 5, 0, 0, 0});
  }
  std::unique_ptr<TLine> band(CreateLineTool(13));
  band->context.Bind(0, STKPTR(), times.data(), kSlots, bars.data(), kSlots, 0, kSlots, RECT{0, 0, 2000, 3000}, 0,
                     3000, 1, 0);
  band->anchors[0].x = 0;
  band->anchors[1].x = kSlots - 1;
  band->MakeRegressionZone();
  // Heights 101 .. 2099 over t = 1 .. 1999: A = 100, B = 1.
  EXPECT_EQ(band->derived[4].x, 0);
  EXPECT_EQ(band->derived[4].y, 3000 - 100);
  EXPECT_EQ(band->derived[5].x, kSlots - 1);
  EXPECT_EQ(band->derived[5].y, 3000 - 2099);
  // Highs lie 7 above, lows 5 below every close.
  EXPECT_EQ(band->derived[0].y, 3000 - 107);
  EXPECT_EQ(band->derived[3].y, 3000 - 2094);
  EXPECT_EQ(band->anchors[1].y, band->derived[5].y);
}

}  // namespace
}  // namespace kxtest
