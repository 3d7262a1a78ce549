/*
 * Calculates an indicator, and on request the chain behind it, over a bar series. CalculateOne
 * binds references on full passes only, sizes the arrays of all outputs and drawings, and then
 * computes the outputs before the drawings. An update-only pass starts a little before the
 * previous end, and PassContext passes on which earlier ids may be resumed.
 */
#include "formula/language/indicator.h"
#include "formula/language/messages.h"

namespace {

CalcErrorReporter gCalcErrorReporter = nullptr;

DWORD RoundUpToStep(DWORD bars) {
  const DWORD step = CZtIndex::kArrayStep;
  return bars == 0 ? 0 : (bars + step - 1) / step * step;
}

}  // namespace

void SetCalcErrorReporter(CalcErrorReporter reporter) { gCalcErrorReporter = reporter; }

void ReportCalcError(const char* message, UINT boxType) {
  if (gCalcErrorReporter) gCalcErrorReporter(message, boxType);
}

void CZtIndex::Calculate(HWND window, int agentKind, DWORD period, const STKNAME* series, const BARDATA* bars,
                         DWORD barCount, bool includeChain, bool updateOnly) {
  for (CZtIndex* index = this; index; index = includeChain ? index->next : nullptr) {
    if (!index->CalculateOne(window, agentKind, period, series, bars, barCount, updateOnly)) return;
  }
}

// False when the chain must not go on: no instrument, or no memory.
bool CZtIndex::CalculateOne(HWND window, int agentKind, DWORD period, const STKNAME* series, const BARDATA* bars,
                            DWORD barCount, bool updateOnly) {
  if (updateOnly && (flags & kIndexWholeSeries)) return true;
  if (!updateOnly) {
    for (const auto& output : outputs_) output->BindReferences(window, agentKind, period);
    for (auto it = drawings_.rbegin(); it != drawings_.rend(); ++it) (*it)->BindReferences(window, agentKind, period);
  }
  instrument = series;
  // With kRestartBars or fewer bars calculated, the unsigned subtraction would wrap or give 0, so
  // the pass starts at bar 0.
  const DWORD first = updateOnly && calculatedBars > kRestartBars ? calculatedBars - kRestartBars : 0;
  // The previous calculation's first id must be taken over before calcIdsFrom_ moves on to the
  // first id of this one.
  resumeIdsFrom_ = calcIdsFrom_;
  resumeBefore_ = updateOnly ? first : 0;
  calcIdsFrom_ = PeekCalcId();
  // Stays zero if a return below comes early, so the next update starts from bar 0.
  calculatedBars = 0;
  if (!series) return false;

  const DWORD capacity = RoundUpToStep(barCount);
  bool sized = true;
  for (const auto& output : outputs_) sized = sized && output->SizeValues(barCount, capacity, first);
  for (const auto& drawing : drawings_) sized = sized && drawing->SizeArrays(barCount, capacity, first);
  if (!sized) {
    // Reported once, then silent until sizing succeeds again.
    if (!calcErrorReported_) ReportCalcError(formula_msg::kCalcOutOfMemory, MB_ICONERROR | MB_TOPMOST);
    calcErrorReported_ = true;
    return false;
  }
  calcErrorReported_ = false;
  calculatedBars = barCount;
  if (barCount <= first || !bars) return true;

  const DWORD count = barCount - first;
  // A divisor of zero counts as 1.
  const DWORD divisor = series->priceDivisor ? series->priceDivisor : 1;
  for (const auto& output : outputs_) {
    underWork_ = output.get();
    output->Compute(this, bars, first, count, divisor);
    underWork_ = nullptr;
  }
  for (const auto& drawing : drawings_) drawing->Compute(this, bars, first, count, divisor);
  return true;
}

CALCCTX CZtIndex::PassContext(const BARDATA* bars, DWORD first, DWORD count, DWORD priceDivisor) {
  // The readable range ends at first + count, and the pass starts at first.
  return CALCCTX{bars, first + count, first, priceDivisor, this, TakeCalcId(), resumeIdsFrom_, resumeBefore_};
}
