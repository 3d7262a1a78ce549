// The state a built-in function keeps for one call site from one bar to the
// next, and the rules for when that state may be used.
//
// A state serves the call at the bar after the one it was last brought to,
// within the same pass. An update-only pass may also take a state up from one
// of the last bars the previous calculation left in it, provided that bar
// lies before the pass's first bar (whose data have not changed since).
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "formula/language/expression.h"

class CallSiteState {
 public:
  virtual ~CallSiteState() = default;
  // The pass that last brought the state up to date, and the bar it reached.
  uint64_t calcId = 0;
  DWORD lastBar = 0;
  // Set when the state lost memory it needed; it is then dropped.
  bool broken = false;
};

// States are on by default. Off, no call site gets a state, and every
// function computes its value as it does when memory for a state runs out.
void SetCallSiteStates(bool enabled);
bool CallSiteStatesEnabled();

// The state of the call whose first argument is `first`, created as S when
// missing or broken; null when states are off or memory runs out. One call
// site always belongs to one function, so the slot always holds an S.
template <class S>
S* SiteState(const CZtIndexFunctionParam* first) {
  if (!first || !CallSiteStatesEnabled()) return nullptr;
  if (first->site && first->site->broken) first->site.reset();
  if (!first->site) first->site.reset(new (std::nothrow) S);
  return static_cast<S*>(first->site.get());
}

// The state stands at the bar before ctx.current in this pass.
inline bool Continues(const CallSiteState& state, const CALCCTX& ctx) {
  return state.calcId == ctx.calcId && ctx.current == state.lastBar + 1;
}

// The state was left by the previous calculation and may be taken up at
// `bar` from what it kept for bar - 1.
inline bool MayResume(const CallSiteState& state, const CALCCTX& ctx, DWORD bar) {
  return ctx.resumeBefore != 0 && bar > 0 && bar <= ctx.resumeBefore && state.calcId != ctx.calcId &&
         state.calcId >= ctx.resumeIdsFrom;
}

// Marks the state as brought to `bar` by the pass of `ctx`.
inline void Reached(CallSiteState& state, const CALCCTX& ctx, DWORD bar) {
  state.calcId = ctx.calcId;
  state.lastBar = bar;
}

// A value per bar for the last kDepth consecutive bars: what a state needs to
// be taken up again a few bars back.
template <typename T>
class BarHistory {
 public:
  static constexpr DWORD kDepth = 8;

  void Clear() { count_ = 0; }
  // A bar that does not follow the last one starts the history afresh.
  void Record(DWORD bar, const T& value) {
    if (count_ == 0 || bar != last_ + 1) count_ = 0;
    items_[bar % kDepth] = value;
    last_ = bar;
    if (count_ < kDepth) ++count_;
  }
  const T* At(DWORD bar) const {
    return count_ != 0 && bar <= last_ && last_ - bar < count_ ? &items_[bar % kDepth] : nullptr;
  }
  // Forgets the bars after `bar`.
  void TruncateAfter(DWORD bar) {
    if (count_ == 0 || bar >= last_) return;
    const DWORD drop = last_ - bar;
    count_ = drop >= count_ ? 0 : count_ - drop;
    last_ = bar;
  }

 private:
  T items_[kDepth] = {};
  DWORD last_ = 0;
  DWORD count_ = 0;
};
