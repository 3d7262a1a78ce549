// Every window and statistics function (LLV, HHV, SUM, COUNT, MA, AVEDEV,
// DEVSQ, VAR, VARP, STD, STDP) over a series of mixed magnitudes against a
// direct recomputation of each bar's window, in long double.
//
// Input: byte 0 picks the window length N (0 to 63, or 64 to 1164 in steps
// of 20), byte 1 the ways of calculating (bit 0: each output reads itself,
// which evaluates it bar by bar instead of in blocks; bit 1: update-only
// appends of one to three bars after the first half; bit 2: without
// call-site states, every window computed afresh); then five bytes per bar.
// A bar's first byte picks its kind: zero (three kinds in sixteen, so that
// runs of zeros come up), NaN, +infinity, -infinity, or a number: sign, a
// power of ten from 1e-12 to 1e20 and a 16-bit mantissa, with a second
// float of another mantissa about 2^-24 below it, so that X = VOL + AMOUNT
// carries about forty significant bits.
//
// Tolerances, with u = 2^-53 and w the window's length. LLV, HHV and COUNT
// are exact. A sum of w doubles added in any order is within (w - 1)u times
// the sum of their magnitudes of the true sum; SUM may differ from the true
// sum by twice that, 2wu Σ|x|, and MA by that over w: a running sum that
// kept the rounding of a value that has left the window (1e20 beside ones)
// is far outside it. The statistics take the mean in one pass, which is
// within E = (w + 1)u Σ|x| / w of the true mean; the squared deviations from
// it less their sum's square over w are then within about (w + 4)u (S + wE²)
// of the true S, plus the rounding of that correction. The bound allowed is
// eight times these first-order terms: generous enough for the one-pass
// compensated moments of N = 0, far tighter than the one-pass Σx² - (Σx)²/w,
// which loses every bit of S when the values are large beside their spread.
// The reference itself is within 2^-11 of these bounds (64-bit mantissa).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formula/evaluation/call_site.h"
#include "formula/language/indicator.h"

namespace {

constexpr int kFunctions = 11;
const char* const kNames[kFunctions] = {"LLV", "HHV", "SUM", "COUNT", "MA", "AVEDEV",
                                        "DEVSQ", "VAR", "VARP", "STD", "STDP"};
enum Function { kLlv, kHhv, kSum, kCount, kMa, kAveDev, kDevSq, kVar, kVarP, kStd, kStdP };
constexpr long double kUnit = 1.0L / 9007199254740992.0L;  // 2^-53
constexpr size_t kMaxBars = 1200;

float Number(const uint8_t* p) {
  const int exponent = p[1] % 33 - 12;
  const double mantissa = 1 + (p[2] | (p[3] & 0x7f) << 8) / 32768.0;
  const double sign = p[3] & 0x80 ? -1 : 1;
  return static_cast<float>(sign * mantissa * std::pow(10.0, exponent));
}

void Bar(const uint8_t* p, BARDATA& bar) {
  const float inf = HUGE_VALF;
  switch (p[0] % 16) {
    case 0:
    case 1:
    case 2:
      bar.volume = 0;
      bar.amount = 0;
      break;
    case 3:
      bar.volume = std::nanf("");
      break;
    case 4:
      bar.volume = inf;
      break;
    case 5:
      bar.volume = -inf;
      break;
    default:
      bar.volume = Number(p);
      bar.amount = static_cast<float>(bar.volume * (p[4] / 256.0) / 16777216.0);
      break;
  }
}

[[noreturn]] void Fail(const char* name, int32_t k, size_t bar, double got, long double want, long double tol) {
  std::fprintf(stderr, "%s(X,%d) at bar %zu: %.17g, expected %.17Lg within %.3Lg\n", name, k, bar, got, want, tol);
  std::abort();
}

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void ExpectNear(const char* name, int32_t k, size_t bar, double got, long double want, long double tol) {
  if (!std::isfinite(got) || std::fabs(static_cast<long double>(got) - want) > tol) Fail(name, k, bar, got, want, tol);
}

// Checks output f at bar i over the window x[a..i].
void Check(Function f, int32_t k, const std::vector<double>& x, size_t a, size_t i, double got) {
  const char* name = kNames[f];
  const size_t w = i - a + 1;
  const long double n = static_cast<long double>(w);
  if (f == kLlv || f == kHhv) {
    double best = x[a];
    for (size_t j = a + 1; j <= i; ++j) best = (f == kLlv ? x[j] < best : x[j] > best) ? x[j] : best;
    if (!Same(got, best)) Fail(name, k, i, got, best, 0);
    return;
  }
  if (f == kCount) {
    double count = 0;
    for (size_t j = a; j <= i; ++j) count += x[j] != 0 ? 1 : 0;
    if (got != count) Fail(name, k, i, got, count, 0);
    return;
  }
  bool nan = false, plus = false, minus = false;
  for (size_t j = a; j <= i; ++j) {
    nan = nan || std::isnan(x[j]);
    plus = plus || x[j] == HUGE_VAL;
    minus = minus || x[j] == -HUGE_VAL;
  }
  if ((f == kVar || f == kStd) && w == 1) {
    if (got != 0) Fail(name, k, i, got, 0, 0);
    return;
  }
  if (nan || plus || minus) {
    double want = std::nan("");
    if (f == kStd || f == kStdP) want = 0;  // no root of a result that is not above 0
    if ((f == kSum || f == kMa) && !nan && plus != minus) want = plus ? HUGE_VAL : -HUGE_VAL;
    if (!Same(got, want)) Fail(name, k, i, got, want, 0);
    return;
  }
  long double sum = 0, magnitude = 0;
  for (size_t j = a; j <= i; ++j) {
    sum += x[j];
    magnitude += std::fabs(static_cast<long double>(x[j]));
  }
  if (f == kSum || f == kMa) {
    const long double tol = 2 * n * kUnit * magnitude;
    if (f == kSum) return ExpectNear(name, k, i, got, sum, tol);
    return ExpectNear(name, k, i, got, sum / n, tol / n + 2 * kUnit * std::fabs(sum / n));
  }
  // Two passes, the second corrected by the drift of the first's mean.
  long double mean = sum / n, drift = 0, squares = 0;
  for (size_t j = a; j <= i; ++j) {
    const long double d = x[j] - mean;
    drift += d;
    squares += d * d;
  }
  const long double devsq = std::fmax(squares - drift * drift / n, 0.0L);
  mean += drift / n;
  const long double e = (n + 1) * kUnit * magnitude / n;
  const long double spread = devsq + n * e * e;
  const long double driftError = (n + 1) * kUnit * std::sqrt(n * spread);
  const long double tol = 8 * ((n + 4) * kUnit * spread + driftError * (2 * n * e + driftError) / n);
  switch (f) {
    case kAveDev: {
      long double total = 0;
      for (size_t j = a; j <= i; ++j) total += std::fabs(x[j] - mean);
      const long double avedev = total / n;
      return ExpectNear(name, k, i, got, avedev, 8 * (e + (n + 2) * kUnit * (avedev + e)));
    }
    case kDevSq:
      return ExpectNear(name, k, i, got, devsq, tol);
    case kVar:
    case kVarP:
    case kStd:
    case kStdP: {
      const long double over = f == kVar || f == kStd ? n - 1 : n;
      const long double var = devsq / over;
      const long double varTol = tol / over + 2 * kUnit * var;
      if (f == kVar || f == kVarP) return ExpectNear(name, k, i, got, var, varTol);
      const long double root = std::sqrt(var);
      const long double rootTol = (var > 0 ? std::fmin(std::sqrt(varTol), varTol / root) : std::sqrt(varTol)) +
                                  2 * kUnit * root;
      return ExpectNear(name, k, i, got, root, rootTol);
    }
    default:
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  const int32_t k = data[0] < 200 ? data[0] % 64 : 64 + (data[0] - 200) * 20;
  const bool ownOutputs = data[1] & 1;
  const bool appends = data[1] & 2;
  const bool afresh = data[1] & 4;
  size_t count = (size - 2) / 5;
  if (count > kMaxBars) count = kMaxBars;
  std::vector<BARDATA> bars(count);
  for (size_t i = 0; i < count; ++i) {
    BARDATA& b = bars[i];
    b.time = MakePackTime(2020, 3, 2 + static_cast<int>(i / 600), static_cast<int>(i / 60 % 10), static_cast<int>(i % 60));
    b.open = b.high = b.low = b.close = b.settlement = 1000;
    Bar(data + 2 + 5 * i, b);
  }

  std::string text = "X:VOL+AMOUNT;";
  const std::string length = std::to_string(k);
  for (int f = 0; f < kFunctions; ++f) {
    const std::string name = "F" + std::to_string(f);
    const std::string call = std::string(kNames[f]) + "(X," + length + ")";
    text += name + ":" + (ownOutputs ? "(" + call + ")+(" + name + ">" + name + ")" : call) + ";";
  }
  CZtIndex index;
  if (!index.Compile(text.c_str())) std::abort();
  STKNAME instrument{};
  instrument.priceDivisor = 1;
  const DWORD n = static_cast<DWORD>(count);
  SetCallSiteStates(!afresh);
  if (appends && n > 1) {
    DWORD done = n / 2;
    index.Calculate(nullptr, 0, 0, &instrument, bars.data(), done, false, false);
    for (size_t step = 0; done < n; ++step) {
      done += 1 + static_cast<DWORD>(data[2 + 5 * (step % count)] % 3);
      if (done > n) done = n;
      index.Calculate(nullptr, 0, 0, &instrument, bars.data(), done, false, true);
    }
  } else {
    index.Calculate(nullptr, 0, 0, &instrument, bars.data(), n, false, false);
  }
  SetCallSiteStates(true);

  std::vector<double> x(count);
  for (size_t i = 0; i < count; ++i) x[i] = index.GetVariable(0)->GetValue(static_cast<DWORD>(i));
  for (size_t i = 0; i < count; ++i) {
    const double expected = static_cast<double>(bars[i].volume) + static_cast<double>(bars[i].amount);
    if (!Same(x[i], expected)) Fail("X", k, i, x[i], expected, 0);
  }
  for (int f = 0; f < kFunctions; ++f) {
    const Function fn = static_cast<Function>(f);
    for (size_t i = 0; i < count; ++i) {
      const size_t a = k == 0 || i + 1 < static_cast<size_t>(k) ? 0 : i + 1 - static_cast<size_t>(k);
      Check(fn, k, x, a, i, index.GetVariable(f + 1)->GetValue(static_cast<DWORD>(i)));
    }
  }
  return 0;
}
