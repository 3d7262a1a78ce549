#include "formula/evaluation/window_state.h"

#include <cmath>

#include "formula/evaluation/lanes.h"

namespace {

bool Lowest(WindowFold fold) { return fold == WindowFold::kLowest; }
bool Extreme(WindowFold fold) { return fold == WindowFold::kLowest || fold == WindowFold::kHighest; }
bool Spread(StatKind kind) { return kind == StatKind::kVar || kind == StatKind::kVarP; }
// The statistics made of squared deviations.
bool Squared(StatKind kind) { return Spread(kind) || kind == StatKind::kDevSq; }
// X as the window keeps it: COUNT keeps 1 for a value that is not 0.
double Entering(WindowFold fold, double x) { return fold == WindowFold::kCount ? (x != 0 ? 1 : 0) : x; }

// The extreme, sum or count of x[0..w-1] as a fresh scan gives it: the first
// value found wins ties, a later one replaces it only when strictly better.
double Accumulate(WindowFold fold, const double* x, DWORD w) {
  if (w == 0) return 0;
  double acc = fold == WindowFold::kLowest || fold == WindowFold::kHighest ? x[0] : 0;
  for (DWORD j = 0; j < w; ++j) {
    switch (fold) {
      case WindowFold::kLowest:
        if (x[j] < acc) acc = x[j];
        break;
      case WindowFold::kHighest:
        if (x[j] > acc) acc = x[j];
        break;
      case WindowFold::kCount:
        acc += x[j] != 0 ? 1 : 0;
        break;
      default:
        acc += x[j];
        break;
    }
  }
  return acc;
}

// VAR (sample) or VARP (population) of w values from their squared
// deviations.
inline double Variance(StatKind kind, DWORD w, double devsq) {
  const double n = w;
  if (kind == StatKind::kVar) return w <= 1 ? 0 : devsq / (n - 1);
  return devsq / n;
}

// The squared deviations d = x - mean as Σd² - (Σd)²/n: the second term
// takes back what the rounding of the mean put into the first. Never below 0.
inline double DevSqFrom(double squares, double drift, double n) {
  const double devsq = squares - drift * drift / n;
  return devsq < 0 ? 0 : devsq;
}

// A statistic of w values in two passes, the mean and then the deviations,
// which `each` gives by calling its argument once per value, oldest first;
// `sum` is their sum when `haveSum`. VAR and VARP over all bars (k = 0) take
// `moments`, or these of the values when null.
template <typename ForEach>
double Statistic(StatKind kind, int32_t k, DWORD w, ForEach each, bool haveSum, double sum,
                 const ShiftedMoments* moments) {
  const double n = w;
  if (kind == StatKind::kVar && w <= 1) return 0;
  if (Spread(kind) && k == 0) {
    ShiftedMoments own;
    if (!moments) {
      each([&](double x) { own.Add(x); });
      moments = &own;
    }
    return Variance(kind, w, moments->DevSq());
  }
  if (!haveSum) {
    sum = 0;
    each([&](double x) { sum += x; });
  }
  const double mean = sum / n;
  double total = 0;
  if (kind == StatKind::kAveDev) {
    each([&](double x) { total += std::fabs(x - mean); });
    return total / n;
  }
  double drift = 0;
  each([&](double x) {
    const double d = x - mean;
    drift += d;
    total += d * d;
  });
  const double devsq = DevSqFrom(total, drift, n);
  return kind == StatKind::kDevSq ? devsq : Variance(kind, w, devsq);
}

}  // namespace

double FoldWindow(WindowFold fold, int32_t k, DWORD i, const double* x, DWORD w) {
  if (w == 0) return 0;
  if (Extreme(fold)) return Accumulate(fold, x, w);
  const DWORD a = i + 1 - w;
  const double acc = WindowSum([&](DWORD bar) { return Entering(fold, x[bar - a]); }, k, a, i);
  return fold == WindowFold::kMean ? acc / static_cast<double>(w) : acc;
}

double StatWindow(StatKind kind, int32_t k, const double* x, DWORD w) {
  if (w == 0) return 0;
  return Statistic(
      kind, k, w,
      [&](auto f) {
        for (DWORD j = 0; j < w; ++j) f(x[j]);
      },
      false, 0, nullptr);
}

bool WindowState::Keep(DWORD bar, double v) {
  if (values_.Empty()) valuesFirst_ = bar;
  if (!values_.PushBack(v)) broken = true;
  return !broken;
}

void WindowState::Candidate(DWORD bar, double v) {
  while (!queue_.Empty() && queue_.Front() < windowFirst_) queue_.PopFront();
  if (std::isnan(v)) return;
  const bool lowest = Lowest(fold_);
  while (!queue_.Empty()) {
    const double back = ValueAt(queue_.Back());
    if (lowest ? !(v < back) : !(v > back)) break;
    queue_.PopBack();
  }
  if (!queue_.PushBack(bar)) broken = true;
}

double WindowState::Result(DWORD i) const {
  switch (fold_) {
    case WindowFold::kLowest:
    case WindowFold::kHighest: {
      if (!Queued()) {
        double best = ValueAt(windowFirst_);
        const bool lowest = fold_ == WindowFold::kLowest;
        values_.Pieces(windowFirst_ - valuesFirst_, i - windowFirst_ + 1, [&](const double* p, DWORD n) {
          for (DWORD j = 0; j < n; ++j) {
            if (lowest ? p[j] < best : p[j] > best) best = p[j];
          }
        });
        return best;
      }
      // A scan keeps its first value when that is NaN, since nothing
      // compares better than NaN; the queue holds no NaN.
      const double first = ValueAt(windowFirst_);
      if (std::isnan(first) || queue_.Empty()) return first;
      return ValueAt(queue_.Front());
    }
    case WindowFold::kMean:
      return SumFrom(windowFirst_) / static_cast<double>(i - windowFirst_ + 1);
    default:
      return SumFrom(windowFirst_);
  }
}

// Forgets the values before kDepth bars ahead of the window's first bar,
// which Rewind never needs.
static void TrimValues(GrowRing<double>& values, DWORD& valuesFirst, DWORD windowFirst) {
  const DWORD keepFrom = windowFirst > BarHistory<double>::kDepth ? windowFirst - BarHistory<double>::kDepth : 0;
  if (keepFrom > valuesFirst) {
    values.PopFront(keepFrom - valuesFirst);
    valuesFirst = keepFrom;
  }
}

// Keeps x[0 .. n) as the values of bars i0 .. i0 + n - 1, leaving out what
// TrimValues would drop at once when the window then starts at windowFirst.
static void KeepBlock(GrowRing<double>& values, DWORD& valuesFirst, DWORD i0, const double* x, DWORD n,
                      DWORD windowFirst, bool& broken) {
  const DWORD keepFrom = windowFirst > BarHistory<double>::kDepth ? windowFirst - BarHistory<double>::kDepth : 0;
  DWORD j = 0;
  if (keepFrom > i0) {
    values.Clear();
    j = keepFrom - i0 < n ? keepFrom - i0 : n;
  }
  for (; j < n; ++j) {
    if (values.Empty()) valuesFirst = i0 + j;
    if (!values.PushBack(x[j])) {
      broken = true;
      return;
    }
  }
}

void WindowState::Trim(DWORD) { TrimValues(values_, valuesFirst_, windowFirst_); }
void StatState::Trim(DWORD windowFirst) { TrimValues(values_, valuesFirst_, windowFirst); }

double WindowState::Start(WindowFold fold, int32_t k, DWORD i, const double* x, DWORD w) {
  fold_ = fold;
  k_ = k;
  broken = false;
  values_.Clear();
  queue_.Clear();
  suffix_.Clear();
  accHistory_.Clear();
  lastBar = i;
  if (k == 0) {
    acc_ = Accumulate(fold, x, w);
    accHistory_.Record(i, acc_);
    return fold == WindowFold::kMean ? acc_ / (static_cast<double>(i) + 1) : acc_;
  }
  windowFirst_ = i + 1 - w;
  acc_ = 0;
  for (DWORD j = 0; j < w; ++j) {
    const DWORD bar = windowFirst_ + j;
    const double v = Entering(fold, x[j]);
    Keep(bar, v);
    if (Queued()) Candidate(bar, v);
  }
  if (!Extreme(fold) && !broken) {
    const auto value = [&](DWORD bar) { return ValueAt(bar); };
    blockStart_ = BlockStart(k, i);
    acc_ = PrefixSum(value, blockStart_, i);
    Suffixes(windowFirst_, value);
  }
  accHistory_.Record(i, acc_);
  return broken ? FoldWindow(fold, k, i, x, w) : Result(i);
}

double WindowState::Step(double x) {
  const DWORD i = lastBar + 1;
  lastBar = i;
  const double v = Entering(fold_, x);
  if (k_ == 0) {
    switch (fold_) {
      case WindowFold::kLowest:
        if (v < acc_) acc_ = v;
        break;
      case WindowFold::kHighest:
        if (v > acc_) acc_ = v;
        break;
      default:
        acc_ += v;
        break;
    }
    accHistory_.Record(i, acc_);
    return fold_ == WindowFold::kMean ? acc_ / (static_cast<double>(i) + 1) : acc_;
  }
  const DWORD a = WindowStart(k_, i);
  if (!Keep(i, v)) return 0;
  windowFirst_ = a;
  if (Extreme(fold_)) {
    if (Queued()) Candidate(i, v);
  } else {
    Prefix(i, v);
    if (!Suffixes(a, [&](DWORD bar) { return ValueAt(bar); })) return 0;
  }
  accHistory_.Record(i, acc_);
  Trim(i);
  return Result(i);
}

// out[t] = the lowest (highest) of p[t .. t + k - 1] for t < m, each window
// scanned oldest first with the scan's rule (a later value replaces only when
// strictly better), several windows side by side in vector lanes.
static void ExtremeWindows(bool lowest, const double* p, DWORD k, DWORD m, double* out) {
  constexpr DWORD kGroup = 8;  // windows per pass: four chains of two lanes
  auto load = LoadLanes;
  DWORD t = 0;
  for (; t + kGroup <= m; t += kGroup) {
    Lanes b0 = load(p + t), b1 = load(p + t + 2), b2 = load(p + t + 4), b3 = load(p + t + 6);
    for (DWORD c = 1; c < k; ++c) {
      const double* q = p + t + c;
      const Lanes v0 = load(q), v1 = load(q + 2), v2 = load(q + 4), v3 = load(q + 6);
      if (lowest) {
        b0 = v0 < b0 ? v0 : b0;
        b1 = v1 < b1 ? v1 : b1;
        b2 = v2 < b2 ? v2 : b2;
        b3 = v3 < b3 ? v3 : b3;
      } else {
        b0 = v0 > b0 ? v0 : b0;
        b1 = v1 > b1 ? v1 : b1;
        b2 = v2 > b2 ? v2 : b2;
        b3 = v3 > b3 ? v3 : b3;
      }
    }
    StoreLanes(out + t, b0);
    StoreLanes(out + t + 2, b1);
    StoreLanes(out + t + 4, b2);
    StoreLanes(out + t + 6, b3);
  }
  for (; t < m; ++t) {
    double best = p[t];
    for (DWORD c = 1; c < k; ++c) {
      const double v = p[t + c];
      best = lowest ? (v < best ? v : best) : (v > best ? v : best);
    }
    out[t] = best;
  }
}

void WindowState::StepBlock(const double* x, DWORD n, double* out, DWORD recordFrom) {
  if (k_ == 0 || Queued() || fold_ == WindowFold::kCount || n == 0) {
    for (DWORD j = 0; j < n; ++j) out[j] = Step(x[j]);
    return;
  }
  // The values of the block are read from x, the earlier ones from the ring.
  const DWORD i0 = lastBar + 1;
  auto value = [&](DWORD bar) { return bar >= i0 ? x[bar - i0] : ValueAt(bar); };
  const bool lowest = fold_ == WindowFold::kLowest;
  for (DWORD j = 0; j < n; ++j) {
    const DWORD i = i0 + j;
    const DWORD a = WindowStart(k_, i);
    if (Extreme(fold_)) {
      if (a >= i0) {
        // This window and the later ones lie in the block.
        ExtremeWindows(lowest, x + (a - i0), static_cast<DWORD>(k_), n - j, out + j);
        break;
      }
      DWORD b = a;
      double best = value(b);
      for (++b; b < i0 && b <= i; ++b) {
        const double v = ValueAt(b);
        if (lowest ? v < best : v > best) best = v;
      }
      const double* p = x + (b - i0);
      const DWORD rest = i + 1 - b;
      if (lowest) {
        for (DWORD c = 0; c < rest; ++c) best = p[c] < best ? p[c] : best;
      } else {
        for (DWORD c = 0; c < rest; ++c) best = p[c] > best ? p[c] : best;
      }
      out[j] = best;
    } else {
      Prefix(i, x[j]);
      if (!Suffixes(a, value)) return;
      out[j] = fold_ == WindowFold::kMean ? SumFrom(a) / static_cast<double>(i - a + 1) : SumFrom(a);
      if (i >= recordFrom) accHistory_.Record(i, acc_);
    }
  }
  const DWORD end = i0 + n - 1;
  windowFirst_ = WindowStart(k_, end);
  if (Extreme(fold_)) {
    for (DWORD i = recordFrom > i0 ? recordFrom : i0; i <= end; ++i) accHistory_.Record(i, acc_);
  }
  KeepBlock(values_, valuesFirst_, i0, x, n, windowFirst_, broken);
  if (broken) return;
  lastBar = end;
  Trim(lastBar);
}

bool WindowState::Rewind(DWORD bar) {
  const double* acc = accHistory_.At(bar);
  if (!acc || broken) return false;
  if (k_ != 0) {
    const DWORD a = WindowStart(k_, bar);
    const DWORD end = valuesFirst_ + values_.Size();
    if (a < valuesFirst_ || bar >= end) return false;
    values_.PopBack(end - 1 - bar);
    windowFirst_ = a;
    blockStart_ = BlockStart(k_, bar);
    if (!Extreme(fold_) && !Suffixes(a, [&](DWORD b) { return ValueAt(b); })) return false;
    if (Queued()) {
      queue_.Clear();
      for (DWORD b = a; b <= bar; ++b) Candidate(b, ValueAt(b));
    }
  }
  acc_ = *acc;
  lastBar = bar;
  accHistory_.TruncateAfter(bar);
  return !broken;
}

bool StatState::KeepsValues() const { return k_ != 0 || kind_ == StatKind::kAveDev || kind_ == StatKind::kDevSq; }

bool StatState::Keep(DWORD bar, double v) {
  if (values_.Empty()) valuesFirst_ = bar;
  if (!values_.PushBack(v)) broken = true;
  return !broken;
}

double StatState::Result(DWORD i) const {
  const DWORD a = WindowStart(k_, i);
  const DWORD w = i - a + 1;
  return Statistic(
      kind_, k_, w,
      [&](auto f) {
        values_.Pieces(a - valuesFirst_, w, [&](const double* p, DWORD n) {
          for (DWORD j = 0; j < n; ++j) f(p[j]);
        });
      },
      a == 0, sums_.sum, k_ == 0 ? &sums_.moments : nullptr);
}

void StatState::Add(double x) {
  sums_.sum += x;
  if (k_ == 0 && Spread(kind_)) sums_.moments.Add(x);
}

double StatState::Start(StatKind kind, int32_t k, DWORD i, const double* x, DWORD w) {
  kind_ = kind;
  k_ = k;
  broken = false;
  values_.Clear();
  sumHistory_.Clear();
  lastBar = i;
  sums_ = Sums{};
  if (w == i + 1) {
    for (DWORD j = 0; j < w; ++j) Add(x[j]);
  }
  if (KeepsValues()) {
    for (DWORD j = 0; j < w; ++j) Keep(i + 1 - w + j, x[j]);
  }
  sumHistory_.Record(i, sums_);
  return StatWindow(kind, k, x, w);
}

double StatState::Step(double x) {
  const DWORD i = lastBar + 1;
  lastBar = i;
  const DWORD a = WindowStart(k_, i);
  if (a == 0) Add(x);
  sumHistory_.Record(i, sums_);
  if (KeepsValues()) {
    if (!Keep(i, x)) return 0;
    Trim(a);
  }
  return Result(i);
}

constexpr DWORD kSpreadGroup = 8;

// out[t] = DEVSQ, VAR or VARP of p[t .. t + k - 1] for t < kSpreadGroup, the
// windows side by side in vector lanes, each added up in its own order as
// Statistic adds it.
static void SpreadWindows(StatKind kind, const double* p, DWORD k, double* out) {
  const double w = k;
  const Lanes n = {w, w};
  Lanes s0 = {0, 0}, s1 = {0, 0}, s2 = {0, 0}, s3 = {0, 0};
  for (DWORD c = 0; c < k; ++c) {
    const double* q = p + c;
    s0 += LoadLanes(q);
    s1 += LoadLanes(q + 2);
    s2 += LoadLanes(q + 4);
    s3 += LoadLanes(q + 6);
  }
  const Lanes m0 = s0 / n, m1 = s1 / n, m2 = s2 / n, m3 = s3 / n;
  Lanes d0 = {0, 0}, d1 = {0, 0}, d2 = {0, 0}, d3 = {0, 0};
  Lanes q0 = {0, 0}, q1 = {0, 0}, q2 = {0, 0}, q3 = {0, 0};
  for (DWORD c = 0; c < k; ++c) {
    const double* q = p + c;
    const Lanes e0 = LoadLanes(q) - m0, e1 = LoadLanes(q + 2) - m1, e2 = LoadLanes(q + 4) - m2,
                e3 = LoadLanes(q + 6) - m3;
    d0 += e0;
    q0 += e0 * e0;
    d1 += e1;
    q1 += e1 * e1;
    d2 += e2;
    q2 += e2 * e2;
    d3 += e3;
    q3 += e3 * e3;
  }
  double squares[kSpreadGroup], drift[kSpreadGroup];
  StoreLanes(squares, q0);
  StoreLanes(squares + 2, q1);
  StoreLanes(squares + 4, q2);
  StoreLanes(squares + 6, q3);
  StoreLanes(drift, d0);
  StoreLanes(drift + 2, d1);
  StoreLanes(drift + 4, d2);
  StoreLanes(drift + 6, d3);
  for (DWORD t = 0; t < kSpreadGroup; ++t) {
    const double devsq = DevSqFrom(squares[t], drift[t], w);
    out[t] = kind == StatKind::kDevSq ? devsq : Variance(kind, k, devsq);
  }
}

void StatState::StepBlock(const double* x, DWORD n, double* out, DWORD recordFrom) {
  if (k_ == 0 || n == 0) {
    for (DWORD j = 0; j < n; ++j) out[j] = Step(x[j]);
    return;
  }
  // The values of the block are read from x, the earlier ones from the ring.
  const DWORD i0 = lastBar + 1;
  const DWORD k = static_cast<DWORD>(k_);
  for (DWORD j = 0; j < n; ++j) {
    const DWORD i = i0 + j;
    const DWORD a = WindowStart(k_, i);
    // Eight full windows inside the block at once, side by side in vector
    // lanes.
    if (Squared(kind_) && a > 0 && a >= i0 && j + kSpreadGroup <= n) {
      SpreadWindows(kind_, x + (a - i0), k, out + j);
      for (DWORD b = i; b < i + kSpreadGroup; ++b) {
        if (b >= recordFrom) sumHistory_.Record(b, sums_);
      }
      j += kSpreadGroup - 1;
      continue;
    }
    if (a == 0) Add(x[j]);
    if (i >= recordFrom) sumHistory_.Record(i, sums_);
    const DWORD inBlock = a >= i0 ? a - i0 : 0;
    out[j] = Statistic(
        kind_, k_, i - a + 1,
        [&](auto f) {
          if (a < i0) {
            values_.Pieces(a - valuesFirst_, i0 - a, [&](const double* p, DWORD m) {
              for (DWORD c = 0; c < m; ++c) f(p[c]);
            });
          }
          for (DWORD c = inBlock; c <= j; ++c) f(x[c]);
        },
        a == 0, sums_.sum, nullptr);
  }
  KeepBlock(values_, valuesFirst_, i0, x, n, WindowStart(k_, i0 + n - 1), broken);
  if (broken) return;
  lastBar = i0 + n - 1;
  Trim(WindowStart(k_, lastBar));
}

bool StatState::Rewind(DWORD bar) {
  const Sums* sums = sumHistory_.At(bar);
  if (!sums || broken) return false;
  if (KeepsValues()) {
    const DWORD a = WindowStart(k_, bar);
    const DWORD end = valuesFirst_ + values_.Size();
    if (a < valuesFirst_ || bar >= end) return false;
    values_.PopBack(end - 1 - bar);
  }
  sums_ = *sums;
  lastBar = bar;
  sumHistory_.TruncateAfter(bar);
  return true;
}
