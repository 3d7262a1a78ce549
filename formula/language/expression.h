// CZtIndexExpression: one compiled formula expression, a postfix token list
// with the function calls and cross-instrument references its tokens name,
// and the evaluator that gives its value at one bar.
#pragma once

#include <memory>
#include <vector>

#include "formula/evaluation/calc_context.h"
#include "marketdata/instruments/stkptr.h"

class ColumnPlan;
class CZtIndexFunction;
class CZtIndexRefother;

// Token kinds.
constexpr BYTE kTokenOperator = 0;
constexpr BYTE kTokenNumber = 1;
constexpr BYTE kTokenParameter = 2;
constexpr BYTE kTokenCall = 3;
constexpr BYTE kTokenOutput = 4;
constexpr BYTE kTokenReference = 5;

// Operator codes.
constexpr BYTE kOpMultiply = 4;
constexpr BYTE kOpDivide = 5;
constexpr BYTE kOpAdd = 6;
constexpr BYTE kOpSubtract = 7;
constexpr BYTE kOpLess = 8;
constexpr BYTE kOpGreater = 9;
constexpr BYTE kOpLessEqual = 10;
constexpr BYTE kOpGreaterEqual = 11;
constexpr BYTE kOpEqual = 12;
constexpr BYTE kOpNotEqual = 13;
constexpr BYTE kOpAnd = 14;
constexpr BYTE kOpOr = 15;

// An output token's index for the output under work.
constexpr int kOutputUnderWork = -1;

struct FORMULA_TOKEN {
  BYTE kind;
  union {
    BYTE op;       // kTokenOperator
    double value;  // kTokenNumber
    int index;     // the other kinds
  };
};

class CZtIndexExpression {
 public:
  CZtIndexExpression();
  virtual ~CZtIndexExpression();
  CZtIndexExpression(const CZtIndexExpression&) = delete;
  CZtIndexExpression& operator=(const CZtIndexExpression&) = delete;

  // Token count 0, calls deleted, references released and deleted; the
  // token buffer stays for reuse.
  void Clear();

  // Room for `tokens` postfix tokens plus as many again of scratch; the
  // buffer is kept when it is large enough. False when memory runs out.
  bool ReserveTokens(int tokens);
  FORMULA_TOKEN* TokenBuffer() { return tokens_; }
  int TokenCapacity() const { return tokenCapacity_; }
  // Ends building: the first `count` tokens of the buffer are the postfix
  // list, and the evaluation program is derived from them.
  void SetTokenCount(int count);
  int TokenCount() const { return tokenCount_; }
  const FORMULA_TOKEN& TokenAt(int i) const { return tokens_[i]; }

  // Append and return the new element's index.
  int AddFunction(std::unique_ptr<CZtIndexFunction> call);
  int AddReference(std::unique_ptr<CZtIndexRefother> reference);
  CZtIndexFunction* FunctionAt(int n) const;
  CZtIndexRefother* ReferenceAt(int n) const;
  int FunctionCount() const { return static_cast<int>(calls_.size()); }
  int ReferenceCount() const { return static_cast<int>(references_.size()); }

  double TokenValue(const FORMULA_TOKEN& token, const CALCCTX& ctx) const;
  // The value at ctx.current. Operands are evaluated as a left-to-right
  // in-place reduction of the postfix list would evaluate them: every
  // compound operand always, a single-token operand unless it is the left
  // of "/" whose right is 0, or the right of AND / OR that the left decides.
  // Allocates nothing; one expression is never evaluated re-entrantly.
  double Evaluate(const CALCCTX& ctx) const;
  // out[0 .. count) = the values at bars ctx.current .. ctx.current + count
  // - 1, in order, a block of bars at a time: the same values and states as
  // Evaluate bar by bar (column_plan.h). False, computing nothing, when the
  // expression can only be evaluated bar by bar.
  bool EvaluateColumns(const CALCCTX& ctx, DWORD count, double* out) const;

  // Binds every reference here and in the arguments of the calls, at any
  // depth, to (window, agent kind, period).
  void BindReferences(HWND window, int agentKind, DWORD period);
  // Whether any reference here or in the calls' arguments reads `instrument`.
  bool RefersToInstrument(const STKPTR& instrument) const;

 private:
  // One evaluation step: push a leaf, or apply an operator to two operands,
  // each either a leaf evaluated by the step itself or a value on the stack.
  struct Step {
    BYTE op;  // 0: push `left`
    bool leftLeaf;
    bool rightLeaf;
    FORMULA_TOKEN left;
    FORMULA_TOKEN right;
  };
  void BuildProgram();
  double Apply(const Step& step, double* stack, int& depth, const CALCCTX& ctx) const;

  FORMULA_TOKEN* tokens_ = nullptr;
  int tokenCapacity_ = 0;
  int tokenCount_ = 0;
  std::vector<std::unique_ptr<CZtIndexFunction>> calls_;
  std::vector<std::unique_ptr<CZtIndexRefother>> references_;
  std::vector<Step> program_;
  // Scratch of Evaluate.
  mutable std::vector<double> stack_;
  // Made at the first EvaluateColumns after the tokens were set.
  mutable std::unique_ptr<ColumnPlan> columns_;
  mutable bool columnsTried_ = false;
};

class CallSiteState;

// One argument of a call: an expression and the argument after it. The
// first argument of a call also holds the state the function keeps for that
// call site (call_site.h).
struct CZtIndexFunctionParam : CZtIndexExpression {
  CZtIndexFunctionParam();
  ~CZtIndexFunctionParam() override;
  const CZtIndexFunctionParam* next = nullptr;
  mutable std::unique_ptr<CallSiteState> site;
};

// One call of a built-in function.
class CZtIndexFunction {
 public:
  static constexpr int kNameSize = 32;

  CZtIndexFunction() = default;
  CZtIndexFunction(const CZtIndexFunction&) = delete;
  CZtIndexFunction& operator=(const CZtIndexFunction&) = delete;

  // No procedure, empty name, arguments deleted.
  void Reset();
  // The name (bounded to 31 bytes) and its procedure from the function
  // table; no procedure when the name is not there.
  void SetName(const char* text, int length);
  void AddArgument(std::unique_ptr<CZtIndexFunctionParam> argument);
  // 0 without a procedure.
  double Call(const CALCCTX& ctx) const { return proc_ ? proc_(ctx, FirstArgument()) : 0; }

  const char* Name() const { return name_; }
  LibFunction Procedure() const { return proc_; }
  int ArgumentCount() const { return static_cast<int>(args_.size()); }
  const CZtIndexFunctionParam* FirstArgument() const { return args_.empty() ? nullptr : args_.front().get(); }
  CZtIndexFunctionParam* ArgumentAt(int i) const { return args_[static_cast<size_t>(i)].get(); }

 private:
  char name_[kNameSize] = {};
  LibFunction proc_ = nullptr;
  std::vector<std::unique_ptr<CZtIndexFunctionParam>> args_;
};
