// What the shell asks of the indicator store: whether a name names an
// indicator, and of which chart kind. The store installs its lookup when it
// loads; until then the store is empty.
#pragma once

constexpr int kChartKindSub = 0;
constexpr int kChartKindOverlay = 1;
constexpr int kChartKindMain = 2;

// The chart kind (flags bits 0-1) of the first indicator of that name,
// without regard to case; -1 when there is none.
using IndicatorKindLookup = int (*)(const char* name);
extern IndicatorKindLookup gIndicatorKindLookup;

int IndicatorKindOf(const char* name);
