// What each cell of the K-line chart's bar table shows: header texts, the
// bar's time, prices, volume and amount, and their colour entries.
#pragma once

#include "charts/series/series_instrument.h"
#include "foundation/containers/bardata.h"

struct BarTableCell {
  char text[64] = "";
  int color = 30;      // scheme entry
  int alignment = 2;   // 0 centred, 2 right
};

// Row 0 is the header; row r shows bar r - 1 (oldest first). False when the
// cell shows nothing but its background (no such column or bar).
bool MakeBarTableCell(int col, int row, const BARDATA* bars, int count, int period, const SeriesInstrument& s,
                      BarTableCell& cell);
