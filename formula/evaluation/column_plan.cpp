/*
 * Turns a postfix expression into a tree of column nodes and runs the tree over blocks of at most
 * kColumnBlock bars. Build first refuses the expressions that need bar-by-bar evaluation, then
 * reduces the tokens on a stack of operands, with BuildLeaf and BuildCall choosing the node of
 * each leaf. Compute calls Begin once on the root, then Fill over consecutive ranges, and parents
 * pull the values they need from their children. Price nodes of one plan share converted columns,
 * which they find through gSharedColumns while the plan is being built.
 */
#include "formula/evaluation/column_plan.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "formula/evaluation/column_nodes.h"
#include "formula/evaluation/lanes.h"
#include "formula/language/function_args.h"
#include "formula/language/function_procs.h"
#include "formula/language/indicator.h"

namespace {

// A procedure missing from the list counts as stateless, so a function that keeps something from
// bar to bar must be entered here. Otherwise BuildCall could mark its TokenNode as safe to compute
// at bars the bar-by-bar evaluation skips.
bool Stateless(LibFunction proc) {
  static const LibFunction kStateful[] = {FnLlv,  FnHhv, FnSum, FnCount,   FnMa,   FnAveDev,  FnDevSq,
                                          FnVar,  FnVarP, FnStd, FnStdP,   FnSma,  FnDma,     FnEma,
                                          FnSar,  FnSarZeto, FnZig, FnBackSet, FnFilter, FnBarsLast, FnBarsSince};
  for (LibFunction f : kStateful) {
    if (f == proc) return false;
  }
  return true;
}

// No state and no side effect anywhere inside (references take calculation
// ids, so they count as side effects).
bool Pure(const CZtIndexExpression& e) {
  for (int i = 0; i < e.TokenCount(); ++i) {
    const FORMULA_TOKEN& t = e.TokenAt(i);
    if (t.kind == kTokenReference) return false;
    // This read changes nothing, but its value depends on which bars have been written so far, so
    // it may not be moved to other bars.
    if (t.kind == kTokenOutput && t.index == kOutputUnderWork) return false;
    if (t.kind != kTokenCall) continue;
    const CZtIndexFunction* call = e.FunctionAt(t.index);
    // A call without a function is refused as well, since nothing is known about it.
    if (!call || !Stateless(call->Procedure())) return false;
    for (int a = 0; a < call->ArgumentCount(); ++a) {
      if (!Pure(*call->ArgumentAt(a))) return false;
    }
  }
  return true;
}

// Call arguments are searched too, because a read buried in an argument needs the earlier bars
// just as much as one at the top level.
bool ReadsOutputUnderWork(const CZtIndexExpression& e) {
  for (int i = 0; i < e.TokenCount(); ++i) {
    const FORMULA_TOKEN& t = e.TokenAt(i);
    if (t.kind == kTokenOutput && t.index == kOutputUnderWork) return true;
    if (t.kind != kTokenCall) continue;
    const CZtIndexFunction* call = e.FunctionAt(t.index);
    for (int a = 0; call && a < call->ArgumentCount(); ++a) {
      if (ReadsOutputUnderWork(*call->ArgumentAt(a))) return true;
    }
  }
  return false;
}

// Nodes fill their operands recursively, so a plan is as deep as the
// operator tree with the calls' arguments below it; a formula of many
// thousand terms ("C+C+...") would overflow the stack. Deeper expressions are
// evaluated bar by bar, which keeps its operands on a stack of its own.
constexpr int kMaxPlanDepth = 500;

// The depth of the node tree BuildExpression would make, or more than
// `limit` as soon as it is known to exceed it. Recursion only follows call
// arguments, whose nesting the compiler bounds.
int PlanDepth(const CZtIndexExpression& e, int limit) {
  // Holds the depth of each pending operand where the evaluator would hold its value. For "C+C+C"
  // the stack goes 1, then 1 1, 2, 2 1 and 3, so a plain sum is as deep as it has terms.
  std::vector<int> operands;
  for (int i = 0; i < e.TokenCount(); ++i) {
    const FORMULA_TOKEN& t = e.TokenAt(i);
    int depth = 1;
    if (t.kind == kTokenOperator) {
      // BuildExpression answers an operator short of operands with a single ConstNode, hence depth
      // 1.
      if (operands.size() < 2) return 1;
      const int right = operands.back();
      operands.pop_back();
      depth = 1 + std::max(operands.back(), right);
      operands.pop_back();
    } else if (t.kind == kTokenCall) {
      const CZtIndexFunction* call = e.FunctionAt(t.index);
      for (int a = 0; call && a < call->ArgumentCount(); ++a) {
        // The call's node takes one level, so its arguments get one less. With a limit of 500, an
        // argument that reports 500 exceeds its 499 and makes the call 501, which is refused here
        // in turn.
        depth = std::max(depth, 1 + PlanDepth(*call->ArgumentAt(a), limit - 1));
      }
    }
    if (depth > limit) return depth;
    operands.push_back(depth);
  }
  return operands.empty() ? 1 : operands.back();
}

// One value for every bar, kept as a full block so that View can hand it out without copying. The
// block is the same for any start, but n must not exceed kColumnBlock.
class ConstNode : public ColumnNode {
 public:
  explicit ConstNode(double value) { Set(value); }
  void Begin(CALCCTX&, DWORD) override {}
  void Fill(CALCCTX&, DWORD, DWORD n, double* out) override {
    std::copy(values_.v.begin(), values_.v.begin() + n, out);
  }
  bool EagerSafe() const override { return true; }
  const double* View(CALCCTX&, DWORD, DWORD) override { return values_.data(); }

 protected:
  void Set(double value) {
    // Skips the refill when the value is unchanged. The sign is compared as well because -0 equals
    // 0, and NaN differs from itself and is refilled each time. The initial 0 matches the zeros
    // Block starts with.
    if (value == value_ && std::signbit(value) == std::signbit(value_)) return;
    value_ = value;
    std::fill(values_.v.begin(), values_.v.end(), value);
  }

 private:
  double value_ = 0;
  Block values_;
};

// The parameter is read again at each Begin, so the same plan follows a changed setting in the
// next pass. A missing indicator or parameter reads as 0.
class ParamNode : public ConstNode {
 public:
  explicit ParamNode(int index) : ConstNode(0), index_(index) {}
  void Begin(CALCCTX& ctx, DWORD) override {
    const CZtIndexParam* param = ctx.indicator ? ctx.indicator->GetParam(index_) : nullptr;
    Set(param ? param->current : 0);
  }

 private:
  int index_;
};

// Reads an output straight from the array of its variable, which it does not own; the array must
// stay in place from Begin to the last Fill of the pass.
class OutputNode : public ColumnNode {
 public:
  explicit OutputNode(int index) : index_(index) {}
  void Begin(CALCCTX& ctx, DWORD) override {
    const CZtIndexVariable* output = ctx.indicator ? ctx.indicator->GetVariable(index_) : nullptr;
    // A missing output or one with a record draw style has no doubles to read. Its capacity
    // becomes 0, so Fill answers 0 throughout.
    values_ = output && !IsRecordStyle(output->drawStyle) ? static_cast<const double*>(output->Values()) : nullptr;
    capacity_ = values_ ? output->ValueCapacity() : 0;
  }
  void Fill(CALCCTX&, DWORD start, DWORD n, double* out) override {
    // Bars past the array read as 0. With capacity 100, start 64 and n 128, 36 values are copied
    // and 92 set to 0. The comparison with start comes first because the unsigned subtraction
    // would wrap.
    const DWORD held = start >= capacity_ ? 0 : (capacity_ - start < n ? capacity_ - start : n);
    for (DWORD j = 0; j < held; ++j) out[j] = values_[start + j];
    for (DWORD j = held; j < n; ++j) out[j] = 0;
  }
  bool EagerSafe() const override { return true; }
  const double* View(CALCCTX&, DWORD start, DWORD n) override {
    // Only a range lying wholly inside the array can be viewed; one that crosses its end goes
    // through Fill, which supplies the zeros.
    return start < capacity_ && capacity_ - start >= n ? values_ + start : nullptr;
  }

 private:
  int index_;
  const double* values_ = nullptr;
  DWORD capacity_ = 0;
};

// Converts one field of the bar records to doubles. Prices are stored as integers and divided by
// ctx.priceDivisor, while volume and amount are taken as they are.
class FieldNode : public ColumnNode {
 public:
  enum Kind { kPrice, kVolume, kAmount };
  FieldNode(Kind kind, DWORD BARDATA::*price) : kind_(kind), price_(price) {}
  void Begin(CALCCTX&, DWORD) override {}
  void Fill(CALCCTX& ctx, DWORD start, DWORD n, double* out) override {
    const BARDATA* bars = ctx.bars + start;
    if (kind_ == kVolume) {
      for (DWORD j = 0; j < n; ++j) out[j] = bars[j].volume;
    } else if (kind_ == kAmount) {
      for (DWORD j = 0; j < n; ++j) out[j] = bars[j].amount;
    } else {
      // A divisor of 0 leaves the prices undivided.
      const double d = ctx.priceDivisor ? ctx.priceDivisor : 1;
      DWORD j = 0;
      // Two bars per step, and the loop after it takes an odd last bar: for n = 5 the pairs are
      // 0-1 and 2-3, and bar 4 is done alone.
      for (; j + 2 <= n; j += 2) {
        const Lanes v{static_cast<double>(bars[j].*price_), static_cast<double>(bars[j + 1].*price_)};
        StoreLanes(out + j, v / Splat<Lanes>(d));
      }
      for (; j < n; ++j) out[j] = static_cast<double>(bars[j].*price_) / d;
    }
  }
  bool EagerSafe() const override { return true; }
  // The key by which PriceNode finds an existing column; null for volume and amount.
  DWORD BARDATA::*Price() const { return kind_ == kPrice ? price_ : nullptr; }

 private:
  Kind kind_;
  DWORD BARDATA::*price_;
};

// A price column read by several nodes of one plan is converted once per
// block: the first reader fills it, the others copy it.
struct SharedColumn {
  FieldNode node;
  Block values;
  // The pass and range the values belong to. The initial count of 0 matches no real request, so
  // the first reader fills the block whatever its calculation id.
  uint64_t calcId = 0;
  DWORD start = 0;
  DWORD count = 0;
};

// Has no View on purpose. In C - REF(C,1) both operands read the same column at different ranges,
// so filling the right one overwrites the block while the left one's values are still needed; each
// reader therefore takes a copy.
class SharedFieldNode : public ColumnNode {
 public:
  explicit SharedFieldNode(SharedColumn& column) : column_(column) {}
  void Begin(CALCCTX&, DWORD) override {}
  void Fill(CALCCTX& ctx, DWORD start, DWORD n, double* out) override {
    SharedColumn& c = column_;
    // All three must match. A reader shifted by REF replaces the block with its own range, and the
    // next reader of the old range converts it again.
    if (c.calcId != ctx.calcId || c.start != start || c.count != n) {
      c.node.Fill(ctx, start, n, c.values.data());
      c.calcId = ctx.calcId;
      c.start = start;
      c.count = n;
    }
    std::copy(c.values.v.begin(), c.values.v.begin() + n, out);
  }
  bool EagerSafe() const override { return true; }

 private:
  SharedColumn& column_;
};

// The shared price columns of the plan being built.
std::vector<std::unique_ptr<SharedColumn>>* gSharedColumns = nullptr;

// Returns a reader of the plan's shared column for this price, adding the column on first use.
// Without a plan being built there is nothing to share, and the node converts for itself.
NodePtr PriceNode(DWORD BARDATA::*price) {
  if (!gSharedColumns) return std::make_unique<FieldNode>(FieldNode::kPrice, price);
  for (const auto& column : *gSharedColumns) {
    if (column->node.Price() == price) return std::make_unique<SharedFieldNode>(*column);
  }
  // The columns are held by pointer, so the references kept by earlier nodes stay valid when the
  // vector grows.
  gSharedColumns->push_back(std::make_unique<SharedColumn>(SharedColumn{FieldNode(FieldNode::kPrice, price), {}}));
  return std::make_unique<SharedFieldNode>(*gSharedColumns->back());
}

// An operator; a leaf operand that the bar-by-bar evaluation may skip and
// that is not safe to compute everywhere is a TokenNode asked per bar.
class BinaryNode : public ColumnNode {
 public:
  // RecursionPair looks at the two children, so left_ and right_ must stay declared before
  // paired_. A lazy operand is a TokenNode and never forms a pair.
  BinaryNode(BYTE op, NodePtr left, NodePtr right, bool lazyLeft, bool lazyRight)
      : op_(op),
        left_(std::move(left)),
        right_(std::move(right)),
        lazyLeft_(lazyLeft),
        lazyRight_(lazyRight),
        paired_(RecursionPair(*left_, *right_)) {}
  void Begin(CALCCTX& ctx, DWORD bar) override {
    left_->Begin(ctx, bar);
    right_->Begin(ctx, bar);
  }
  void Fill(CALCCTX& ctx, DWORD start, DWORD n, double* out) override;
  bool EagerSafe() const override { return left_->EagerSafe() && right_->EagerSafe(); }

 private:
  BYTE op_;
  NodePtr left_;
  NodePtr right_;
  bool lazyLeft_;
  bool lazyRight_;
  bool paired_;
  Block l_;
  Block r_;
};

// Takes one of three ways: a lazy right operand, a lazy left operand, or both operands as full
// blocks combined by the switch.
void BinaryNode::Fill(CALCCTX& ctx, DWORD start, DWORD n, double* out) {
  const double* l = l_.data();
  const double* r = r_.data();
  // Relies on the operator codes running from kOpMultiply to kOpOr. What lies outside gives 0, so
  // the default case below can stand for kOpOr.
  if (op_ < kOpMultiply || op_ > kOpOr) {
    for (DWORD j = 0; j < n; ++j) out[j] = 0;
    return;
  }
  if (lazyRight_) {
    // The cast holds because BuildExpression puts a TokenNode in place whenever it sets the flag;
    // the same goes for lazyLeft_.
    auto& right = static_cast<TokenNode&>(*right_);
    l = ValuesOf(*left_, ctx, start, n, l_.data());
    for (DWORD j = 0; j < n; ++j) {
      if (op_ == kOpAnd) {
        // The right operand is asked only where the left one leaves the result open: for AND at
        // bars where l is not 0, for OR at bars where it is 0. Asking elsewhere could advance
        // states the bar-by-bar evaluation leaves alone.
        out[j] = l[j] != 0 && right.ValueAt(ctx, start + j) != 0 ? 1 : 0;
      } else {
        out[j] = l[j] != 0 || right.ValueAt(ctx, start + j) != 0 ? 1 : 0;
      }
    }
    return;
  }
  if (lazyLeft_) {
    auto& left = static_cast<TokenNode&>(*left_);
    r = ValuesOf(*right_, ctx, start, n, r_.data());
    // The divisor is known for the whole block first, so the dividend is not evaluated at bars
    // where the divisor is 0 and the result is 0 anyway.
    for (DWORD j = 0; j < n; ++j) out[j] = r[j] == 0 ? 0 : left.ValueAt(ctx, start + j) / r[j];
    return;
  }
  // A successful pair fill writes to l_ and r_, where l and r already point. When it declines, as
  // in a block where a recursion takes its first value, nothing has been filled and both operands
  // are computed one after the other.
  if (!paired_ || !FillRecursionPair(ctx, *left_, *right_, start, n, l_.data(), r_.data())) {
    l = ValuesOf(*left_, ctx, start, n, l_.data());
    r = ValuesOf(*right_, ctx, start, n, r_.data());
  }
  // Turns a comparison into 1 or 0. For single doubles the comparison is a bool; for lanes it is a
  // mask, and the choice is made in each lane separately.
  auto flag = [](auto holds) {
    using T = std::conditional_t<std::is_same_v<decltype(holds), bool>, double, Lanes>;
    return holds ? Splat<T>(1) : Splat<T>(0);
  };
  switch (op_) {
    case kOpMultiply:
      MapLanes(l, r, out, n, [](auto a, auto b) { return a * b; });
      break;
    case kOpDivide:
      // Lanes divide by 0 as well (no trap), and the 0 is chosen after.
      MapLanes(l, r, out, n, [](auto a, auto b) { return b == 0 ? Splat<decltype(a)>(0) : a / b; });
      break;
    case kOpAdd:
      MapLanes(l, r, out, n, [](auto a, auto b) { return a + b; });
      break;
    case kOpSubtract:
      MapLanes(l, r, out, n, [](auto a, auto b) { return a - b; });
      break;
    case kOpLess:
      MapLanes(l, r, out, n, [&](auto a, auto b) { return flag(a < b); });
      break;
    case kOpGreater:
      MapLanes(l, r, out, n, [&](auto a, auto b) { return flag(a > b); });
      break;
    case kOpLessEqual:
      MapLanes(l, r, out, n, [&](auto a, auto b) { return flag(a <= b); });
      break;
    case kOpGreaterEqual:
      MapLanes(l, r, out, n, [&](auto a, auto b) { return flag(a >= b); });
      break;
    case kOpEqual:
      MapLanes(l, r, out, n, [&](auto a, auto b) { return flag(a == b); });
      break;
    case kOpNotEqual:
      MapLanes(l, r, out, n, [&](auto a, auto b) { return flag(a != b); });
      break;
    case kOpAnd:
      // NaN differs from 0 and so counts as true, here and in OR.
      for (DWORD j = 0; j < n; ++j) out[j] = l[j] != 0 && r[j] != 0 ? 1 : 0;
      break;
    default:
      for (DWORD j = 0; j < n; ++j) out[j] = l[j] != 0 || r[j] != 0 ? 1 : 0;
      break;
  }
}

// REF(X, N) with N one value per pass: X at max(0, i - k).
class RefNode : public ColumnNode {
 public:
  RefNode(NodePtr x, const CZtIndexExpression* n) : x_(std::move(x)), n_(n) {}
  void Begin(CALCCTX& ctx, DWORD bar) override {
    // N is read once per pass. A negative N makes the whole column 0, and X is then neither begun
    // nor filled.
    const double n = ConstantValue(n_, ctx, bar);
    zero_ = n < 0;
    // X at bar 0 may differ from one pass to the next, so the kept value is dropped.
    haveFirst_ = false;
    if (zero_) return;
    k_ = static_cast<DWORD>(TruncateToInt(n));
    // X starts k bars earlier than this node: with k = 5 a pass from bar 100 begins X at 95, and
    // one from bar 3 begins it at 0.
    x_->Begin(ctx, bar > k_ ? bar - k_ : 0);
  }
  void Fill(CALCCTX& ctx, DWORD start, DWORD n, double* out) override {
    DWORD j = 0;
    if (zero_) {
      for (; j < n; ++j) out[j] = 0;
      return;
    }
    // Bars 0 to k all take X at bar 0, which is filled once. With k = 3, start 0 and n 8, bars 0
    // to 3 get that value, and the remaining four come from X at bars 1 to 4. X thus still sees
    // consecutive ranges, as Fill requires.
    for (; j < n && start + j <= k_; ++j) {
      if (!haveFirst_) {
        x_->Fill(ctx, 0, 1, &first_);
        haveFirst_ = true;
      }
      out[j] = first_;
    }
    if (j < n) x_->Fill(ctx, start + j - k_, n - j, out + j);
  }
  bool EagerSafe() const override { return x_->EagerSafe(); }

 private:
  NodePtr x_;
  const CZtIndexExpression* n_;
  bool zero_ = false;
  DWORD k_ = 0;
  bool haveFirst_ = false;
  double first_ = 0;
};

// MAX / MIN: the first argument, replaced by a later one only when strictly
// greater / smaller.
class ExtremeNode : public ColumnNode {
 public:
  ExtremeNode(std::vector<NodePtr> args, bool greatest) : args_(std::move(args)), greatest_(greatest) {}
  void Begin(CALCCTX& ctx, DWORD bar) override {
    for (auto& a : args_) a->Begin(ctx, bar);
  }
  void Fill(CALCCTX& ctx, DWORD start, DWORD n, double* out) override {
    // The first argument goes into out, which then serves as the running best; it must be a Fill,
    // not a view, because out is overwritten. MAX(3,5,4) goes 3, 5, 5 at a bar.
    args_[0]->Fill(ctx, start, n, out);
    for (size_t a = 1; a < args_.size(); ++a) {
      const double* v = ValuesOf(*args_[a], ctx, start, n, v_.data());
      if (greatest_) {
        // A comparison with NaN is false, so a NaN in a later argument is passed over, while one
        // in the first argument stays.
        MapLanes(v, out, out, n, [](auto x, auto best) { return x > best ? x : best; });
      } else {
        MapLanes(v, out, out, n, [](auto x, auto best) { return x < best ? x : best; });
      }
    }
  }
  bool EagerSafe() const override {
    for (const auto& a : args_) {
      if (!a->EagerSafe()) return false;
    }
    return true;
  }

 private:
  std::vector<NodePtr> args_;
  bool greatest_;
  Block v_;
};

// Works in place: X is filled into out and each value is replaced by its absolute value. MapLanes
// takes two inputs, so out is passed twice and the second is ignored.
class AbsNode : public ColumnNode {
 public:
  explicit AbsNode(NodePtr x) : x_(std::move(x)) {}
  void Begin(CALCCTX& ctx, DWORD bar) override { x_->Begin(ctx, bar); }
  void Fill(CALCCTX& ctx, DWORD start, DWORD n, double* out) override {
    x_->Fill(ctx, start, n, out);
    MapLanes(out, out, out, n, [](auto a, auto) {
      if constexpr (std::is_same_v<decltype(a), double>) {
        return std::fabs(a);
      } else {
        // The sign bit cleared, as fabs does, NaN and -0 included.
        using Bits = int64_t __attribute__((vector_size(16)));
        return reinterpret_cast<Lanes>(reinterpret_cast<Bits>(a) & Bits{INT64_MAX, INT64_MAX});
      }
    });
  }
  bool EagerSafe() const override { return x_->EagerSafe(); }

 private:
  NodePtr x_;
};

// IF with branches that may be computed at every bar.
class IfNode : public ColumnNode {
 public:
  IfNode(NodePtr c, NodePtr a, NodePtr b) : c_(std::move(c)), a_(std::move(a)), b_(std::move(b)) {}
  void Begin(CALCCTX& ctx, DWORD bar) override {
    c_->Begin(ctx, bar);
    a_->Begin(ctx, bar);
    b_->Begin(ctx, bar);
  }
  void Fill(CALCCTX& ctx, DWORD start, DWORD n, double* out) override {
    // The condition is kept in out until the last loop replaces it by the chosen branch, which
    // saves a block.
    c_->Fill(ctx, start, n, out);
    a_->Fill(ctx, start, n, a.data());
    b_->Fill(ctx, start, n, b.data());
    for (DWORD j = 0; j < n; ++j) out[j] = out[j] != 0 ? a.v[j] : b.v[j];
  }
  // The branches need no check, since BuildCall makes an IfNode only when both are safe at every
  // bar.
  bool EagerSafe() const override { return c_->EagerSafe(); }

 private:
  NodePtr c_;
  NodePtr a_;
  NodePtr b_;
  Block a;
  Block b;
};

// Declared ahead because call arguments are expressions themselves: BuildExpression reaches
// BuildCall through BuildLeaf, and Argument leads back to it.
NodePtr BuildExpression(const CZtIndexExpression& e);

// An argument that is not there becomes the constant 0.
NodePtr Argument(const CZtIndexFunction& call, int i) {
  const CZtIndexFunctionParam* arg = ArgAt(call.FirstArgument(), i);
  return arg ? BuildExpression(*arg) : std::make_unique<ConstNode>(0);
}

// Tries the special nodes first, then the nodes with state, and last the TokenNode that evaluates
// the call bar by bar. Arguments built for a node that is then refused are simply dropped.
NodePtr BuildCall(const CZtIndexExpression& owner, const FORMULA_TOKEN& token) {
  const CZtIndexFunction* call = owner.FunctionAt(token.index);
  if (!call || !call->Procedure()) return std::make_unique<ConstNode>(0);
  const LibFunction proc = call->Procedure();
  const struct {
    LibFunction proc;
    FieldNode::Kind kind;
    DWORD BARDATA::*price;
  } kFields[] = {{FnClose, FieldNode::kPrice, &BARDATA::close},   {FnOpen, FieldNode::kPrice, &BARDATA::open},
                 {FnHigh, FieldNode::kPrice, &BARDATA::high},     {FnLow, FieldNode::kPrice, &BARDATA::low},
                 {FnSettle, FieldNode::kPrice, &BARDATA::settlement}, {FnVol, FieldNode::kVolume, nullptr},
                 {FnAmount, FieldNode::kAmount, nullptr}};
  for (const auto& f : kFields) {
    if (f.proc != proc) continue;
    // Only prices go through the shared columns; volume and amount need no division and get a node
    // of their own.
    if (f.kind == FieldNode::kPrice) return PriceNode(f.price);
    return std::make_unique<FieldNode>(f.kind, f.price);
  }
  // REF reads X at bar 0 once where the bar-by-bar call reads it at every bar
  // up to N: the same only for X that may be computed at any bar.
  if (proc == FnRef && IsConstantArgument(ArgAt(call->FirstArgument(), 1))) {
    NodePtr x = Argument(*call, 0);
    if (x->EagerSafe()) return std::make_unique<RefNode>(std::move(x), ArgAt(call->FirstArgument(), 1));
  }
  if (proc == FnMax || proc == FnMin) {
    std::vector<NodePtr> args;
    for (int i = 0; i < call->ArgumentCount(); ++i) args.push_back(Argument(*call, i));
    return std::make_unique<ExtremeNode>(std::move(args), proc == FnMax);
  }
  if (proc == FnAbs) return std::make_unique<AbsNode>(Argument(*call, 0));
  if (proc == FnIf) {
    // The branches are built before the condition because they decide whether an IfNode is
    // possible. If either must be skipped at some bars, the call ends up as a TokenNode, which
    // leaves that choice to the evaluator.
    NodePtr a = Argument(*call, 1);
    NodePtr b = Argument(*call, 2);
    if (a->EagerSafe() && b->EagerSafe()) return std::make_unique<IfNode>(Argument(*call, 0), std::move(a), std::move(b));
  }
  // Null means that no block form fits, for example when a window function has a length that
  // varies by bar.
  if (NodePtr node = BuildStatefulCall(owner, token, *call, CallNodeBuilder{BuildExpression})) return node;
  // Safe at every bar only if the function itself keeps no state and all its arguments are pure;
  // the first impure argument settles it.
  return std::make_unique<TokenNode>(owner, token, Stateless(proc) && [&] {
    for (int i = 0; i < call->ArgumentCount(); ++i) {
      if (!Pure(*call->ArgumentAt(i))) return false;
    }
    return true;
  }());
}

NodePtr BuildLeaf(const CZtIndexExpression& owner, const FORMULA_TOKEN& token) {
  switch (token.kind) {
    case kTokenNumber:
      return std::make_unique<ConstNode>(token.value);
    case kTokenParameter:
      return std::make_unique<ParamNode>(token.index);
    case kTokenOutput:
      return std::make_unique<OutputNode>(token.index);
    case kTokenCall:
      return BuildCall(owner, token);
    // Never safe to compute where it would be skipped, because evaluating a reference takes
    // calculation ids.
    case kTokenReference:
      return std::make_unique<TokenNode>(owner, token, false);
    default:
      return std::make_unique<ConstNode>(0);
  }
}

// Mirrors the evaluator's reduction of the postfix list: an operand is a
// leaf token or the result of an earlier operator.
NodePtr BuildExpression(const CZtIndexExpression& e) {
  // The token is kept beside the node so that a leaf can be rebuilt as a TokenNode once the
  // operator using it is known.
  struct Operand {
    NodePtr node;
    bool leaf;
    FORMULA_TOKEN token;
  };
  std::vector<Operand> operands;
  for (int i = 0; i < e.TokenCount(); ++i) {
    const FORMULA_TOKEN& token = e.TokenAt(i);
    if (token.kind != kTokenOperator) {
      operands.push_back({BuildLeaf(e, token), true, token});
      continue;
    }
    if (operands.size() < 2) return std::make_unique<ConstNode>(0);
    // In postfix order the right operand was pushed last and so comes off first.
    Operand right = std::move(operands.back());
    operands.pop_back();
    Operand left = std::move(operands.back());
    operands.pop_back();
    // Only leaves can be lazy: an operand that is itself an operator's result has been reduced
    // before this operator is reached, so the evaluator computes it at every bar too.
    const bool lazyRight = (token.op == kOpAnd || token.op == kOpOr) && right.leaf && !right.node->EagerSafe();
    const bool lazyLeft = token.op == kOpDivide && left.leaf && !left.node->EagerSafe();
    // Replaces the block node, which would step through all bars, by one that can be asked for a
    // single bar.
    if (lazyRight) right.node = std::make_unique<TokenNode>(e, right.token, false);
    if (lazyLeft) left.node = std::make_unique<TokenNode>(e, left.token, false);
    operands.push_back(
        {std::make_unique<BinaryNode>(token.op, std::move(left.node), std::move(right.node), lazyLeft, lazyRight),
         false,
         {}});
  }
  // A well-formed list leaves exactly one operand; an empty or unfinished one gives the constant
  // 0.
  if (operands.size() != 1) return std::make_unique<ConstNode>(0);
  return std::move(operands.front().node);
}

}  // namespace

// A missing argument counts as constant, in step with ConstantValue, which gives 0 for it.
bool IsConstantArgument(const CZtIndexExpression* argument) {
  if (!argument) return true;
  for (int i = 0; i < argument->TokenCount(); ++i) {
    const BYTE kind = argument->TokenAt(i).kind;
    if (kind != kTokenNumber && kind != kTokenParameter && kind != kTokenOperator) return false;
  }
  return true;
}

double ConstantValue(const CZtIndexExpression* argument, CALCCTX& ctx, DWORD bar) {
  if (!argument) return 0;
  // The evaluator takes its bar from the context, and ctx.current stays at `bar` afterwards.
  ctx.current = bar;
  return argument->Evaluate(ctx);
}

// Defined here because SharedColumn is known only to this source; the header needs no more than
// the name.
struct ColumnPlan::Shared {
  std::vector<std::unique_ptr<SharedColumn>> columns;
};

ColumnPlan::ColumnPlan() : shared_(std::make_unique<Shared>()) {}
// Defined where Shared and ColumnNode are complete types, which deleting them through the
// unique_ptr members requires.
ColumnPlan::~ColumnPlan() = default;

std::unique_ptr<ColumnPlan> ColumnPlan::Build(const CZtIndexExpression& expression) {
  // Both checks come before any node is made, so an expression that is too deep never becomes a
  // tree.
  if (ReadsOutputUnderWork(expression) || PlanDepth(expression, kMaxPlanDepth) > kMaxPlanDepth) return nullptr;
  std::unique_ptr<ColumnPlan> plan(new ColumnPlan);
  // Set only while the nodes are made. They keep references to the columns themselves, so the
  // pointer is cleared before the plan is handed out.
  gSharedColumns = &plan->shared_->columns;
  plan->root_ = BuildExpression(expression);
  gSharedColumns = nullptr;
  return plan;
}

// The caller supplies room for count values. Fill ranges follow one another without gaps, as the
// nodes with state need; 300 bars are done as 128, 128 and 44.
void ColumnPlan::Compute(const CALCCTX& context, DWORD count, double* values) {
  // A copy, because the nodes move ctx.current while they evaluate single bars and constant
  // arguments.
  CALCCTX ctx = context;
  const DWORD first = context.current;
  root_->Begin(ctx, first);
  for (DWORD done = 0; done < count;) {
    const DWORD n = count - done < kColumnBlock ? count - done : kColumnBlock;
    root_->Fill(ctx, first + done, n, values + done);
    done += n;
  }
}
