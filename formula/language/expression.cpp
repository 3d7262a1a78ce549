/*
 * Turns a postfix token list into a short program of steps and runs it to give an expression's
 * value at one bar. The builder reserves the buffer, writes the tokens, adds the calls and
 * references whose indexes the tokens hold, and ends with SetTokenCount, which derives the steps.
 * Evaluate then walks the steps over a scratch stack, and TokenValue fetches a leaf's value,
 * running a call's procedure where the leaf is a call. EvaluateColumns hands a run of bars to a
 * column plan that is kept until the tokens change.
 */
#include "formula/language/expression.h"

#include <cstring>

#include "foundation/containers/guarded_heap.h"
#include "formula/evaluation/column_plan.h"
#include "formula/language/function_table.h"
#include "formula/language/indicator.h"
#include "formula/evaluation/refother.h"

CZtIndexExpression::CZtIndexExpression() = default;

CZtIndexExpression::~CZtIndexExpression() {
  Clear();
  // Clear keeps the token buffer for reuse, so it has to be released separately here.
  MemFree(tokens_);
}

void CZtIndexExpression::Clear() {
  tokenCount_ = 0;
  calls_.clear();
  references_.clear();
  program_.clear();
  columns_.reset();
  columnsTried_ = false;
}

// Growing frees the old buffer without copying it, so reserve before writing tokens. The capacity
// counts one half only: a request for 10 allocates 20 entries and sets tokenCapacity_ to 10.
bool CZtIndexExpression::ReserveTokens(int tokens) {
  if (tokens < 1) tokens = 1;
  if (tokens <= tokenCapacity_) return true;
  MemFree(tokens_);
  // Set to 0 before allocating, so that a failure leaves a capacity that agrees with the null
  // buffer.
  tokenCapacity_ = 0;
  tokens_ = static_cast<FORMULA_TOKEN*>(MemAlloc(sizeof(FORMULA_TOKEN) * 2 * static_cast<SIZE_T>(tokens)));
  if (!tokens_) return false;
  tokenCapacity_ = tokens;
  return true;
}

// The count is clamped to the buffer: with a capacity of 8, a count of 12 becomes 8. The column
// plan came from the earlier tokens, so it is dropped and the next EvaluateColumns tries again.
void CZtIndexExpression::SetTokenCount(int count) {
  tokenCount_ = count < 0 ? 0 : (count > tokenCapacity_ ? tokenCapacity_ : count);
  BuildProgram();
  columns_.reset();
  columnsTried_ = false;
}

// Calls are only ever appended, so the index stored in a token stays good until Clear.
int CZtIndexExpression::AddFunction(std::unique_ptr<CZtIndexFunction> call) {
  calls_.push_back(std::move(call));
  return static_cast<int>(calls_.size()) - 1;
}

int CZtIndexExpression::AddReference(std::unique_ptr<CZtIndexRefother> reference) {
  references_.push_back(std::move(reference));
  return static_cast<int>(references_.size()) - 1;
}

CZtIndexFunction* CZtIndexExpression::FunctionAt(int n) const {
  return n >= 0 && n < FunctionCount() ? calls_[static_cast<size_t>(n)].get() : nullptr;
}

CZtIndexRefother* CZtIndexExpression::ReferenceAt(int n) const {
  return n >= 0 && n < ReferenceCount() ? references_[static_cast<size_t>(n)].get() : nullptr;
}

// A token whose index finds nothing gives 0 instead of an error, as do parameters and outputs when
// the context has no indicator.
double CZtIndexExpression::TokenValue(const FORMULA_TOKEN& token, const CALCCTX& ctx) const {
  switch (token.kind) {
    case kTokenNumber:
      return token.value;
    case kTokenParameter: {
      const CZtIndexParam* param = ctx.indicator ? ctx.indicator->GetParam(token.index) : nullptr;
      return param ? param->current : 0;
    }
    case kTokenCall: {
      const CZtIndexFunction* call = FunctionAt(token.index);
      return call ? call->Call(ctx) : 0;
    }
    case kTokenOutput: {
      const CZtIndexVariable* output = ctx.indicator ? ctx.indicator->GetVariable(token.index) : nullptr;
      return output ? output->GetValue(ctx.current) : 0;
    }
    case kTokenReference: {
      const CZtIndexRefother* reference = ReferenceAt(token.index);
      return reference ? reference->Evaluate(ctx) : 0;
    }
    default:
      return 0;
  }
}

// Replays the in-place reduction symbolically: an operand is either a leaf
// token that no step has evaluated yet or a value that an earlier step left
// on the stack. A list that does not reduce to one operand evaluates to 0,
// as the reduction gives.
void CZtIndexExpression::BuildProgram() {
  program_.clear();
  struct Operand {
    bool leaf;
    FORMULA_TOKEN token;
  };
  std::vector<Operand> operands;
  operands.reserve(static_cast<size_t>(tokenCount_));
  int depth = 0;
  int maxDepth = 1;
  for (int i = 0; i < tokenCount_; ++i) {
    const FORMULA_TOKEN& token = tokens_[i];
    if (token.kind != kTokenOperator) {
      operands.push_back({true, token});
      continue;
    }
    if (operands.size() < 2) {
      program_.clear();
      return;
    }
    // The right operand was pushed last, so it comes off first.
    const Operand right = operands.back();
    operands.pop_back();
    const Operand left = operands.back();
    operands.pop_back();
    program_.push_back({token.op, left.leaf, right.leaf, left.token, right.token});
    // Only compound operands occupy the run-time stack. For (A+B)*(C+D) the two sums raise the
    // depth to 1 and then 2, and the product takes both off and puts one back, so maxDepth is 2.
    depth -= (left.leaf ? 0 : 1) + (right.leaf ? 0 : 1);
    ++depth;
    if (depth > maxDepth) maxDepth = depth;
    operands.push_back({false, {}});
  }
  if (operands.size() != 1) {
    program_.clear();
    return;
  }
  // A lone leaf has no operator step to evaluate it, so it gets a push step, marked by op 0.
  if (operands.front().leaf) program_.push_back({0, true, false, operands.front().token, {}});
  stack_.assign(static_cast<size_t>(maxDepth), 0.0);
}

double CZtIndexExpression::Apply(const Step& step, double* stack, int& depth, const CALCCTX& ctx) const {
  // Compound operands are popped even if the operator ends up ignoring them; otherwise depth would
  // be wrong for the steps that follow.
  const double rightValue = step.rightLeaf ? 0 : stack[--depth];
  const double leftValue = step.leftLeaf ? 0 : stack[--depth];
  auto left = [&] { return step.leftLeaf ? TokenValue(step.left, ctx) : leftValue; };
  auto right = [&] { return step.rightLeaf ? TokenValue(step.right, ctx) : rightValue; };
  switch (step.op) {
    case kOpDivide: {
      // The divisor comes first, so a zero divisor gives 0 and a leaf on the left is not evaluated
      // at all.
      const double r = right();
      return r == 0 ? 0 : left() / r;
    }
    case kOpAnd:
      return left() != 0 && right() != 0 ? 1 : 0;
    case kOpOr:
      return left() != 0 || right() != 0 ? 1 : 0;
    default:
      break;
  }
  if (step.op < kOpMultiply || step.op > kOpOr) return 0;
  // Named locals fix the order as left, then right. C++ leaves the order open inside an expression
  // such as left() + right(), and calls keep state, so the order can matter.
  const double l = left();
  const double r = right();
  switch (step.op) {
    case kOpMultiply: return l * r;
    case kOpAdd: return l + r;
    case kOpSubtract: return l - r;
    case kOpLess: return l < r ? 1 : 0;
    case kOpGreater: return l > r ? 1 : 0;
    case kOpLessEqual: return l <= r ? 1 : 0;
    case kOpGreaterEqual: return l >= r ? 1 : 0;
    case kOpEqual: return l == r ? 1 : 0;
    default: return l != r ? 1 : 0;
  }
}

double CZtIndexExpression::Evaluate(const CALCCTX& ctx) const {
  if (program_.empty()) return 0;
  double* stack = stack_.data();
  int depth = 0;
  for (const Step& step : program_) {
    // Apply lowers depth through its reference, so the result is held in a local and pushed at the
    // lowered position.
    const double value = step.op == 0 ? TokenValue(step.left, ctx) : Apply(step, stack, depth, ctx);
    stack[depth++] = value;
  }
  return stack[0];
}

bool CZtIndexExpression::EvaluateColumns(const CALCCTX& ctx, DWORD count, double* out) const {
  // A failed build is remembered too: columns_ stays null and later calls return false without
  // trying again.
  if (!columnsTried_) {
    columns_ = ColumnPlan::Build(*this);
    columnsTried_ = true;
  }
  if (!columns_) return false;
  columns_->Compute(ctx, count, out);
  return true;
}

void CZtIndexExpression::BindReferences(HWND window, int agentKind, DWORD period) {
  // This expression's own references are bound from last to first, before those in the call
  // arguments.
  for (auto it = references_.rbegin(); it != references_.rend(); ++it) (*it)->Bind(window, agentKind, period);
  for (const auto& call : calls_) {
    for (int i = 0; i < call->ArgumentCount(); ++i) call->ArgumentAt(i)->BindReferences(window, agentKind, period);
  }
}

bool CZtIndexExpression::RefersToInstrument(const STKPTR& instrument) const {
  for (const auto& reference : references_) {
    if (reference->IsInstrument(instrument)) return true;
  }
  for (const auto& call : calls_) {
    for (int i = 0; i < call->ArgumentCount(); ++i) {
      if (call->ArgumentAt(i)->RefersToInstrument(instrument)) return true;
    }
  }
  return false;
}

void CZtIndexFunction::Reset() {
  std::memset(name_, 0, sizeof name_);
  proc_ = nullptr;
  args_.clear();
}

void CZtIndexFunction::SetName(const char* text, int length) {
  std::memset(name_, 0, sizeof name_);
  // One byte is kept for the terminator, which the memset has already put in place: a 40-byte name
  // is cut to 31 bytes.
  if (length > kNameSize - 1) length = kNameSize - 1;
  if (length > 0) std::memcpy(name_, text, static_cast<size_t>(length));
  proc_ = FindFuncProc(name_);
}

void CZtIndexFunction::AddArgument(std::unique_ptr<CZtIndexFunctionParam> argument) {
  // The link must be made before the push, while back() is still the previous argument. It stays
  // valid when the vector grows, because only the owning pointers move, not the arguments.
  if (!args_.empty()) args_.back()->next = argument.get();
  args_.push_back(std::move(argument));
}
