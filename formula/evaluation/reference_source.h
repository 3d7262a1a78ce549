// FormulaDataSource: what cross-instrument references need of the market
// tables and the data agents, behind an interface so that the compiler and
// the evaluator link without them. The program installs the market-backed
// source at engine start-up; without one every reference stays unbound and
// reads 0, and the instrument check finds nothing.
#pragma once

#include "foundation/containers/bardata.h"

// Market number of a plain code until binding has found it.
constexpr BYTE kAnyMarket = 255;

struct ResolvedInstrument {
  BYTE market;
  WORD index;
  DWORD priceDivisor;
};

class FormulaDataSource {
 public:
  virtual ~FormulaDataSource() = default;
  // The one rule of both the instrument check and binding: with market
  // kAnyMarket the code is searched (letter case ignored) in the markets
  // from 2 upward, the first match winning; otherwise in that market only.
  virtual bool FindInstrument(BYTE market, const char* code, ResolvedInstrument& out) = 0;
  // A data agent of the instrument in the period with `window` subscribed,
  // or -1.
  virtual int Acquire(const ResolvedInstrument& instrument, int agentKind, DWORD period, HWND window) = 0;
  virtual void Release(int agent, HWND window) = 0;
  // The agent's bars now; null and 0 when it holds none.
  virtual const BARDATA* Series(int agent, int& count) = 0;
};

// Not owned; null uninstalls.
void SetFormulaDataSource(FormulaDataSource* source);
FormulaDataSource* GetFormulaDataSource();
