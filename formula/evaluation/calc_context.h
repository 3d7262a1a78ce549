// CALCCTX: what one evaluation of a formula expression sees, and the
// calculation ids that tell one computation pass from the next.
#pragma once

#include <cstdint>

#include "foundation/containers/bardata.h"

class CZtIndex;
struct CZtIndexFunctionParam;

// Copied by value whenever code wants to look at another bar: a copy with
// another `current` reads that bar, everything else unchanged.
struct CALCCTX {
  const BARDATA* bars;
  // Bars that may be read: the end of the range being computed.
  DWORD barCount;
  DWORD current;
  // Prices seen by formulas are the bar's integer field / priceDivisor.
  DWORD priceDivisor;
  CZtIndex* indicator;
  // Identity of the computation pass; functions with caches key on it.
  uint64_t calcId;
  // Set in update-only passes: a function whose call site kept its state at
  // a bar before `resumeBefore` may take it up from there when that state was
  // left by a pass whose id is at least `resumeIdsFrom` (the previous
  // calculation of the same series). 0 elsewhere.
  uint64_t resumeIdsFrom;
  DWORD resumeBefore;
};

// The next computation pass's id: every pass (one output over one range, one
// argument array of a drawing, one evaluation of a cross-instrument
// reference) takes one. Starts at 1; 64 bits, so it never wraps.
uint64_t TakeCalcId();
// The id the next TakeCalcId() will hand out.
uint64_t PeekCalcId();

// A built-in function: the context (read-only) and the first argument of the
// call (null when the call has none). Arguments are evaluated through
// EvaluateArg (function_args.h); a procedure never reads bars at or beyond
// ctx.barCount.
using LibFunction = double (*)(const CALCCTX& ctx, const CZtIndexFunctionParam* first);
