// ZIG, BACKSET and FILTER compute their result for every bar of the series
// at the call site's first call in a calculation, answer the later bars from
// it and free it at the last bar.
#include <cstdint>

#include "foundation/containers/guarded_heap.h"
#include "formula/language/function_args.h"
#include "formula/language/function_procs.h"
#include "formula/language/indicator.h"
#include "formula/language/messages.h"
#include "formula/evaluation/zig_state.h"

namespace {

// Without memory the result is 0; the user hears of it once, at bar 0.
double OutOfMemory(const CALCCTX& ctx) {
  if (ctx.current == 0) ReportCalcError(formula_msg::kCalcOutOfMemory, MB_ICONWARNING | MB_TOPMOST);
  return 0;
}

void FreeAtLastBar(const CZtIndexFunctionParam* first, const CALCCTX& ctx) {
  if (ctx.current + 1 >= ctx.barCount) first->site.reset();
}

class MaskState : public CallSiteState {
 public:
  ~MaskState() override { MemFree(mask_); }
  bool Allocate(DWORD bars) {
    mask_ = static_cast<BYTE*>(MemAlloc((static_cast<SIZE_T>(bars) + 7) / 8));
    return mask_ != nullptr;
  }
  bool Allocated() const { return mask_ != nullptr; }
  void Set(uint64_t bar) { mask_[bar / 8] = static_cast<BYTE>(mask_[bar / 8] | 1u << (bar % 8)); }
  bool Bit(DWORD bar) const { return (mask_[bar / 8] >> (bar % 8) & 1) != 0; }

 private:
  BYTE* mask_ = nullptr;
};

// The call site's mask for this calculation, built by `build` when missing.
template <class Build>
double MaskAnswer(const CALCCTX& ctx, const CZtIndexFunctionParam* first, Build build) {
  MaskState* state = SiteState<MaskState>(first);
  if (!state) return OutOfMemory(ctx);
  if (state->calcId != ctx.calcId || !state->Allocated()) {
    first->site.reset();
    state = SiteState<MaskState>(first);
    if (!state || !state->Allocate(ctx.barCount)) {
      first->site.reset();
      return OutOfMemory(ctx);
    }
    state->calcId = ctx.calcId;
    build(*state);
  }
  const double value = state->Bit(ctx.current) ? 1 : 0;
  FreeAtLastBar(first, ctx);
  return value;
}

}  // namespace

double FnZig(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  ZigState* state = SiteState<ZigState>(first);
  if (!state) return OutOfMemory(ctx);
  if (state->calcId != ctx.calcId) {
    first->site.reset();
    state = SiteState<ZigState>(first);
    if (!state) return OutOfMemory(ctx);
    state->calcId = ctx.calcId;
  }
  if (!state->Built()) {
    const DWORD kind = ZigKind(Eval(first, ctx));
    const double threshold = Eval(ArgAt(first, 1), ctx) / 100;
    if (!state->Build(ctx.bars, ctx.barCount, kind, threshold)) return OutOfMemory(ctx);
  }
  const double value = state->ValueAt(ctx.current, ctx.priceDivisor);
  FreeAtLastBar(first, ctx);
  return value;
}

// The c bars ending at each bar where X holds, clipped at bar 0; a negative
// N marks every bar up to the signal.
double FnBackSet(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return MaskAnswer(ctx, first, [&](MaskState& mask) {
    const DWORD callBar = ctx.current;
    bool haveLength = false;
    DWORD c = 0;
    uint64_t marked = 0;  // bars below this one that are set or can no longer be
    for (DWORD j = 0; j < ctx.barCount; ++j) {
      if (EvalAtBar(first, ctx, j) == 0) continue;
      if (!haveLength) {
        c = static_cast<DWORD>(TruncateToInt(EvalAtBar(ArgAt(first, 1), ctx, callBar)));
        haveLength = true;
      }
      if (c == 0) continue;
      const uint64_t from = c > j ? 0 : j - c + 1;
      for (uint64_t b = from > marked ? from : marked; b <= j; ++b) mask.Set(b);
      marked = static_cast<uint64_t>(j) + 1;
    }
  });
}

// A bar where X holds is marked and the N bars after it are skipped; a
// negative N skips none.
double FnFilter(const CALCCTX& ctx, const CZtIndexFunctionParam* first) {
  return MaskAnswer(ctx, first, [&](MaskState& mask) {
    const int32_t n = TruncateToInt(EvalAtBar(ArgAt(first, 1), ctx, ctx.current));
    const uint64_t skip = n < 0 ? 0 : static_cast<uint64_t>(n);
    for (uint64_t j = 0; j < ctx.barCount; ++j) {
      if (EvalAtBar(first, ctx, static_cast<DWORD>(j)) != 0) {
        mask.Set(j);
        j += skip;
      }
    }
  });
}
