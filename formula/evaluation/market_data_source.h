// The FormulaDataSource of the running program: instruments from the loaded
// name tables, series from the data agents (gDataAgents), the chart window
// as subscriber.
#pragma once

#include "formula/evaluation/reference_source.h"

class MarketDataSource : public FormulaDataSource {
 public:
  bool FindInstrument(BYTE market, const char* code, ResolvedInstrument& out) override;
  int Acquire(const ResolvedInstrument& instrument, int agentKind, DWORD period, HWND window) override;
  void Release(int agent, HWND window) override;
  const BARDATA* Series(int agent, int& count) override;
};
