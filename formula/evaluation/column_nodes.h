// The nodes of a ColumnPlan (column_plan.h).
#pragma once

#include <memory>
#include <vector>

#include "formula/language/expression.h"

// Bars per Fill call.
constexpr DWORD kColumnBlock = 128;

class ColumnNode {
 public:
  virtual ~ColumnNode() = default;
  // Starts a pass (ctx.calcId) whose first value is wanted at `bar`.
  virtual void Begin(CALCCTX& ctx, DWORD bar) = 0;
  // Values of bars start .. start + n - 1 (n <= kColumnBlock), start being
  // `bar` of Begin or the end of the last Fill.
  virtual void Fill(CALCCTX& ctx, DWORD start, DWORD n, double* out) = 0;
  // Computing it at bars where the bar-by-bar evaluation skips it gives the
  // same values and leaves the same states.
  virtual bool EagerSafe() const = 0;
  // The values Fill would give, where they already lie for the whole pass
  // (a constant, an earlier output); null when they must be filled.
  virtual const double* View(CALCCTX&, DWORD /*start*/, DWORD /*n*/) { return nullptr; }
};

using NodePtr = std::unique_ptr<ColumnNode>;

// The node's values over start .. start + n - 1: its view, or `scratch`
// filled.
inline const double* ValuesOf(ColumnNode& node, CALCCTX& ctx, DWORD start, DWORD n, double* scratch) {
  if (const double* view = node.View(ctx, start, n)) return view;
  node.Fill(ctx, start, n, scratch);
  return scratch;
}

// A block of scratch values for a child's results.
struct Block {
  std::vector<double> v = std::vector<double>(kColumnBlock);
  double* data() { return v.data(); }
};

// One token evaluated bar by bar with the expression's own evaluator; also
// serves single bars for operands evaluated only where needed.
class TokenNode : public ColumnNode {
 public:
  TokenNode(const CZtIndexExpression& owner, const FORMULA_TOKEN& token, bool eagerSafe)
      : owner_(owner), token_(token), eagerSafe_(eagerSafe) {}
  void Begin(CALCCTX&, DWORD) override {}
  void Fill(CALCCTX& ctx, DWORD start, DWORD n, double* out) override {
    for (DWORD j = 0; j < n; ++j) out[j] = ValueAt(ctx, start + j);
  }
  double ValueAt(CALCCTX& ctx, DWORD bar) const {
    ctx.current = bar;
    return owner_.TokenValue(token_, ctx);
  }
  bool EagerSafe() const override { return eagerSafe_; }

 private:
  const CZtIndexExpression& owner_;
  FORMULA_TOKEN token_;
  bool eagerSafe_;
};

// The nodes of the functions computed a block at a time; null when the call
// is evaluated bar by bar. `build` makes the node of an argument expression.
struct CallNodeBuilder {
  NodePtr (*build)(const CZtIndexExpression& expression);
};
NodePtr BuildStatefulCall(const CZtIndexExpression& owner, const FORMULA_TOKEN& token,
                          const CZtIndexFunction& call, const CallNodeBuilder& builder);

// Whether a and b are both recursions (SMA, DMA, EMA nodes).
bool RecursionPair(ColumnNode& a, ColumnNode& b);
// Fills two recursions side by side in one loop; false, filling nothing,
// when one of them is not stepping on from its state.
bool FillRecursionPair(CALCCTX& ctx, ColumnNode& a, ColumnNode& b, DWORD start, DWORD n, double* outA,
                       double* outB);

// An argument made of numbers, parameters and operators only: one value per
// pass.
bool IsConstantArgument(const CZtIndexExpression* argument);
double ConstantValue(const CZtIndexExpression* argument, CALCCTX& ctx, DWORD bar);
