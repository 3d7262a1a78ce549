/*
 * Checks CountDecimals against a table of values: a positive result counts decimals, a negative
 * one trailing zeros, so 1200 gives -2. The count stops at 5 decimals for 1.23456789 and at -8 for
 * 1e12.
 */
#include "foundation/files/count_decimals.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  double value;
  int decimals;
};

TEST(CountDecimals, CountsDecimalsOrTrailingZeros) {
  const Case cases[] = {
      {0, 0},        {1e-8, 0},      {3, 0},         {123, 0},     {1.5, 1},
      {0.1, 1},      {0.25, 2},      {-0.25, 2},     {12.345, 3},  {0.0001, 4},
      {0.00001, 5},  {1.23456789, 5}, {0.29999999999, 1}, {2.9999999999, 0},
      {0.1f, 1},     {1.23f, 2},     {10, -1},       {1200, -2},   {100000000, -8},
      {1e12, -8},    {3575.5, 1},    {102.0000000001, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CountDecimals(c.value), c.decimals) << c.value;
}

}  // namespace
