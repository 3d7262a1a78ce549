/*
 * Gives shown line, dot and stick outputs without a given colour successive colour-table entries,
 * and returns the entry to go on with.
 */
#include "formula/language/indicator.h"
#include "marketdata/theme.h"

namespace {
constexpr int kFirstLineColor = 3;
constexpr int kLastLineColor = 10;
}  // namespace

int CZtIndex::AssignOutputColors(int start) {
  int entry = start;
  for (const auto& output : outputs_) {
    const BYTE style = output->drawStyle;
    const bool lineStyle = style == kStyleLine || style == kStyleCircleDot || style == kStyleStick ||
                           style == kStylePointDot || style == kStyleCrossDot || style == kStyleSslInternal;
    if (!(output->flags & kVarShown) || !lineStyle || (output->flags & kVarColorGiven)) continue;
    output->color = entry >= 0 && entry < kThemeColors ? gColorTable[entry] : 0;
    ++entry;
    // Starting at 9, three outputs get entries 9, 10 and 3, and 4 is returned.
    if (entry > kLastLineColor) entry = kFirstLineColor;
  }
  return entry;
}
