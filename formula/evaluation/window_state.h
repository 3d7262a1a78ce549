// The per-call-site states of the window functions (LLV, HHV, SUM, COUNT,
// MA) and the statistics functions (AVEDEV, DEVSQ, VAR, VARP and, through
// them, STD, STDP), and their results computed afresh over a window.
//
// The window at bar i with length k >= 1 is bars a..i, a = max(0, i - k + 1);
// k = 0 is every bar so far. A state keeps the window's values (and a few
// bars before it, so that it can be taken back a few bars), the partial sums
// of window_sums.h, and for LLV / HHV the candidates of a monotonic queue,
// so that a step costs constant time (the statistics scan their window).
#pragma once

#include <cmath>

#include "formula/evaluation/call_site.h"
#include "formula/evaluation/grow_ring.h"
#include "formula/evaluation/window_sums.h"

enum class WindowFold : BYTE { kLowest, kHighest, kSum, kCount, kMean };
enum class StatKind : BYTE { kAveDev, kDevSq, kVar, kVarP };

// First bar of the window of length k (0: all bars) at bar i.
inline DWORD WindowStart(int32_t k, DWORD i) {
  return k <= 0 || i < static_cast<DWORD>(k) ? 0 : i - static_cast<DWORD>(k) + 1;
}

// A window's result computed afresh from its values x[0..w-1] at bars
// i - w + 1 .. i, oldest first, for length k (COUNT takes the values as they
// are and counts the non-zero ones); the same bits as a state stepped there.
// A fold of length 0 divides MA by w, as the window is then all bars so far.
double FoldWindow(WindowFold fold, int32_t k, DWORD i, const double* x, DWORD w);
double StatWindow(StatKind kind, int32_t k, const double* x, DWORD w);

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
  // SUM, COUNT, MA with k >= 1. The window a..i is split when a lies before
  // blockStart_, the first bar of i's block; a then lies in the block before.
  // Brings the suffix sums to that block from bar a on; false when memory
  // ran out. `value` gives X at a bar of a..blockStart_ - 1.
  template <typename Value>
  bool Suffixes(DWORD a, Value value) {
    if (a >= blockStart_) return true;
    const DWORD block = blockStart_ - static_cast<DWORD>(k_);
    if (!suffix_.Empty() && suffixBlock_ == block && suffixFirst_ <= a) return true;
    if (!suffix_.Reset(blockStart_ - a)) {
      broken = true;
      return false;
    }
    suffixBlock_ = block;
    suffixFirst_ = a;
    double sum = 0;
    for (DWORD bar = blockStart_ - 1;; --bar) {
      sum = value(bar) + sum;
      suffix_[bar - a] = sum;
      if (bar == a) return true;
    }
  }
  // Bar i, the last bar or the one after it, enters: its block's prefix sum
  // takes v.
  void Prefix(DWORD i, double v) {
    if (i - blockStart_ >= static_cast<DWORD>(k_)) blockStart_ += static_cast<DWORD>(k_);
    acc_ = (i == blockStart_ ? 0 : acc_) + v;
  }
  // The sum of the window from bar a to the last bar.
  double SumFrom(DWORD a) const { return a < blockStart_ ? suffix_[a - suffixFirst_] + acc_ : acc_; }
  bool Queued() const { return (fold_ == WindowFold::kLowest || fold_ == WindowFold::kHighest) && k_ > kScanLimit; }

  WindowFold fold_ = WindowFold::kSum;
  int32_t k_ = 0;
  GrowRing<double> values_;  // bars valuesFirst_ ..
  DWORD valuesFirst_ = 0;
  DWORD windowFirst_ = 0;
  GrowRing<DWORD> queue_;  // LLV / HHV: bars whose value no later bar beats
  // The extreme, sum or count of all bars (k = 0), or for SUM, COUNT and MA
  // the prefix sum of the last bar's block.
  double acc_ = 0;
  // SUM, COUNT, MA: the first bar of the last bar's block, and the suffix
  // sums of the block starting at suffixBlock_ from bar suffixFirst_ to its
  // end.
  DWORD blockStart_ = 0;
  GrowRing<double> suffix_;
  DWORD suffixBlock_ = 0;
  DWORD suffixFirst_ = 0;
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
  // x at the next bar of a window that starts at bar 0.
  void Add(double x);
  void Trim(DWORD windowFirst);
  double Result(DWORD i) const;

  StatKind kind_ = StatKind::kVar;
  int32_t k_ = 0;
  GrowRing<double> values_;
  DWORD valuesFirst_ = 0;
  // While the window starts at bar 0: the sum of x over bars 0..lastBar, the
  // same additions in the same order as a scan of the window; and for VAR and
  // VARP over all bars (k = 0) their moments.
  struct Sums {
    double sum = 0;
    ShiftedMoments moments;
  };
  Sums sums_;
  BarHistory<Sums> sumHistory_;
};
