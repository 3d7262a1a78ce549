// The intraday chart's rules that need no window: pane counts, tick spacing
// steps, the split ratio, weekday stepping, the reload debounce, the tick
// report's trade natures and the cache codes a reload may delete.
#pragma once

#include "foundation/files/packtime.h"

// Mode flags of the intraday chart (the record's view flags).
constexpr DWORD kTrendModeReportBit = 0x1;  // never set here; cleared by the switches
constexpr DWORD kTrendModeReport = 0x2;        // tick report shown
constexpr DWORD kTrendModeDistribution = 0x4;  // price-volume distribution shown
constexpr DWORD kTrendModeTicks = 0x8;         // tick chart instead of the minute trend
constexpr DWORD kTrendModeSavedTicks = 0x10;   // saved in tick mode: restored at the first load
constexpr DWORD kTrendSideViews = kTrendModeReport | kTrendModeDistribution;

// Display flags the chart reads.
constexpr DWORD kDisplayGridBottomUp = 0x1;
constexpr DWORD kDisplayPanelLeft = 0x4;
constexpr DWORD kDisplayNotCentred = 0x8;
constexpr DWORD kDisplayEnterCrossHair = 0x200;
constexpr DWORD kDisplayNoTickAverage = 0x400;

constexpr int kMaxShownDays = 10;
constexpr int kDayRecordCapacity = 1441;
constexpr DWORD kReloadDebounceMs = 2000;

// The stored pane count as the chart uses it: 0 gives 2, above 4 gives 1,
// 3 and 4 are clamped to 2.
int ChartPaneCount(DWORD stored);
// The price-area ratio of a pane count: 1.0 for one pane, 0.7 for two.
float PaneRatio(int panes);

// Pixels per tick after Up (at most 5) and after Down; Down keeps the spacing
// at or below 1 when the whole day is visible already.
float SpacingUp(float spacing);
float SpacingDown(float spacing, bool wholeDayVisible);

// The split ratio of a release at y in a plot [top, bottom], within 0.1-0.9.
float SplitRatio(int y, int top, int bottom);

// The weekday before / after the date (Saturdays and Sundays skipped).
PACKTIME PrevWeekday(PACKTIME date);
PACKTIME NextWeekday(PACKTIME date);
// The date stepped back while it falls on a Saturday or Sunday.
PACKTIME WeekdayAtOrBefore(PACKTIME date);

// The program-wide gate of reloads: false when the same instrument was
// reloaded less than 2000 ms ago (the tick counter may wrap); else it records
// the instrument and time and returns true.
bool PassReloadGate(DWORD packedInstrument, DWORD nowMs);
void ResetReloadGate();

// How many file records a history day copies of a load that reported r.
int HistoryCopyCount(int r);

// The tick report's trade nature: t the open-interest change, a the lots,
// both truncated; side the tick's side byte.
const char* TickReportNature(long long t, long long a, unsigned char side);
// The 开仓 and 平仓 lots of a trade of `lots` whose open interest moved by
// `change`. `share` 0.5 counts each side's half, and the two add up to the
// lots whatever the change (a half lot goes to 开仓); another share counts
// (lots ± change) × share as they stand.
void TickOpenAndClose(double lots, double change, double share, double* opened, double* closed);

// The new index of a step through a list of `count` items; `index` itself
// when the list is empty.
int WrapIndex(int index, int delta, int count);
