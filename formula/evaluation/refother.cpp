/*
 * Keeps one operand bound to an agent of the formula data source and reads it by time. The code
 * and field are set first, then Bind resolves the code and acquires the agent, and Evaluate finds
 * the other series' bar for the chart's current time and calls the field there. An agent_ of -1
 * means nothing is held, so Unbind returns at once and Evaluate gives 0.
 */
#include "formula/evaluation/refother.h"

#include <cstring>

CZtIndexRefother::~CZtIndexRefother() { Unbind(); }

void CZtIndexRefother::SetCode(BYTE market, const char* code, int length) {
  market_ = market;
  std::memset(code_, 0, sizeof code_);
  // At most 7 bytes are copied, so the memset leaves a terminating zero: a 9-byte code keeps its
  // first 7.
  if (length > kCodeSize - 1) length = kCodeSize - 1;
  if (length > 0) std::memcpy(code_, code, static_cast<size_t>(length));
}

bool CZtIndexRefother::Bind(HWND window, int agentKind, DWORD period) {
  const int oldAgent = agent_;
  const HWND oldWindow = window_;
  agent_ = -1;
  FormulaDataSource* source = GetFormulaDataSource();
  if (code_[0] == 0) {
    if (oldAgent >= 0 && source) source->Release(oldAgent, oldWindow);
    return false;
  }
  window_ = window;
  resolved_ = source && source->FindInstrument(market_, code_, instrument_);
  if (resolved_) {
    market_ = instrument_.market;
    agent_ = source->Acquire(instrument_, agentKind, period, window);
  } else {
    // An unresolved code still makes Bind return true, but agent_ stays -1 and Evaluate gives 0.
    instrument_ = {kAnyMarket, 0xFFFF, 1};
  }
  if (oldAgent >= 0 && source) source->Release(oldAgent, oldWindow);
  return true;
}

void CZtIndexRefother::Unbind() {
  if (agent_ < 0) return;
  if (FormulaDataSource* source = GetFormulaDataSource()) source->Release(agent_, window_);
  agent_ = -1;
}

double CZtIndexRefother::Evaluate(const CALCCTX& ctx) const {
  if (agent_ < 0 || !field_) return 0;
  FormulaDataSource* source = GetFormulaDataSource();
  if (!source || ctx.current >= ctx.barCount) return 0;
  int count = 0;
  const BARDATA* bars = source->Series(agent_, count);
  const int bar = FindBarAtOrBefore(bars, count, ctx.bars[ctx.current].time);
  if (bar < 0) return 0;
  const CALCCTX other{bars, static_cast<DWORD>(count), static_cast<DWORD>(bar),
                      instrument_.priceDivisor ? instrument_.priceDivisor : 1, ctx.indicator, TakeCalcId(), 0, 0};
  return field_(other, nullptr);
}

bool CZtIndexRefother::IsInstrument(const STKPTR& instrument) const {
  return resolved_ && instrument_.market == instrument.market && instrument_.index == instrument.index;
}

int FindBarAtOrBefore(const BARDATA* bars, int count, PACKTIME time) {
  if (!bars || count <= 0 || bars[0].time > time) return -1;
  // With this case gone the search starts with bars[hi] later than time. For bar times 10, 20, 30
  // and time 25, mid is 1, lo becomes 1 and bar 1 is returned.
  if (bars[count - 1].time <= time) return count - 1;
  // bars[lo].time <= time < bars[hi].time
  int lo = 0;
  int hi = count - 1;
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (bars[mid].time <= time) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}
