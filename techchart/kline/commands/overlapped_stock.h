// COverlappedStock: one node of a K-line chart's overlay list, an instrument
// drawn over the main pane with an indicator of its own and a data agent of
// the chart's period. A list whose head has no indicator is a spread
// analysis against the head's instrument. A node owns its indicator and
// every node after it.
#pragma once

#include "marketdata/instruments/stkptr.h"
#include "platform/win/winapi.h"

class CZtIndex;

struct COverlappedStock {
  COverlappedStock() = default;
  COverlappedStock(const COverlappedStock&) = delete;
  COverlappedStock& operator=(const COverlappedStock&) = delete;
  ~COverlappedStock();

  // Releases the agents of this node and the nodes after it (agent -1).
  void ReleaseAgents(UINT_PTR window);

  STKPTR instrument;
  int agent = -1;
  CZtIndex* index = nullptr;  // owned
  double minimum = 0;
  double maximum = 0;
  // Overlays: relative axis (its own range) or absolute (the main pane's
  // range); every node carries the same value.
  bool relative = true;
  // The spread record (the head without an indicator): 0 ratio, 1 difference,
  // 2 both; and the price it compares: 0 open, 1 high, 2 low, other close.
  int spreadMode = 0;
  DWORD priceField = 0;
  RECT titleRect{};
  COverlappedStock* next = nullptr;  // owned
};
