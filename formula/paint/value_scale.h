// The ticks of a pane's value scale: where CZtIndex::PaintScale puts its
// labels and dotted grid rows.
#pragma once

#include <string>
#include <vector>

#include "formula/language/indicator.h"

struct ScaleTick {
  double value;
  int y;
  std::string label;
  int rowEntry;  // colour-table entry of the grid row
};

// The ticks in drawing order; none when the plot is under 1 pixel, the range
// is empty or not finite, or percent mode has no positive base.
std::vector<ScaleTick> ComputeScaleTicks(const CZtIndex& index, const RECT& pane, double minimum, double maximum,
                                         double percentBase, int percentMode, bool reversed);
