/*
 * Computes six indicators with plain loops, as a yardstick for the formulas listed beside them in
 * kIndicators. Each function resizes its output to n values per line and fills the lines in order,
 * later lines reading earlier ones. Prices arrive as unsigned integers and are divided by the
 * divisor to get real values; highs and lows are searched on the integers first. Smoothed lines
 * depend on the bar before, so bars must be handled oldest first.
 */
#include "bench/indicators/loops.h"

#include <cmath>

namespace indicators {

namespace {

// Gives the new value the weight 2 / (n + 1): with n = 12, x = 13 and y = 0 the result is 26 / 13
// = 2.
double Ema(double x, double y, double n) { return (2 * x + (n - 1) * y) / (n + 1); }
// Gives the new value the weight m / n: with n = 3, m = 1, x = 9 and y = 3 the result is (9 + 6) /
// 3 = 5.
double Sma(double x, double y, double n, double m) { return (x * m + (n - m) * y) / n; }

void Macd(const BARDATA* bars, DWORD n, DWORD divisor, Lines& out) {
  // A double divisor keeps the fraction: 123456 / 100 becomes 1234.56, where integer division
  // would drop it.
  const double d = divisor;
  out.assign(3, std::vector<double>(n));
  std::vector<double>& dif = out[0];
  std::vector<double>& dea = out[1];
  std::vector<double>& macd = out[2];
  double fast = 0;
  double slow = 0;
  for (DWORD i = 0; i < n; ++i) {
    const double c = bars[i].close / d;
    // The first close seeds both averages, so the first difference is 0 and there is no start-up
    // climb from zero.
    fast = i == 0 ? c : Ema(c, fast, 12);
    slow = i == 0 ? c : Ema(c, slow, 26);
    dif[i] = fast - slow;
  }
  double signal = 0;
  for (DWORD i = 0; i < n; ++i) {
    signal = i == 0 ? dif[0] : Ema(dif[i], signal, 9);
    dea[i] = signal;
  }
  for (DWORD i = 0; i < n; ++i) macd[i] = (dif[i] - dea[i]) * 2;
}

void Kdj(const BARDATA* bars, DWORD n, DWORD divisor, Lines& out) {
  const double d = divisor;
  out.assign(4, std::vector<double>(n));
  std::vector<double>& rsv = out[0];
  std::vector<double>& k = out[1];
  std::vector<double>& dd = out[2];
  std::vector<double>& j = out[3];
  for (DWORD i = 0; i < n; ++i) {
    // The window is nine bars including the current one, fewer at the start: bar 10 looks at bars
    // 2 to 10.
    const DWORD a = i >= 8 ? i - 8 : 0;
    DWORD lo = bars[a].low;
    DWORD hi = bars[a].high;
    for (DWORD b = a + 1; b <= i; ++b) {
      if (bars[b].low < lo) lo = bars[b].low;
      if (bars[b].high > hi) hi = bars[b].high;
    }
    const double range = hi / d - lo / d;
    // A window with no range would divide by zero, so it counts as 0. A close of 15 between 10 and
    // 20 gives 50.
    rsv[i] = range == 0 ? 0 : (bars[i].close / d - lo / d) / range * 100;
  }
  for (DWORD i = 0; i < n; ++i) k[i] = i == 0 ? rsv[0] : Sma(rsv[i], k[i - 1], 3, 1);
  for (DWORD i = 0; i < n; ++i) dd[i] = i == 0 ? k[0] : Sma(k[i], dd[i - 1], 3, 1);
  for (DWORD i = 0; i < n; ++i) j[i] = 3 * k[i] - 2 * dd[i];
}

void Rsi(const BARDATA* bars, DWORD n, DWORD divisor, Lines& out) {
  const double d = divisor;
  out.assign(2, std::vector<double>(n));
  std::vector<double>& lc = out[0];
  std::vector<double>& rsi = out[1];
  // The first bar is its own predecessor, so its change is 0 and both averages start at 0.
  for (DWORD i = 0; i < n; ++i) lc[i] = bars[i > 0 ? i - 1 : 0].close / d;
  double gain = 0;
  double move = 0;
  for (DWORD i = 0; i < n; ++i) {
    const double change = bars[i].close / d - lc[i];
    const double up = 0 > change ? 0 : change;
    const double size = std::fabs(change);
    gain = i == 0 ? up : Sma(up, gain, 6, 1);
    move = i == 0 ? size : Sma(size, move, 6, 1);
    // Until the first price change the average move is 0, and the result is set to 0 instead of
    // dividing by it. Earlier averages of 1 and 3 followed by a rise of 2 give 7/6 over 17/6,
    // about 41.2.
    rsi[i] = move == 0 ? 0 : gain / move * 100;
  }
}

// Sample standard deviation of the closes of the last 20 bars (fewer at the
// start): the mean summed oldest first, then the deviations d, squared and
// summed oldest first, less (Σd)² / w.
double Deviation(const BARDATA* bars, DWORD i, double d) {
  const DWORD a = i >= 19 ? i - 19 : 0;
  const double w = i - a + 1;
  double sum = 0;
  for (DWORD b = a; b <= i; ++b) sum += bars[b].close / d;
  const double mean = sum / w;
  double squares = 0;
  double drift = 0;
  for (DWORD b = a; b <= i; ++b) {
    const double dev = bars[b].close / d - mean;
    drift += dev;
    squares += dev * dev;
  }
  // In exact arithmetic the deviations add up to 0; this term takes out the error left by a
  // rounded mean. Rounding can still push the result just below 0, which the next line stops
  // before the square root.
  double devsq = squares - drift * drift / w;
  if (devsq < 0) devsq = 0;
  // A single bar has no sample deviation, and w - 1 would be 0.
  const double var = w <= 1 ? 0 : devsq / (w - 1);
  return var > 0 ? std::sqrt(var) : 0;
}

// The mean of the last 20 closes: bars in blocks of 20, the window's sum the
// sum of its part of the earlier block (added from that block's end back)
// and of its part of the current block (added from the block's start on).
void Boll(const BARDATA* bars, DWORD n, DWORD divisor, Lines& out) {
  const double d = divisor;
  out.assign(3, std::vector<double>(n));
  std::vector<double>& mid = out[0];
  std::vector<double>& upper = out[1];
  std::vector<double>& lower = out[2];
  const DWORD k = 20;
  std::vector<double> suffix(k);
  double prefix = 0;
  for (DWORD i = 0; i < n; ++i) {
    const DWORD start = i - i % k;
    prefix = (i == start ? 0 : prefix) + bars[i].close / d;
    // At the start of a block, suffix[p] becomes the sum from position p to the end of the block
    // just finished. The exit test sits at the bottom because b is unsigned: at i = 20 it reaches
    // 0, and one more step would wrap.
    if (i == start && i > 0) {
      double sum = 0;
      for (DWORD b = i - 1;; --b) {
        sum = bars[b].close / d + sum;
        suffix[b % k] = sum;
        if (b == i - k) break;
      }
    }
    const DWORD a = i >= k - 1 ? i - (k - 1) : 0;
    // At bar 25 the window is bars 6 to 25: suffix[6] covers 6 to 19 and prefix covers 20 to 25.
    // On the last bar of a block prefix alone is the whole window.
    const double sum = a < start ? suffix[a % k] + prefix : prefix;
    mid[i] = sum / (i < k ? i + 1 : k);
  }
  for (DWORD i = 0; i < n; ++i) upper[i] = mid[i] + 2 * Deviation(bars, i, d);
  for (DWORD i = 0; i < n; ++i) lower[i] = mid[i] - 2 * Deviation(bars, i, d);
}

// SAR(10,2,20), scanning the look-back window at every bar.
void Sar(const BARDATA* bars, DWORD n, DWORD divisor, Lines& out) {
  const double d = divisor;
  out.assign(1, std::vector<double>(n));
  const DWORD k = 10;
  const double step = 2.0 / 100;
  const double top = 20.0 / 100;
  const double first = step < top ? step : top;
  // 2 and -2 mean a rising or falling run under way. 1 and -1 mean that a run in that direction is
  // to be started from the look-back extreme at the next bar handled.
  int state = 0;
  double ep = 0;
  double af = 0;
  double sar = 0;
  for (DWORD i = 0; i < n; ++i) {
    // The stop looks at the ten bars before the current one, the extreme point at ten bars
    // including it: at bar 15 these are bars 5 to 14 and 6 to 15.
    const DWORD a = k < i ? i - k : 0;
    const DWORD e = i > 0 ? i - 1 : 0;
    const DWORD from = a + 1 < i ? a + 1 : i;
    DWORD lookHigh = bars[a].high;
    DWORD lookLow = bars[a].low;
    for (DWORD b = a; b <= e; ++b) {
      if (bars[b].high > lookHigh) lookHigh = bars[b].high;
      if (bars[b].low < lookLow) lookLow = bars[b].low;
    }
    DWORD epHigh = bars[from].high;
    DWORD epLow = bars[from].low;
    for (DWORD b = from; b <= i; ++b) {
      if (bars[b].high > epHigh) epHigh = bars[b].high;
      if (bars[b].low < epLow) epLow = bars[b].low;
    }
    const double high = bars[i].high / d;
    const double low = bars[i].low / d;
    if (i == 0) state = bars[e].close < bars[a].open ? -1 : 1;
    if (state == -1) {
      sar = lookHigh / d;
      if (high <= sar) {
        state = -2;
        af = first;
        ep = epLow / d;
      } else {
        // The price is already beyond the new stop, so the run does not start and the opposite
        // direction is tried at the next bar.
        state = 1;
      }
    } else if (state == 1) {
      sar = lookLow / d;
      if (sar <= low) {
        state = 2;
        af = first;
        ep = epHigh / d;
      } else {
        state = -1;
      }
    } else if (state == 2) {
      // Moves the stop by the fraction af towards the extreme point of the previous bar: from 10
      // towards 12 at 0.02 gives 10.04.
      sar = sar + (ep - sar) * af;
      if (sar <= low) {
        // Compares with the old extreme, so it must come before ep is replaced. Only a new high
        // speeds the stop up, by 0.02 at a time to at most 0.2.
        if (high > ep) af = af + step < top ? af + step : top;
        ep = epHigh / d;
      } else {
        // The broken stop is still this bar's output; the falling run begins at the next bar.
        state = -1;
      }
    } else {
      sar = sar + (ep - sar) * af;
      if (high <= sar) {
        if (low < ep) af = af + step < top ? af + step : top;
        ep = epLow / d;
      } else {
        state = 1;
      }
    }
    out[0][i] = sar;
  }
}

// ZIG(3,5): turning points of the closes at a 5% reversal, then the line
// through them.
void Zig(const BARDATA* bars, DWORD n, DWORD divisor, Lines& out) {
  const double d = divisor;
  out.assign(1, std::vector<double>(n));
  struct Point {
    DWORD bar;
    DWORD price;
  };
  std::vector<Point> points;
  const double t = 5.0 / 100;
  if (n < 3) {
    for (DWORD j = 0; j < n; ++j) points.push_back({j, bars[j].close});
  } else {
    points.push_back({0, bars[0].close});
    points.push_back({1, bars[1].close});
    DWORD prev = 0;
    DWORD last = 1;
    for (DWORD j = 2; j < n; ++j) {
      const double from = bars[last].close;
      const double to = bars[j].close;
      // The direction of the current leg, from the last two turning points; equal closes count as
      // rising.
      const bool rising = bars[prev].close <= bars[last].close;
      // Measures the move against the leg in doubles, since unsigned subtraction would wrap. In a
      // rising leg a fall from 10000 to 9500 is exactly 5% and already turns.
      if (from != 0 && (rising ? from - to : to - from) / from >= t) {
        points.push_back({j, bars[j].close});
        prev = last;
        last = j;
      } else if (rising ? bars[j].close >= bars[last].close : bars[j].close <= bars[last].close) {
        // The leg goes further, so its end point moves to this bar instead of a new point being
        // added.
        points.back() = {j, bars[j].close};
        last = j;
      } else if (j == n - 1) {
        // The last bar always ends the line, even when its move is too small to count as a turn.
        points.push_back({j, bars[j].close});
      }
    }
  }
  // Bars and points both ascend, so s only moves forward and the whole line takes one pass. Bars
  // at or past the last point are handled before the search, so points[s + 1] exists.
  size_t s = 0;
  for (DWORD i = 0; i < n; ++i) {
    if (i <= points.front().bar) {
      out[0][i] = points.front().price / d;
    } else if (i >= points.back().bar) {
      out[0][i] = points.back().price / d;
    } else {
      while (points[s + 1].bar <= i) ++s;
      const double pa = points[s].price;
      const double pb = points[s + 1].price;
      // A straight line between two points: from 10000 at bar 4 to 11000 at bar 8, bar 5 gets
      // 10250, or 102.5 with a divisor of 100.
      out[0][i] = (pa + static_cast<double>(i - points[s].bar) * (pb - pa) /
                            static_cast<double>(points[s + 1].bar - points[s].bar)) /
                  d;
    }
  }
}

}  // namespace

const Indicator kIndicators[kIndicatorCount] = {
    {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;", Macd},
    {"KDJ", "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;", Kdj},
    {"RSI", "LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;", Rsi},
    {"BOLL", "BOLL:MA(CLOSE,20);UB:BOLL+2*STD(CLOSE,20);LB:BOLL-2*STD(CLOSE,20);", Boll},
    {"SAR", "STOP:SAR(10,2,20),CIRCLEDOT;", Sar},
    {"ZIG", "LINE:ZIG(3,5);", Zig},
};

}  // namespace indicators
