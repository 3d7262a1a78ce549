/*
 * Computes grid steps for chart axes in two independent ways. FitAxisStep divides the span and
 * shifts the result by powers of ten towards a given unit. CalcAxisStep reduces the range to a
 * mantissa from 1 up to 10, picks a multiplier for it and scales back.
 */
#include "foundation/drawing/axis_step.h"

#include <cmath>

namespace {

constexpr float kMinDivisions = 0.1f;
constexpr float kMinSpan = 0.1f;
constexpr float kMaxSpan = 1e15f;
constexpr float kMinUnit = 0.0001f;
constexpr float kLowestRatio = 0.5f;
constexpr float kHighestRatio = 5.0f;

// Mantissa limits and the multiplier each one selects.
struct StepRule {
  double maxMantissa;
  double multiplier;
};
constexpr StepRule kStepRules[] = {{1.4, 0.2}, {2.1, 0.3}, {4.9, 0.5}};
constexpr double kWideMultiplier = 1.0;

// Step thresholds below which a step needs 5, 4, ... 1 decimals.
constexpr double kDecimalThresholds[] = {0.0001, 0.001, 0.01, 0.1, 1.0};
constexpr int kMostDecimals = 5;

}  // namespace

float FitAxisStep(float divisions, float span, float unit) {
  // Written as a negated conjunction so that NaN, which fails every comparison, also returns the
  // unit.
  if (!(divisions >= kMinDivisions && span >= kMinSpan && unit >= kMinUnit && span <= kMaxSpan)) return unit;
  float step = span / divisions;
  for (;;) {
    // With span 100, 5 divisions and unit 1 the step starts at 20; the ratio 20 exceeds 5, so one
    // division by ten gives 2.
    if (step / unit < kLowestRatio) {
      step *= 10.0f;
    } else if (step / unit > kHighestRatio) {
      step *= 0.1f;
    } else {
      return step;
    }
  }
}

void CalcAxisStep(double range, double& step, int& decimals) {
  if (!(range > 0.0) || !std::isfinite(range)) {
    step = 1.0;
    decimals = 0;
    return;
  }
  double scale = 1.0;
  while (range < 1.0) {
    range *= 10.0;
    scale *= 0.1;
  }
  int downSteps = 0;
  while (range >= 10.0) {
    range *= 0.1;
    scale *= 10.0;
    ++downSteps;
  }

  // Range 250 becomes 2.5 with scale 100; 2.5 is within 4.9, so the step is 100 * 0.5 = 50. Range
  // 0.03 becomes 3 with scale 0.01 and gives 0.005.
  double multiplier = kWideMultiplier;
  for (const StepRule& rule : kStepRules) {
    if (range <= rule.maxMantissa) {
      multiplier = rule.multiplier;
      break;
    }
  }
  step = scale * multiplier;

  decimals = 0;
  for (int i = 0; i < kMostDecimals; ++i) {
    // Thresholds ascend, so the first match gives the most decimals: 0.005 is first below 0.01, at
    // i = 2, hence 3.
    if (step < kDecimalThresholds[i]) {
      decimals = kMostDecimals - i;
      break;
    }
  }
  decimals = decimals > downSteps ? decimals - downSteps : 0;
}
