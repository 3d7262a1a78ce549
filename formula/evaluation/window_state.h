// The per-call-site states of the window functions (LLV, HHV, SUM, COUNT,
// MA) and the statistics functions (AVEDEV, DEVSQ, VAR, VARP and, through
// them, STD, STDP), and their results computed afresh over a window.
//
// The window at bar i with length k >= 1 is bars a..i, a = max(0, i - k + 1);
// k = 0 is every bar so far. A state keeps the window's values (and a few
// bars before it, so that it can be taken back a few bars), a running sum or
// count, and for LLV / HHV the candidates of a monotonic queue, so that a
// step costs constant time (the statistics scan their window).
#pragma once

#include <cmath>
#include <utility>

#include "formula/evaluation/call_site.h"
#include "formula/evaluation/grow_ring.h"

enum class WindowFold : BYTE { kLowest, kHighest, kSum, kCount, kMean };
enum class StatKind : BYTE { kAveDev, kDevSq, kVar, kVarP };

// First bar of the window of length k (0: all bars) at bar i.
inline DWORD WindowStart(int32_t k, DWORD i) {
  return k <= 0 || i < static_cast<DWORD>(k) ? 0 : i - static_cast<DWORD>(k) + 1;
}

// A window's result computed afresh from its values x[0..w-1], oldest first
// (COUNT takes the values as they are and counts the non-zero ones). A fold
// of length 0 divides MA by w, as the window is then all bars so far.
double FoldWindow(WindowFold fold, const double* x, DWORD w);
double StatWindow(StatKind kind, const double* x, DWORD w);

class WindowState : public CallSiteState {
 public:
  // LLV / HHV over at most this many bars scan their window, which is
  // cheaper than keeping the queue.
  static constexpr int32_t kScanLimit = 32;

  // Starts afresh at bar i: x holds X at bars WindowStart(k, i)..i. Returns
  // the result at bar i. False in `ok` when memory ran out.
  double Start(WindowFold fold, int32_t k, DWORD i, const double* x, DWORD w);
  // The result at bar lastBar + 1 with X = x there.
  double Step(double x);
  // Step for each of x[0..n), results in out; the bars from `recordFrom` on
  // are kept for Rewind.
  void StepBlock(const double* x, DWORD n, double* out, DWORD recordFrom);
  // Back to the state at `bar`; false when it is not kept.
  bool Rewind(DWORD bar);
  int32_t Length() const { return k_; }
  WindowFold Fold() const { return fold_; }

 private:
  double ValueAt(DWORD bar) const { return values_[bar - valuesFirst_]; }
  bool Keep(DWORD bar, double v);
  void Candidate(DWORD bar, double v);
  double Result(DWORD i) const;
  void Trim(DWORD i);
  // Moves the window of SUM, COUNT or MA to bars a..i, v entering at bar i:
  // the leaving values come off the running sum and v goes on. A NaN or an
  // infinity leaving would leave its mark on the sum for good, so the sum
  // then starts afresh over the window, unless a NaN is still in it. `value`
  // gives X at a bar of the window.
  template <typename Value>
  void Slide(DWORD a, DWORD i, double v, Value value) {
    bool restart = false;
    for (; windowFirst_ < a; ++windowFirst_) {
      const double leaving = value(windowFirst_);
      if (!std::isfinite(leaving)) {
        restart = true;
        if (std::isnan(leaving)) --nans_;
      }
      acc_ -= leaving;
    }
    if (std::isnan(v)) ++nans_;
    acc_ += v;
    if (!restart || nans_ != 0) return;
    acc_ = 0;
    for (DWORD bar = windowFirst_; bar < i; ++bar) acc_ += value(bar);
    acc_ += v;
  }
  bool Queued() const { return (fold_ == WindowFold::kLowest || fold_ == WindowFold::kHighest) && k_ > kScanLimit; }

  WindowFold fold_ = WindowFold::kSum;
  int32_t k_ = 0;
  GrowRing<double> values_;  // bars valuesFirst_ ..
  DWORD valuesFirst_ = 0;
  DWORD windowFirst_ = 0;
  GrowRing<DWORD> queue_;  // LLV / HHV: bars whose value no later bar beats
  double acc_ = 0;
  DWORD nans_ = 0;  // NaN values in the window of SUM, COUNT or MA
  BarHistory<double> accHistory_;
};

class StatState : public CallSiteState {
 public:
  double Start(StatKind kind, int32_t k, DWORD i, const double* x, DWORD w);
  double Step(double x);
  // As WindowState::StepBlock.
  void StepBlock(const double* x, DWORD n, double* out, DWORD recordFrom);
  bool Rewind(DWORD bar);
  int32_t Length() const { return k_; }
  StatKind Kind() const { return kind_; }

 private:
  bool KeepsValues() const;
  bool Keep(DWORD bar, double v);
  void Trim(DWORD windowFirst);
  double Result(DWORD i) const;

  StatKind kind_ = StatKind::kVar;
  int32_t k_ = 0;
  GrowRing<double> values_;
  DWORD valuesFirst_ = 0;
  // Sums of x and x * x over bars 0..lastBar while the window starts at bar
  // 0: the same additions in the same order as a scan of the window.
  double sum_ = 0;
  double squares_ = 0;
  BarHistory<std::pair<double, double>> sumHistory_;
};
