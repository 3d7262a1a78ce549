/*
 * Results depend on the arguments alone, except for the reload gate, which remembers the last
 * instrument and time in two file-level variables. The date functions receive the date by value
 * and step their own copy until it is a weekday. Guards settle empty plots, empty lists and
 * negative counts before any division or copy could go wrong.
 */
#include "charts/trend/trend_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int ChartPaneCount(DWORD stored) {
  if (stored == 0) return 2;
  if (stored > 4) return 1;
  return stored == 1 ? 1 : 2;
}

float PaneRatio(int panes) { return panes == 1 ? 1.0f : 0.7f; }

float SpacingUp(float spacing) {
  if (spacing >= 5) return spacing;
  if (spacing >= 1) return spacing + 1;
  // Fractions double but stop at 1, where whole steps begin: 0.25, 0.5, 1, 2.
  return std::min(spacing * 2, 1.0f);
}

float SpacingDown(float spacing, bool wholeDayVisible) {
  if (spacing > 1) return spacing - 1;
  if (wholeDayVisible) return spacing;
  return spacing / 2;
}

float SplitRatio(int y, int top, int bottom) {
  if (bottom <= top) return 0.7f;
  const float r = static_cast<float>(y - top) / static_cast<float>(bottom - top);
  return std::clamp(r, 0.1f, 0.9f);
}

namespace {
bool Weekend(PACKTIME d) { return DayOfWeek(d) == 0 || DayOfWeek(d) == 6; }
}  // namespace

PACKTIME PrevWeekday(PACKTIME date) {
  do PrevDay(date);
  while (Weekend(date));
  return date;
}

PACKTIME NextWeekday(PACKTIME date) {
  do NextDay(date);
  while (Weekend(date));
  return date;
}

PACKTIME WeekdayAtOrBefore(PACKTIME date) {
  while (Weekend(date)) PrevDay(date);
  return date;
}

namespace {
DWORD gReloadInstrument = 0xFFFFFFFF;
DWORD gReloadTime = 0;
}  // namespace

bool PassReloadGate(DWORD packedInstrument, DWORD nowMs) {
  // Unsigned subtraction survives a wrap of the counter: from 0xFFFFFF00 to 0x100 is 512 ms. A
  // refused call leaves the time alone, so repeated requests don't prolong the wait.
  if (packedInstrument == gReloadInstrument && nowMs - gReloadTime < kReloadDebounceMs) return false;
  gReloadInstrument = packedInstrument;
  gReloadTime = nowMs;
  return true;
}

void ResetReloadGate() {
  gReloadInstrument = 0xFFFFFFFF;
  gReloadTime = 0;
}

int HistoryCopyCount(int r) { return std::max(0, std::min(r, kDayRecordCapacity)); }

const char* TickReportNature(long long t, long long a, unsigned char side) {
  const bool buy = side == 0;
  if (t == 0) return buy ? "多头换" : "空头换";
  if (t == a) return "双开仓";
  if (t == -a) return "双平仓";
  if (t > 0) return buy ? "多头开" : "空头开";
  return buy ? "空头平" : "多头平";
}

void TickOpenAndClose(double lots, double change, double share, double* opened, double* closed) {
  if (share != 0.5) {
    *opened = (lots + change) * share;
    *closed = (lots - change) * share;
    return;
  }
  *opened = std::floor((lots + change) * share + 0.5);
  *closed = lots - *opened;
}

int WrapIndex(int index, int delta, int count) {
  if (count <= 0) return index;
  // In C++ the remainder keeps the sign, hence the second addition: index 0, delta -1, count 5
  // gives -1, then 4.
  return ((index + delta) % count + count) % count;
}
