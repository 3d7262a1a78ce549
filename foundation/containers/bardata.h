// BARDATA: one bar of the bar files and K-line series, in ascending time order.
#pragma once

#include "foundation/files/packtime.h"

struct BARDATA {
  // Intraday bars: the clock minute at which the bar's period ends; day and
  // longer bars: the date with the time bits 0.
  PACKTIME time;
  // Prices in price units.
  DWORD close;
  DWORD open;
  DWORD high;
  DWORD low;
  float volume;
  // Market types 1 and 6: the amount, summed over merged bars; other types a
  // level value (open interest) at the bar's end, carried rather than summed.
  float amount;
  DWORD settlement;
};
static_assert(sizeof(BARDATA) == 32, "BARDATA is a 32-byte file record");
