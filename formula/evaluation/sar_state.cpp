/*
 * Computes stop-and-reverse values as a small state machine over the bars. SarArgsFrom turns the
 * raw parameters into a look-back length and two fractions, and SarState::At either seeds a
 * direction from the window or goes on from the state the previous bar left. A turn (1 or -1)
 * becomes, at the next step, a running trend (2 or -2) or the opposite turn.
 */
#include "formula/evaluation/sar_state.h"

#include "formula/language/function_args.h"

bool SarArgsFrom(double n, double s, double m, SarArgs& args) {
  // Written as a negation so that a NaN n is refused too.
  if (!(n > 0)) return false;
  args.k = TruncateToInt(n);
  args.s = s / 100;
  args.m = m / 100;
  return args.k != 0;
}

double SarState::At(bool zeto, const SarArgs& args, const BARDATA* bars, DWORD divisor, DWORD i, bool fromState) {
  const double d = divisor ? divisor : 1;
  auto price = [d](DWORD field) { return static_cast<double>(field) / d; };
  const DWORD k = static_cast<DWORD>(args.k);
  // With k = 4 and i = 10 the window is bars 6 to 9 and the extreme point is sought from bar 7; at
  // i = 0 the three indices are 0.
  const DWORD a = k < i ? i - k : 0;
  const DWORD e = i > 0 ? i - 1 : 0;
  const DWORD epFrom = a + 1 < i ? a + 1 : i;
  const double af0 = args.s < args.m ? args.s : args.m;
  // With s = 0.02 and m = 0.2, a factor of 0.19 goes to 0.2, not 0.21.
  auto raised = [&](double af) {
    const double up = af + args.s;
    return up < args.m ? up : args.m;
  };
  if (!fromState) {
    lookHigh_.Reset();
    lookLow_.Reset();
    epHigh_.Reset();
    epLow_.Reset();
    state_ = bars[e].close < bars[a].open ? -1 : 1;
  }
  const BARDATA& bar = bars[i];

  // This form moves sar_ towards the window's high instead of ep_.
  if (zeto) {
    const double hh = price(lookHigh_.Query(bars, a, e));
    const bool start = !fromState || state_ == 1 || state_ == -1;
    if (start && state_ == -1) {
      sar_ = hh;
      af_ = af0;
      state_ = price(bar.close) <= sar_ ? -2 : 1;
    } else if (start) {
      const double ll = price(lookLow_.Query(bars, a, e));
      sar_ = ll + (hh - ll) * af0;
      af_ = af0;
      state_ = sar_ <= price(bar.close) ? 2 : -1;
    } else if (state_ == 2) {
      if (bars[i - 1].high < bar.high) af_ = raised(af_);
      sar_ = sar_ + (hh - sar_) * af_;
      state_ = sar_ <= price(bar.close) ? 2 : -1;
    } else {
      if (bar.low < bars[i - 1].low) af_ = raised(af_);
      sar_ = sar_ + (hh - sar_) * af_;
      state_ = price(bar.close) <= sar_ ? -2 : 1;
    }
    return sar_;
  }

  if (state_ == -1) {
    sar_ = price(lookHigh_.Query(bars, a, e));
    if (price(bar.high) <= sar_) {
      state_ = -2;
      af_ = af0;
      ep_ = price(epLow_.Query(bars, epFrom, i));
    } else {
      state_ = 1;
    }
  } else if (state_ == 1) {
    sar_ = price(lookLow_.Query(bars, a, e));
    if (sar_ <= price(bar.low)) {
      state_ = 2;
      af_ = af0;
      ep_ = price(epHigh_.Query(bars, epFrom, i));
    } else {
      state_ = -1;
    }
  } else if (state_ == 2) {
    sar_ = sar_ + (ep_ - sar_) * af_;
    if (sar_ <= price(bar.low)) {
      // The factor must be raised before ep_ takes in bar i, since afterwards bar.high could no
      // longer exceed it.
      if (price(bar.high) > ep_) af_ = raised(af_);
      ep_ = price(epHigh_.Query(bars, epFrom, i));
    } else {
      state_ = -1;
    }
  } else {
    sar_ = sar_ + (ep_ - sar_) * af_;
    if (price(bar.high) <= sar_) {
      if (price(bar.low) < ep_) af_ = raised(af_);
      ep_ = price(epLow_.Query(bars, epFrom, i));
    } else {
      state_ = 1;
    }
  }
  return sar_;
}
