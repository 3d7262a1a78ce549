#include "formula/evaluation/window_state.h"

#include <cmath>

#include "formula/evaluation/lanes.h"

namespace {

bool Lowest(WindowFold fold) { return fold == WindowFold::kLowest; }
bool Extreme(WindowFold fold) { return fold == WindowFold::kLowest || fold == WindowFold::kHighest; }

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

// VAR (sample) or VARP (population) of w values from their sum and the sum
// of their squares.
inline double Variance(StatKind kind, DWORD w, double sum, double squares) {
  const double n = w;
  if (kind == StatKind::kVar) return w <= 1 ? 0 : (n * squares - sum * sum) / (n * (n - 1));
  return (n * squares - sum * sum) / (n * n);
}

// Sums in window order; the deviations need a second pass, which `each`
// gives by calling its argument once per value, oldest first.
template <typename ForEach>
double Statistic(StatKind kind, DWORD w, ForEach each, bool haveSums, double sum, double squares) {
  const double n = w;
  if (kind == StatKind::kVar || kind == StatKind::kVarP) {
    if (!haveSums) {
      sum = 0;
      squares = 0;
      each([&](double x) {
        sum += x;
        squares += x * x;
      });
    }
    return Variance(kind, w, sum, squares);
  }
  if (!haveSums) {
    sum = 0;
    each([&](double x) { sum += x; });
  }
  const double mean = sum / n;
  double total = 0;
  if (kind == StatKind::kAveDev) {
    each([&](double x) { total += std::fabs(x - mean); });
    return total / n;
  }
  each([&](double x) { total += (x - mean) * (x - mean); });
  return total;
}

}  // namespace

double FoldWindow(WindowFold fold, const double* x, DWORD w) {
  const double acc = Accumulate(fold, x, w);
  return fold == WindowFold::kMean && w != 0 ? acc / static_cast<double>(w) : acc;
}

double StatWindow(StatKind kind, const double* x, DWORD w) {
  if (w == 0) return 0;
  return Statistic(
      kind, w,
      [&](auto f) {
        for (DWORD j = 0; j < w; ++j) f(x[j]);
      },
      false, 0, 0);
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
      return acc_ / static_cast<double>(i - windowFirst_ + 1);
    default:
      return acc_;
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
  accHistory_.Clear();
  lastBar = i;
  acc_ = Accumulate(fold, x, w);
  nans_ = 0;
  if (k != 0) {
    windowFirst_ = i + 1 - w;
    for (DWORD j = 0; j < w; ++j) {
      const DWORD bar = windowFirst_ + j;
      const double v = fold == WindowFold::kCount ? (x[j] != 0 ? 1 : 0) : x[j];
      Keep(bar, v);
      if (std::isnan(v)) ++nans_;
      if (Queued()) Candidate(bar, v);
    }
  }
  accHistory_.Record(i, acc_);
  if (k == 0) return fold == WindowFold::kMean ? acc_ / (static_cast<double>(i) + 1) : acc_;
  return broken ? FoldWindow(fold, x, w) : Result(i);
}

double WindowState::Step(double x) {
  const DWORD i = lastBar + 1;
  lastBar = i;
  const double v = fold_ == WindowFold::kCount ? (x != 0 ? 1 : 0) : x;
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
  if (Extreme(fold_)) {
    windowFirst_ = a;
    if (Queued()) Candidate(i, v);
  } else {
    Slide(a, i, v, [&](DWORD bar) { return ValueAt(bar); });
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
      Slide(a, i, x[j], value);
      out[j] = fold_ == WindowFold::kMean ? acc_ / static_cast<double>(i - windowFirst_ + 1) : acc_;
      if (i >= recordFrom) accHistory_.Record(i, acc_);
    }
  }
  const DWORD end = i0 + n - 1;
  if (Extreme(fold_)) {
    windowFirst_ = WindowStart(k_, end);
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
    nans_ = 0;
    values_.Pieces(a - valuesFirst_, bar - a + 1, [&](const double* p, DWORD n) {
      for (DWORD j = 0; j < n; ++j) nans_ += std::isnan(p[j]) ? 1 : 0;
    });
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
      kind_, w,
      [&](auto f) {
        values_.Pieces(a - valuesFirst_, w, [&](const double* p, DWORD n) {
          for (DWORD j = 0; j < n; ++j) f(p[j]);
        });
      },
      a == 0, sum_, squares_);
}

double StatState::Start(StatKind kind, int32_t k, DWORD i, const double* x, DWORD w) {
  kind_ = kind;
  k_ = k;
  broken = false;
  values_.Clear();
  sumHistory_.Clear();
  lastBar = i;
  sum_ = 0;
  squares_ = 0;
  if (w == i + 1) {
    for (DWORD j = 0; j < w; ++j) {
      sum_ += x[j];
      squares_ += x[j] * x[j];
    }
  }
  if (KeepsValues()) {
    for (DWORD j = 0; j < w; ++j) Keep(i + 1 - w + j, x[j]);
  }
  sumHistory_.Record(i, {sum_, squares_});
  return StatWindow(kind, x, w);
}

double StatState::Step(double x) {
  const DWORD i = lastBar + 1;
  lastBar = i;
  const DWORD a = WindowStart(k_, i);
  if (a == 0) {
    sum_ += x;
    squares_ += x * x;
  }
  sumHistory_.Record(i, {sum_, squares_});
  if (KeepsValues()) {
    if (!Keep(i, x)) return 0;
    Trim(a);
  }
  return Result(i);
}

void StatState::StepBlock(const double* x, DWORD n, double* out, DWORD recordFrom) {
  if (k_ == 0 || n == 0) {
    for (DWORD j = 0; j < n; ++j) out[j] = Step(x[j]);
    return;
  }
  // The values of the block are read from x, the earlier ones from the ring.
  const DWORD i0 = lastBar + 1;
  const DWORD k = static_cast<DWORD>(k_);
  const bool variance = kind_ == StatKind::kVar || kind_ == StatKind::kVarP;
  for (DWORD j = 0; j < n; ++j) {
    const DWORD i = i0 + j;
    const DWORD a = WindowStart(k_, i);
    // Four full windows inside the block at once: four independent chains
    // of additions, each in its window's order.
    if (variance && a > 0 && a >= i0 && j + 4 <= n) {
      const double* p = x + (a - i0);
      double s0 = 0, s1 = 0, s2 = 0, s3 = 0, q0 = 0, q1 = 0, q2 = 0, q3 = 0;
      for (DWORD c = 0; c < k; ++c) {
        const double x0 = p[c], x1 = p[c + 1], x2 = p[c + 2], x3 = p[c + 3];
        s0 += x0;
        q0 += x0 * x0;
        s1 += x1;
        q1 += x1 * x1;
        s2 += x2;
        q2 += x2 * x2;
        s3 += x3;
        q3 += x3 * x3;
      }
      out[j] = Variance(kind_, k, s0, q0);
      out[j + 1] = Variance(kind_, k, s1, q1);
      out[j + 2] = Variance(kind_, k, s2, q2);
      out[j + 3] = Variance(kind_, k, s3, q3);
      for (DWORD b = i; b < i + 4; ++b) {
        if (b >= recordFrom) sumHistory_.Record(b, {sum_, squares_});
      }
      j += 3;
      continue;
    }
    if (a == 0) {
      sum_ += x[j];
      squares_ += x[j] * x[j];
    }
    if (i >= recordFrom) sumHistory_.Record(i, {sum_, squares_});
    const DWORD inBlock = a >= i0 ? a - i0 : 0;
    out[j] = Statistic(
        kind_, i - a + 1,
        [&](auto f) {
          if (a < i0) {
            values_.Pieces(a - valuesFirst_, i0 - a, [&](const double* p, DWORD m) {
              for (DWORD c = 0; c < m; ++c) f(p[c]);
            });
          }
          for (DWORD c = inBlock; c <= j; ++c) f(x[c]);
        },
        a == 0, sum_, squares_);
  }
  KeepBlock(values_, valuesFirst_, i0, x, n, WindowStart(k_, i0 + n - 1), broken);
  if (broken) return;
  lastBar = i0 + n - 1;
  Trim(WindowStart(k_, lastBar));
}

bool StatState::Rewind(DWORD bar) {
  const std::pair<double, double>* sums = sumHistory_.At(bar);
  if (!sums || broken) return false;
  if (KeepsValues()) {
    const DWORD a = WindowStart(k_, bar);
    const DWORD end = valuesFirst_ + values_.Size();
    if (a < valuesFirst_ || bar >= end) return false;
    values_.PopBack(end - 1 - bar);
  }
  sum_ = sums->first;
  squares_ = sums->second;
  lastBar = bar;
  sumHistory_.TruncateAfter(bar);
  return true;
}
