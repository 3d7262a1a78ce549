/*
 * Compiles formula text into postfix tokens by recursive descent for calls and operator precedence
 * for the rest. ParseExpression scans the text twice with ScanExpression: the first pass checks it
 * and counts tokens, the second feeds a PostfixBuilder that writes into the target's buffer. A
 * call found on the way goes through ParseFunctionCall and ParseCallArguments, which come back to
 * ParseExpression for each argument. The parsers return the number of bytes used, negative on
 * failure, and wholeSeries is only ever set, so the caller must initialise it.
 */
#include <cstring>

#include "formula/language/formula_compiler.h"
#include "formula/language/formula_text.h"
#include "formula/language/function_table.h"
#include "formula/language/messages.h"
#include "formula/evaluation/refother.h"

namespace {

constexpr int kMaxNameLength = 15;
// Operator-stack entries besides operator codes.
constexpr BYTE kOpenMarker = 0;
constexpr BYTE kNegation = 1;

// Operators on the stack whose code is below the incoming operator's limit
// are output first.
BYTE PopLimit(BYTE op) {
  // Codes rise as binding gets looser, and each limit lies just above the incoming operator's own
  // group, so equal precedence groups from the left. In A-B+C the "+" has limit 8 and outputs the
  // waiting "-" (7), giving A B - C +. In A+B*C the "*" has limit 6, so "+" (6) stays and the
  // result is A B C * +.
  switch (op) {
    case kOpMultiply:
    case kOpDivide:
      return 6;
    case kOpAdd:
    case kOpSubtract:
      return 8;
    case kOpEqual:
    case kOpNotEqual:
      return 14;
    case kOpAnd:
      return 15;
    case kOpOr:
      return 16;
    default:
      return 12;
  }
}

// The operator at p and its length; 0 when p holds none.
int ScanOperator(const char* p, const char* end, BYTE& op) {
  // At the end of the text next is 0, so a final "<" or ">" is read as a one-byte operator without
  // reading past the end.
  const char next = p + 1 < end ? p[1] : 0;
  switch (*p) {
    case '*': op = kOpMultiply; return 1;
    case '/': op = kOpDivide; return 1;
    case '+': op = kOpAdd; return 1;
    case '-': op = kOpSubtract; return 1;
    case '=': op = kOpEqual; return 1;
    case '<':
      if (next == '=') { op = kOpLessEqual; return 2; }
      if (next == '>') { op = kOpNotEqual; return 2; }
      op = kOpLess;
      return 1;
    case '>':
      if (next == '=') { op = kOpGreaterEqual; return 2; }
      op = kOpGreater;
      return 1;
    default:
      return 0;
  }
}

// A second sign and a quoted reference are not accepted here, so the first "-" of "--A" is taken
// as an infix operator and refused for want of a left operand.
bool BeginsSignedOperand(const char* p, const char* end) {
  if (p >= end) return false;
  const BYTE b = static_cast<BYTE>(*p);
  if (IsAsciiUpper(b) || IsAsciiDigit(b) || b == '_' || b == '(' || IsGbkLead(b)) return true;
  return b == '.' && p + 1 < end && IsAsciiDigit(static_cast<BYTE>(p[1]));
}

// Checked after a comma, so that an argument list such as "(A,)" is refused at the place where the
// argument should begin.
bool BeginsArgument(const char* p, const char* end) {
  if (p >= end) return false;
  const BYTE b = static_cast<BYTE>(*p);
  return IsAsciiUpper(b) || IsAsciiDigit(b) || IsGbkLead(b) || std::strchr("_+-(.\"", b) != nullptr;
}

FORMULA_TOKEN Token(BYTE kind, int index) {
  FORMULA_TOKEN t{};
  t.kind = kind;
  t.index = index;
  return t;
}

}  // namespace

// Shunting-yard over the token buffer: postfix output in its first half,
// the operator stack in its second.
class FormulaCompiler::PostfixBuilder {
 public:
  // The buffer must hold 2 * half entries. Emit and Push each check their own half, so the output
  // can't run into the operator stack.
  PostfixBuilder(FORMULA_TOKEN* buffer, int half) : out_(buffer), stack_(buffer + half), half_(half) {}

  bool Operand(const FORMULA_TOKEN& token) { return Emit(token) && EmitNegations(); }
  // Negation is compiled as 0 minus the operand. The marker waits on the stack until the next
  // operand or closed bracket is out, so it binds tighter than any infix operator: -A*B becomes 0
  // A - B *, which is (0-A)*B.
  bool Sign() {
    FORMULA_TOKEN zero{};
    zero.kind = kTokenNumber;
    zero.value = 0;
    return Emit(zero) && Push(kNegation);
  }
  bool Infix(BYTE op) {
    const BYTE limit = PopLimit(op);
    // An open marker has a code below kNegation, so the loop stops there and operators outside a
    // bracket wait until it closes.
    while (depth_ > 0 && stack_[depth_ - 1].op > kNegation && stack_[depth_ - 1].op < limit) {
      if (!EmitOperator(stack_[--depth_].op)) return false;
    }
    return Push(op);
  }
  bool Open() { return Push(kOpenMarker); }
  bool Close() {
    while (depth_ > 0 && stack_[depth_ - 1].op != kOpenMarker) {
      if (!EmitOperator(stack_[--depth_].op)) return false;
    }
    if (depth_ > 0) --depth_;
    // The bracket as a whole is the operand of a sign before it: -(A+B) becomes 0 A B + -.
    return EmitNegations();
  }
  bool Finish() {
    while (depth_ > 0) {
      const BYTE op = stack_[--depth_].op;
      if (op != kOpenMarker && !EmitOperator(op)) return false;
    }
    return true;
  }
  int Count() const { return count_; }

 private:
  bool Emit(const FORMULA_TOKEN& token) {
    if (count_ >= half_) return false;
    out_[count_++] = token;
    return true;
  }
  bool EmitOperator(BYTE op) {
    FORMULA_TOKEN t{};
    t.kind = kTokenOperator;
    t.op = op == kNegation ? kOpSubtract : op;
    return Emit(t);
  }
  bool EmitNegations() {
    while (depth_ > 0 && stack_[depth_ - 1].op == kNegation) {
      --depth_;
      if (!EmitOperator(kNegation)) return false;
    }
    return true;
  }
  bool Push(BYTE op) {
    if (depth_ >= half_) return false;
    stack_[depth_] = FORMULA_TOKEN{};
    stack_[depth_].kind = kTokenOperator;
    stack_[depth_++].op = op;
    return true;
  }

  FORMULA_TOKEN* out_;
  FORMULA_TOKEN* stack_;
  int half_;
  int count_ = 0;
  int depth_ = 0;
};

// A "+" or "-" is a sign only at the start of the expression or after one of the listed words, and
// only if an operand follows. So the "-" in "A=-1" is a sign, while "A*-1" is refused as two
// operators in a row. Each call argument is an expression with its own start, so it may begin with
// a sign.
bool FormulaCompiler::IsSign(const char* at, const char* before, const char* expressionStart) const {
  if (!BeginsSignedOperand(SkipBlanksAndComments(at + 1, end_), end_)) return false;
  if (before == expressionStart) return true;
  char word[64];
  const int length = WordBefore(before, expressionStart, word);
  for (const char* sign : {"(", "=", ">", "<", "AND", "OR"}) {
    if (length == static_cast<int>(std::strlen(sign)) && std::memcmp(word, sign, static_cast<size_t>(length)) == 0) {
      return true;
    }
  }
  return false;
}

// Checks the syntax and counts tokens; with a builder it also emits them. Both passes take the
// same path, so the count from the first bounds the second. That count includes brackets, which
// never reach the output but do take room on the operator stack: -(A+B) counts 6 and outputs 5.
int FormulaCompiler::ScanExpression(const char* text, PostfixBuilder* builder, CZtIndexExpression* target,
                                    int& tokens, bool& wholeSeries) {
  bool operandSeen = false;
  bool operatorPending = false;
  int depth = 0;
  tokens = 0;
  const char* lastOperatorEnd = nullptr;
  const char* p = text;
  auto internal = [&](const char* at) { return Fail(formula_msg::kInternal, at, 1); };
  for (;;) {
    // The end of the item before, found going forward: read backwards, the
    // byte of a double-byte character in a comment could pass for "{".
    const char* itemEnd = p;
    p = SkipBlanksAndComments(p, end_);
    if (p >= end_ || *p == ',' || *p == ';') break;
    const BYTE c = static_cast<BYTE>(*p);
    if (c == ')') {
      // This bracket closes the call around the expression. It is left unread for
      // ParseCallArguments.
      if (depth == 0) break;
      // "(C*)O" would leave an operator without its operand and evaluate to 0.
      if (operatorPending) return Fail(formula_msg::kUnexpectedEnd, p, 1);
      --depth;
      if (builder && !builder->Close()) return internal(p);
      ++p;
      continue;
    }
    if (c == '(') {
      if (operandSeen) return Fail(formula_msg::kSyntax, p, 1);
      ++depth;
      ++tokens;
      if (builder && !builder->Open()) return internal(p);
      ++p;
      continue;
    }
    BYTE op = 0;
    int opLength = 0;
    bool isName = false;
    int nameLength = 0;
    if (BeginsIdentifier(p, end_)) {
      bool badByte = false;
      nameLength = ScanIdentifier(p, end_, false, badByte);
      if (badByte) return Fail(formula_msg::kBadCharacter, p + nameLength, 1);
      if (nameLength == 3 && std::memcmp(p, "AND", 3) == 0) {
        op = kOpAnd;
        opLength = 3;
      } else if (nameLength == 2 && std::memcmp(p, "OR", 2) == 0) {
        op = kOpOr;
        opLength = 2;
      } else {
        isName = true;
      }
    } else if (c != '"' && c != '.' && !IsAsciiDigit(c)) {
      opLength = ScanOperator(p, end_, op);
      if (opLength == 0) return Fail(formula_msg::kBadCharacter, p, 1);
      if ((c == '+' || c == '-') && IsSign(p, itemEnd, text)) {
        if (operandSeen) return Fail(formula_msg::kSyntax, p, 1);
        if (c == '-') {
          // A minus sign needs two entries, the 0 operand and the subtraction; a plus sign emits
          // nothing.
          tokens += 2;
          if (builder && !builder->Sign()) return internal(p);
        }
        ++p;
        continue;
      }
    }
    if (opLength > 0) {
      if (!operandSeen || operatorPending) return Fail(formula_msg::kSyntax, p, opLength);
      ++tokens;
      operatorPending = true;
      operandSeen = false;
      p += opLength;
      lastOperatorEnd = p;
      if (builder && !builder->Infix(op)) return internal(p);
      continue;
    }

    // An operand.
    if (operandSeen) return Fail(formula_msg::kSyntax, p, 1);
    FORMULA_TOKEN token{};
    if (isName) {
      const char* after = SkipBlanksAndComments(p + nameLength, end_);
      const bool call = after < end_ && *after == '(';
      if (nameLength > kMaxNameLength) {
        return Fail(call ? formula_msg::kUnsupportedFunction : formula_msg::kUndefined, p, nameLength);
      }
      if (call) {
        // A parameter or output of the same name hides a function. Calling it gets an error of its
        // own, instead of quietly choosing one meaning.
        if (index_.FindVariable(p, nameLength) >= 0) {
          return Fail(formula_msg::kFunctionHiddenByVariable, p, nameLength);
        }
        if (index_.FindParam(p, nameLength) >= 0) return Fail(formula_msg::kFunctionHiddenByParam, p, nameLength);
        if (!FindFuncProcN(p, nameLength)) return Fail(formula_msg::kUnsupportedFunction, p, nameLength);
        // The call is parsed in full before the target takes ownership, so a failure just destroys
        // the node. In the counting pass there is no node and the arguments are only checked.
        auto node = builder ? std::make_unique<CZtIndexFunction>() : nullptr;
        const int used = ParseFunctionCall(p, node.get(), wholeSeries);
        if (used < 0) return -1;
        if (builder) token = Token(kTokenCall, target->AddFunction(std::move(node)));
        p += used;
      } else {
        FUNCDEF def{};
        const CZtIndexVariable* work = index_.VariableUnderWork();
        int found;
        // The order decides which meaning a bare name gets: parameter, then output, then a
        // function that needs no arguments, and last the output under work, compared without
        // regard to case.
        if ((found = index_.FindParam(p, nameLength)) >= 0) {
          token = Token(kTokenParameter, found);
        } else if ((found = index_.FindVariable(p, nameLength)) >= 0) {
          token = Token(kTokenOutput, found);
        } else if (FindFuncDefN(p, nameLength, def) && def.minArgs == 0) {
          if (builder) {
            auto node = std::make_unique<CZtIndexFunction>();
            node->SetName(p, nameLength);
            token = Token(kTokenCall, target->AddFunction(std::move(node)));
          }
          // This path bypasses ParseFunctionCall, so the flag has to be passed on here as well.
          if (def.flags & FUNC_WHOLE_SERIES) wholeSeries = true;
        } else if (work && work->name[0] && EqualNoCase(p, nameLength, work->name)) {
          token = Token(kTokenOutput, kOutputUnderWork);
        } else {
          return Fail(formula_msg::kUndefined, p, nameLength);
        }
        p += nameLength;
      }
    } else if (c == '"') {
      auto reference = builder ? std::make_unique<CZtIndexRefother>() : nullptr;
      const int used = ParseReference(p, reference.get());
      if (used < 0) return -1;
      if (builder) token = Token(kTokenReference, target->AddReference(std::move(reference)));
      p += used;
    } else {
      if (c == '.' && !(p + 1 < end_ && IsAsciiDigit(static_cast<BYTE>(p[1])))) {
        return Fail(formula_msg::kSyntax, p, 1);
      }
      // A number may not start with its point directly after an infix operator: "A*.5" is refused,
      // while "A* .5" and "A*0.5" pass.
      if (c == '.' && operatorPending && lastOperatorEnd == p) return Fail(formula_msg::kOperatorMisuse, p, 1);
      const char* q = p;
      bool point = false;
      while (q < end_ && (IsAsciiDigit(static_cast<BYTE>(*q)) || *q == '.')) {
        if (*q == '.') {
          if (point) return Fail(formula_msg::kBadNumber, q, 1);
          point = true;
        }
        ++q;
      }
      const int length = static_cast<int>(q - p);
      // The length includes the point, and a number of exactly kMaxNumberLength bytes is already
      // too long.
      if (length >= kMaxNumberLength) return Fail(formula_msg::kNumberTooLong, p, length);
      token.kind = kTokenNumber;
      token.value = ParsePlainNumber(p, length);
      p = q;
    }
    ++tokens;
    operandSeen = true;
    operatorPending = false;
    if (builder && !builder->Operand(token)) return internal(p);
  }
  if (operatorPending) return Fail(formula_msg::kUnexpectedEnd, p, 1);
  // A comma or semicolon ends the scan at any depth, so one inside an open bracket is reported
  // here.
  if (depth > 0) return Fail(formula_msg::kUnbalancedParens, p, 1);
  if (builder && !builder->Finish()) return internal(p);
  // Leading and trailing blanks and comments are counted, but the terminator is not.
  return static_cast<int>(p - text);
}

// With a null target this is only a check. Text that fails the first pass leaves the target
// untouched; after that pass the target is cleared, and a later failure leaves it empty. An
// argument nested d calls deep is scanned d + 2 times, so nesting adds passes one by one and
// doesn't double them.
int FormulaCompiler::ParseExpression(const char* text, CZtIndexExpression* target, bool& wholeSeries) {
  int tokens = 0;
  const int used = ScanExpression(text, nullptr, nullptr, tokens, wholeSeries);
  if (used < 0 || !target) return used;
  target->Clear();
  if (!target->ReserveTokens(tokens)) return Fail(formula_msg::kOutOfMemory, text, 0);
  // TokenCapacity is the size of one half, which is what the builder expects; it may exceed the
  // count when an older buffer is reused.
  PostfixBuilder builder(target->TokenBuffer(), target->TokenCapacity());
  if (ScanExpression(text, &builder, target, tokens, wholeSeries) < 0) {
    target->Clear();
    return -1;
  }
  target->SetTokenCount(builder.Count());
  return used;
}

int FormulaCompiler::ParseFunctionCall(const char* text, CZtIndexFunction* call, bool& wholeSeries) {
  bool badByte = false;
  const int nameLength = ScanIdentifier(text, end_, false, badByte);
  const char* p = SkipBlanksAndComments(text + nameLength, end_);
  FUNCDEF def{};
  if (badByte || !FindFuncDefN(text, nameLength, def)) return Fail(formula_msg::kUnsupportedFunction, text, nameLength);
  if (p >= end_ || *p != '(') return Fail(formula_msg::kSyntax, p, 1);
  // Calls inside arguments recurse through this method, so the limit also bounds the use of the
  // machine stack.
  if (callNesting_ >= kMaxCallNesting) return Fail(formula_msg::kSyntax, text, nameLength);
  if (def.flags & FUNC_WHOLE_SERIES) wholeSeries = true;
  if (call) call->SetName(text, nameLength);
  ++callNesting_;
  const int used = ParseCallArguments(text, nameLength, p, def, call, wholeSeries);
  // Reached on failure as well, since ParseCallArguments reports errors by its return value, so
  // the nesting count stays balanced.
  --callNesting_;
  return used;
}

int FormulaCompiler::ParseCallArguments(const char* text, int nameLength, const char* p, const FUNCDEF& def,
                                        CZtIndexFunction* call, bool& wholeSeries) {
  auto fail = [&](const char* message, const char* at, int length) {
    if (call) call->Reset();
    return Fail(message, at, length);
  };
  p = SkipBlanksAndComments(p + 1, end_);
  int count = 0;
  // An empty list skips the loop with count 0 and is accepted only if the function's minimum is 0.
  if (p >= end_ || *p != ')') {
    for (;;) {
      auto argument = call ? std::make_unique<CZtIndexFunctionParam>() : nullptr;
      const int used = ParseExpression(p, argument.get(), wholeSeries);
      if (used < 0) {
        // The inner parse has already reported its error, so the call is reset without going
        // through fail.
        if (call) call->Reset();
        return -1;
      }
      if (used == 0) return fail(formula_msg::kSyntax, p, 1);
      // Tested after the surplus argument is parsed, so that the error can mark its whole length.
      if (count >= def.maxArgs) return fail(formula_msg::kTooManyArguments, p, used);
      if (call) call->AddArgument(std::move(argument));
      ++count;
      p += used;
      if (p < end_ && *p == ',') {
        p = SkipBlanksAndComments(p + 1, end_);
        if (!BeginsArgument(p, end_)) return fail(formula_msg::kSyntax, p, 1);
        continue;
      }
      if (p < end_ && *p == ')') break;
      return fail(formula_msg::kSyntax, p, 1);
    }
  }
  if (count < def.minArgs) return fail(formula_msg::kMissingArguments, text, nameLength);
  // p stands on the closing bracket, and the extra 1 takes it in: "F(A)" gives 4.
  return static_cast<int>(p + 1 - text);
}
