/*
 * Checks two axis step calculations against tables of inputs: one moves a step by powers of ten to
 * suit a unit, the other picks a round step and the decimals to print it with.
 */
#include "foundation/drawing/axis_step.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
  float divisions, span, unit, step;
};

TEST(FitAxisStep, MovesByPowersOfTenIntoHalfToFiveUnits) {
  const FitCase cases[] = {
      {10, 1000, 1, 1},      // 100, 10, 1
      {10, 1000, 20, 100},   // 100 / 20 = 5 is inside
      {10, 1, 1, 1},         // 0.1 is below half a unit
      {4, 30, 0.01f, 0.0075f}, // 7.5 down to 0.75 units
      {0.05f, 1000, 1, 1},   // too few divisions
      {10, 0.05f, 2, 2},     // span too small
      {10, 2e15f, 3, 3},     // span too large
      {10, 100, 0.00001f, 0.00001f},
  };
  for (const FitCase& c : cases) {
    EXPECT_FLOAT_EQ(FitAxisStep(c.divisions, c.span, c.unit), c.step)
        << c.divisions << " " << c.span << " " << c.unit;
  }
}

struct CalcCase {
  double range, step;
  int decimals;
};

TEST(CalcAxisStep, PicksRoundStepAndDecimals) {
  // Some rows sit on either side of a switch: 1.4 gives 0.2 but 1.5 gives 0.3, and 4.9 gives 0.5
  // but 5.0 gives 1.0.
  const CalcCase cases[] = {
      {3.0, 0.5, 1},   {120, 20, 0},      {0.07, 0.01, 2},   {1.0, 0.2, 1},
      {1.4, 0.2, 1},   {1.5, 0.3, 1},     {2.2, 0.5, 1},     {4.9, 0.5, 1},
      {5.0, 1.0, 0},   {9.99, 1.0, 0},    {0.00012, 0.00002, 5}, {55000, 10000, 0},
      {0.0, 1.0, 0},   {-3.0, 1.0, 0},
  };
  for (const CalcCase& c : cases) {
    // No row expects -1, so a call that leaves an output unset fails, also for a zero or negative
    // range.
    double step = -1;
    int decimals = -1;
    CalcAxisStep(c.range, step, decimals);
    // The tolerance grows with the expected step, so 0.00002 is checked as strictly as 10000.
    EXPECT_NEAR(step, c.step, c.step * 1e-9) << c.range;
    EXPECT_EQ(decimals, c.decimals) << c.range;
  }
}

}  // namespace
