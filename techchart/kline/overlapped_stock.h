// COverlappedStock: one node of a K-line chart's overlay list, an instrument
// drawn over the main pane with an indicator of its own and a data agent of
// the chart's period. A list whose head has no indicator is a spread
// analysis against the head's instrument.
#pragma once

#include "marketdata/stkptr.h"
#include "platform/win/winapi.h"

class CZtIndex;

struct COverlappedStock {
  STKPTR instrument;
  int agent = -1;
  CZtIndex* index = nullptr;  // owned
  double minimum = 0;
  double maximum = 0;
  // Relative axis (its own range) or absolute (the main pane's range).
  bool relative = true;
  RECT titleRect{};
  COverlappedStock* next = nullptr;  // owned
};
