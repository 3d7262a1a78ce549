// The column nodes of the functions with call-site state. They drive the
// same states as the bar-by-bar procedures (one call site, one state), so a
// state left by either can be taken up by the other. A node without a state
// (states off, memory exhausted) evaluates its call bar by bar instead.
#include <cmath>

#include "formula/evaluation/column_nodes.h"
#include "formula/language/function_args.h"
#include "formula/language/function_procs.h"
#include "formula/evaluation/recursive_state.h"
#include "formula/evaluation/sar_state.h"
#include "formula/evaluation/window_state.h"
#include "formula/evaluation/zig_state.h"

namespace {

// Common part: the call site, and the bar-by-bar fallback.
class StateNode : public ColumnNode {
 public:
  StateNode(const CZtIndexExpression& owner, const FORMULA_TOKEN& token, const CZtIndexFunction& call)
      : first_(call.FirstArgument()), fallback_(owner, token, false) {}

 protected:
  // Runs the state over bars 0 .. bar - 1 when it cannot be taken up at
  // `bar`, so that the pass continues as one from bar 0 would.
  void WarmUp(CALCCTX& ctx, DWORD bar) {
    for (DWORD done = 0; done < bar;) {
      const DWORD n = bar - done < kColumnBlock ? bar - done : kColumnBlock;
      Run(ctx, done, n, scratch_.data());
      done += n;
    }
  }
  virtual void Run(CALCCTX& ctx, DWORD start, DWORD n, double* out) = 0;

 public:
  // Bar by bar without a state; 0 where the arguments make the result 0.
  void Fill(CALCCTX& ctx, DWORD start, DWORD n, double* out) override {
    if (perBar_) return fallback_.Fill(ctx, start, n, out);
    if (zero_) {
      for (DWORD j = 0; j < n; ++j) out[j] = 0;
      return;
    }
    Run(ctx, start, n, out);
  }

 protected:
  const CZtIndexFunctionParam* first_;
  TokenNode fallback_;
  bool perBar_ = false;
  bool zero_ = false;
  Block scratch_;
};

// SMA, DMA, EMA. SMA's N and M are one value per pass; EMA's N is one value
// per pass or a column (no weight node), DMA's A a column.
class RecurNode : public StateNode {
 public:
  enum Kind { kSma, kDma, kEma };
  RecurNode(const CZtIndexExpression& owner, const FORMULA_TOKEN& token, const CZtIndexFunction& call, Kind kind,
            NodePtr x, NodePtr weight)
      : StateNode(owner, token, call), kind_(kind), x_(std::move(x)), weight_(std::move(weight)) {}

  void Begin(CALCCTX& ctx, DWORD bar) override {
    state_ = SiteState<RecurState>(first_);
    perBar_ = !state_;
    if (perBar_) return;
    if (kind_ == kEma && !weight_) k_ = TruncateToInt(ConstantValue(ArgAt(first_, 1), ctx, bar));
    if (kind_ == kSma) {
      m_ = ConstantValue(ArgAt(first_, 2), ctx, bar);
      zero_ = !SmaWeights(ConstantValue(ArgAt(first_, 1), ctx, bar), m_, k_);
      if (zero_) return;
    }
    started_ = bar > 0 && MayResume(*state_, ctx, bar) && state_->Rewind(bar - 1);
    const DWORD from = started_ ? bar : 0;
    x_->Begin(ctx, from);
    if (weight_) weight_->Begin(ctx, from);
    if (!started_) WarmUp(ctx, bar);
  }
  bool EagerSafe() const override { return x_->EagerSafe() && (!weight_ || weight_->EagerSafe()); }

 public:
  // Both nodes step on from their states: their recursions run in one loop,
  // so that the processor overlaps the two chains of dependent steps.
  static bool FillPair(CALCCTX& ctx, RecurNode& a, RecurNode& b, DWORD start, DWORD n, double* outA, double* outB) {
    if (!a.Steady() || !b.Steady()) return false;
    a.Inputs(ctx, start, n);
    b.Inputs(ctx, start, n);
    double ya = a.state_->y;
    double yb = b.state_->y;
    const double* xa = a.x_values_;
    const double* xb = b.x_values_;
    const double* wa = a.w_values_;
    const double* wb = b.w_values_;
    // The weights in locals, which the stores to out cannot change.
    const int32_t ka = a.k_;
    const int32_t kb = b.k_;
    const double ma = a.m_;
    const double mb = b.m_;
    if (a.kind_ == kEma && b.kind_ == kEma && !a.weight_ && !b.weight_) {
      for (DWORD j = 0; j < n; ++j) {
        outA[j] = ya = EmaStep(xa[j], ya, ka);
        outB[j] = yb = EmaStep(xb[j], yb, kb);
      }
    } else if (a.kind_ == kSma && b.kind_ == kSma) {
      for (DWORD j = 0; j < n; ++j) {
        outA[j] = ya = SmaStep(xa[j], ya, ka, ma);
        outB[j] = yb = SmaStep(xb[j], yb, kb, mb);
      }
    } else {
      for (DWORD j = 0; j < n; ++j) {
        outA[j] = ya = a.StepOne(xa[j], wa[j], ya);
        outB[j] = yb = b.StepOne(xb[j], wb[j], yb);
      }
    }
    a.Finish(ctx, start, n, outA, ya);
    b.Finish(ctx, start, n, outB, yb);
    return true;
  }

 private:
  bool Steady() const { return !perBar_ && !zero_ && started_; }
  void Inputs(CALCCTX& ctx, DWORD start, DWORD n) {
    x_values_ = ValuesOf(*x_, ctx, start, n, xs_.data());
    w_values_ = weight_ ? ValuesOf(*weight_, ctx, start, n, ws_.data()) : ws_.data();
  }
  double StepOne(double x, double w, double y) const {
    switch (kind_) {
      case kSma: return SmaStep(x, y, k_, m_);
      case kEma: return EmaStep(x, y, weight_ ? TruncateToInt(w) : k_);
      default: return DmaWeightApplies(w) ? DmaStep(x, y, w) : y;
    }
  }
  void Run(CALCCTX& ctx, DWORD start, DWORD n, double* out) override {
    Inputs(ctx, start, n);
    const double* x = x_values_;
    const double* w = w_values_;
    double y = state_->y;
    DWORD j = 0;
    if (!started_) {
      y = x[0];
      out[0] = y;
      started_ = true;
      j = 1;
    }
    // The weights in locals, which the stores to out cannot change.
    const int32_t k = k_;
    const double m = m_;
    switch (kind_) {
      case kSma:
        for (; j < n; ++j) out[j] = y = SmaStep(x[j], y, k, m);
        break;
      case kEma:
        if (weight_) {
          for (; j < n; ++j) out[j] = y = EmaStep(x[j], y, TruncateToInt(w[j]));
        } else {
          for (; j < n; ++j) out[j] = y = EmaStep(x[j], y, k);
        }
        break;
      case kDma:
        for (; j < n; ++j) out[j] = y = DmaWeightApplies(w[j]) ? DmaStep(x[j], y, w[j]) : y;
        break;
    }
    Finish(ctx, start, n, out, y);
  }
  // The history for taking the recursion up again covers the last bars.
  void Finish(const CALCCTX& ctx, DWORD start, DWORD n, const double* out, double y) {
    const DWORD end = start + n;
    const DWORD kept = BarHistory<double>::kDepth;
    const DWORD from = ctx.barCount > kept ? ctx.barCount - kept : 0;
    for (DWORD b = start > from ? start : from; b < end; ++b) state_->Set(b, out[b - start]);
    state_->y = y;
    state_->lastBar = end - 1;
    state_->calcId = ctx.calcId;
  }

  Kind kind_;
  NodePtr x_;
  NodePtr weight_;
  RecurState* state_ = nullptr;
  int32_t k_ = 0;
  double m_ = 0;
  bool started_ = false;
  Block xs_;
  Block ws_;
  // The inputs of the block: views, or xs_ and ws_ filled.
  const double* x_values_ = nullptr;
  const double* w_values_ = nullptr;
};

// The window and statistics functions with N one value per pass.
template <class State, class Kind>
class WindowNode : public StateNode {
 public:
  WindowNode(const CZtIndexExpression& owner, const FORMULA_TOKEN& token, const CZtIndexFunction& call, Kind kind,
             NodePtr x, bool root, bool eagerSafe)
      : StateNode(owner, token, call), kind_(kind), x_(std::move(x)), root_(root), eagerSafe_(eagerSafe) {}

  void Begin(CALCCTX& ctx, DWORD bar) override {
    state_ = SiteState<State>(first_);
    perBar_ = !state_;
    if (perBar_) return;
    const double n = ConstantValue(ArgAt(first_, 1), ctx, bar);
    zero_ = n < 0;
    if (zero_) return;
    k_ = TruncateToInt(n);
    started_ = bar > 0 && state_->Length() == k_ && MayResume(*state_, ctx, bar) && state_->Rewind(bar - 1);
    x_->Begin(ctx, started_ ? bar : 0);
    if (!started_) WarmUp(ctx, bar);
  }
  bool EagerSafe() const override { return eagerSafe_ && x_->EagerSafe(); }

 private:
  void Run(CALCCTX& ctx, DWORD start, DWORD n, double* out) override {
    const double* x = ValuesOf(*x_, ctx, start, n, xs_.data());
    DWORD j = 0;
    if (!started_) {
      out[0] = state_->Start(kind_, k_, start, x, 1);
      started_ = true;
      j = 1;
    }
    const DWORD kept = BarHistory<double>::kDepth;
    state_->StepBlock(x + j, n - j, out + j, ctx.barCount > kept ? ctx.barCount - kept : 0);
    state_->calcId = ctx.calcId;
    if (state_->broken) {
      // Out of memory for the window: this block again, bar by bar.
      perBar_ = true;
      for (j = 0; j < n; ++j) out[j] = fallback_.ValueAt(ctx, start + j);
      return;
    }
    if (root_) {
      for (j = 0; j < n; ++j) out[j] = out[j] > 0 ? std::sqrt(out[j]) : 0;
    }
  }

  Kind kind_;
  NodePtr x_;
  bool root_;
  bool eagerSafe_;
  State* state_ = nullptr;
  int32_t k_ = 0;
  bool started_ = false;
  Block xs_;
};

// SAR and SAR_ZETO with N, S and M one value per pass; the first bar of the
// pass decides the state afresh, as the bar-by-bar call does.
class SarNode : public StateNode {
 public:
  SarNode(const CZtIndexExpression& owner, const FORMULA_TOKEN& token, const CZtIndexFunction& call, bool zeto)
      : StateNode(owner, token, call), zeto_(zeto) {}
  void Begin(CALCCTX& ctx, DWORD bar) override {
    state_ = SiteState<SarState>(first_);
    perBar_ = !state_;
    if (perBar_) return;
    const double n = ConstantValue(first_, ctx, bar);
    zero_ = !(n > 0) || TruncateToInt(n) == 0;
    if (zero_) return;
    SarArgsFrom(n, ConstantValue(ArgAt(first_, 1), ctx, bar), ConstantValue(ArgAt(first_, 2), ctx, bar), args_);
    fromState_ = false;
  }
  void Fill(CALCCTX& ctx, DWORD start, DWORD n, double* out) override {
    if (perBar_) return fallback_.Fill(ctx, start, n, out);
    for (DWORD j = 0; j < n; ++j) {
      if (zero_) {
        out[j] = 0;
        continue;
      }
      out[j] = state_->At(zeto_, args_, ctx.bars, ctx.priceDivisor, start + j, fromState_);
      fromState_ = true;
    }
    if (!zero_) Reached(*state_, ctx, start + n - 1);
  }
  bool EagerSafe() const override { return false; }

 private:
  void Run(CALCCTX&, DWORD, DWORD, double*) override {}

  bool zeto_;
  SarState* state_ = nullptr;
  SarArgs args_{};
  bool fromState_ = false;
};

// ZIG with K and N one value per pass: the turning points are found at
// Begin and freed after the last bar.
class ZigNode : public StateNode {
 public:
  ZigNode(const CZtIndexExpression& owner, const FORMULA_TOKEN& token, const CZtIndexFunction& call)
      : StateNode(owner, token, call) {}
  void Begin(CALCCTX& ctx, DWORD bar) override {
    state_ = SiteState<ZigState>(first_);
    if (state_ && state_->calcId != ctx.calcId) {
      first_->site.reset();
      state_ = SiteState<ZigState>(first_);
    }
    perBar_ = !state_;
    if (perBar_) return;
    state_->calcId = ctx.calcId;
    const DWORD kind = ZigKind(ConstantValue(first_, ctx, bar));
    const double threshold = ConstantValue(ArgAt(first_, 1), ctx, bar) / 100;
    // Without memory the procedure reports and answers 0.
    perBar_ = !state_->Built() && !state_->Build(ctx.bars, ctx.barCount, kind, threshold);
  }
  void Fill(CALCCTX& ctx, DWORD start, DWORD n, double* out) override {
    if (perBar_) return fallback_.Fill(ctx, start, n, out);
    state_->Values(start, n, ctx.priceDivisor, out);
    if (start + n >= ctx.barCount) {
      first_->site.reset();
      perBar_ = true;
    }
  }
  bool EagerSafe() const override { return true; }

 private:
  void Run(CALCCTX&, DWORD, DWORD, double*) override {}

  ZigState* state_ = nullptr;
};

}  // namespace

bool RecursionPair(ColumnNode& a, ColumnNode& b) {
  return dynamic_cast<RecurNode*>(&a) && dynamic_cast<RecurNode*>(&b);
}

bool FillRecursionPair(CALCCTX& ctx, ColumnNode& a, ColumnNode& b, DWORD start, DWORD n, double* outA,
                       double* outB) {
  return RecurNode::FillPair(ctx, static_cast<RecurNode&>(a), static_cast<RecurNode&>(b), start, n, outA, outB);
}

namespace {

bool Constant(const CZtIndexFunction& call, int from) {
  for (int i = from; i < call.ArgumentCount(); ++i) {
    if (!IsConstantArgument(call.ArgumentAt(i))) return false;
  }
  return true;
}

}  // namespace

NodePtr BuildStatefulCall(const CZtIndexExpression& owner, const FORMULA_TOKEN& token, const CZtIndexFunction& call,
                          const CallNodeBuilder& builder) {
  const LibFunction proc = call.Procedure();
  const CZtIndexFunctionParam* first = call.FirstArgument();
  if (!first) return nullptr;
  auto arg = [&](int i) { return builder.build(*call.ArgumentAt(i)); };
  if (proc == FnEma && Constant(call, 1)) {
    return std::make_unique<RecurNode>(owner, token, call, RecurNode::kEma, arg(0), nullptr);
  }
  if (proc == FnEma || proc == FnDma) {
    // EMA reads N from bar 1 on, DMA reads X only where A applies: both are
    // read at every bar here.
    NodePtr x = arg(0);
    NodePtr weight = arg(1);
    if (!weight->EagerSafe() || (proc == FnDma && !x->EagerSafe())) return nullptr;
    return std::make_unique<RecurNode>(owner, token, call, proc == FnEma ? RecurNode::kEma : RecurNode::kDma,
                                       std::move(x), std::move(weight));
  }
  if (proc == FnSma && Constant(call, 1)) {
    return std::make_unique<RecurNode>(owner, token, call, RecurNode::kSma, arg(0), nullptr);
  }
  const struct {
    LibFunction proc;
    WindowFold fold;
  } kWindows[] = {{FnLlv, WindowFold::kLowest},
                  {FnHhv, WindowFold::kHighest},
                  {FnSum, WindowFold::kSum},
                  {FnCount, WindowFold::kCount},
                  {FnMa, WindowFold::kMean}};
  for (const auto& w : kWindows) {
    if (w.proc != proc || !Constant(call, 1)) continue;
    // A window computed afresh has the same bits as one stepped to it.
    return std::make_unique<WindowNode<WindowState, WindowFold>>(owner, token, call, w.fold, arg(0), false, true);
  }
  const struct {
    LibFunction proc;
    StatKind kind;
    bool root;
  } kStats[] = {{FnAveDev, StatKind::kAveDev, false}, {FnDevSq, StatKind::kDevSq, false},
                {FnVar, StatKind::kVar, false},       {FnVarP, StatKind::kVarP, false},
                {FnStd, StatKind::kVar, true},        {FnStdP, StatKind::kVarP, true}};
  for (const auto& s : kStats) {
    if (s.proc != proc || !Constant(call, 1)) continue;
    return std::make_unique<WindowNode<StatState, StatKind>>(owner, token, call, s.kind, arg(0), s.root, true);
  }
  if ((proc == FnSar || proc == FnSarZeto) && Constant(call, 0)) {
    return std::make_unique<SarNode>(owner, token, call, proc == FnSarZeto);
  }
  if (proc == FnZig && Constant(call, 0)) return std::make_unique<ZigNode>(owner, token, call);
  return nullptr;
}
