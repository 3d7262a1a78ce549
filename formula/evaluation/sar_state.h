// The stop-and-reverse functions SAR and SAR_ZETO: the state one call site
// carries from bar to bar, and the step that brings it to the next bar.
#pragma once

#include "formula/evaluation/bar_extreme.h"
#include "formula/evaluation/call_site.h"

struct SarArgs {
  int32_t k;  // look-back length, >= 1
  double s;   // step of the acceleration factor (S / 100)
  double m;   // its ceiling (M / 100)
};

// N, S and M at a bar as SarArgs; false when the result is 0 (N <= 0 or k = 0).
bool SarArgsFrom(double n, double s, double m, SarArgs& args);

class SarState : public CallSiteState {
 public:
  // The SAR at bar i: from scratch, or from the state at bar i - 1 when
  // `fromState` is set. Prices are bar fields / divisor.
  double At(bool zeto, const SarArgs& args, const BARDATA* bars, DWORD divisor, DWORD i, bool fromState);

 private:
  // 2 rising, -2 falling, 1 / -1 a turn to rising / falling under way.
  int state_ = 0;
  double ep_ = 0;
  double af_ = 0;
  double sar_ = 0;
  BarExtreme lookHigh_{&BARDATA::high, true};
  BarExtreme lookLow_{&BARDATA::low, false};
  BarExtreme epHigh_{&BARDATA::high, true};
  BarExtreme epLow_{&BARDATA::low, false};
};
