/*
 * Compiles formula text into the outputs, drawings and reference lines of a CZtIndex. Compile
 * keeps the text as typed, makes an upper-cased working copy and lets CompileStatements walk it,
 * each ParseStatement call returning the characters it consumed. A negative result means Fail has
 * already stored the message and position in the index, and it travels up unchanged until Compile
 * clears the indicator. An output joins the index only after its whole statement has parsed, so
 * later statements can refer to earlier ones by name.
 */
#include <cstring>

#include "formula/language/formula_compiler.h"
#include "formula/language/formula_text.h"
#include "formula/language/heap_text.h"
#include "formula/language/messages.h"

namespace {

constexpr int kMaxNameLength = CZtIndexVariable::kNameSize - 1;

// Resets the output under work on every exit of a statement.
class UnderWork {
 public:
  UnderWork(CZtIndex& index, CZtIndexVariable* output) : index_(index) { index_.SetVariableUnderWork(output); }
  ~UnderWork() { index_.SetVariableUnderWork(nullptr); }

 private:
  CZtIndex& index_;
};

}  // namespace

// Existing results are dropped before the text is looked at, so an empty formula also leaves no
// outputs behind. Parameters survive a successful compile, but a parse error goes through Clear,
// which removes them too.
bool CZtIndex::Compile(const char* text, bool checkInstrument) {
  ClearCompiled();
  SetError("", 0, 0);
  if (!text) text = "";
  const size_t length = std::strlen(text);
  const char* first = SkipBlanksAndComments(text, text + length);
  if (first == text + length) {
    SetError(formula_msg::kEmptyFormula, 0, 0);
    return false;
  }
  // An offset is kept because first points into the caller's text, while parsing runs on
  // compileText_.
  const size_t firstOffset = static_cast<size_t>(first - text);
  // The text may be formula_ itself when a stored formula is compiled again; it is then not copied
  // onto itself.
  if ((text != formula_ && !CopyHeapText(formula_, text, length, kMinTextBuffer)) ||
      !CopyHeapText(compileText_, formula_, length, kMinTextBuffer)) {
    SetError(formula_msg::kOutOfMemory, 0, 0);
    return false;
  }
  char* copy = compileText_;
  // Upper-casing in place keeps the length, so error positions in the copy also fit the typed
  // text.
  UpperCaseFormula(copy + firstOffset, copy + length);
  FormulaCompiler compiler(*this, copy, copy + length, checkInstrument);
  if (!compiler.CompileStatements(copy + firstOffset)) {
    Clear();
    return false;
  }
  // The flag is cleared and rebuilt so that an earlier formula's need does not linger. The OR
  // relies on kNeedsWholeSeries and kIndexWholeSeries sharing a bit.
  flags &= ~kIndexWholeSeries;
  for (const auto& output : outputs_) flags |= output->flags & kNeedsWholeSeries;
  for (const auto& drawing : drawings_) flags |= drawing->flags & kNeedsWholeSeries;
  return true;
}

// Clamps the span to the text, so an error at the very end gets length 0. The constant -1 lets
// callers report and return in one statement.
int FormulaCompiler::Fail(const char* message, const char* at, int length) {
  if (at < start_) at = start_;
  if (at > end_) at = end_;
  if (length < 0) length = 0;
  if (length > end_ - at) length = static_cast<int>(end_ - at);
  index_.SetError(message, static_cast<int>(at - start_), length);
  return -1;
}

// Returns 1 with p at an attribute, 0 once the statement has ended with p past its semicolon, or
// -1 for another character.
int FormulaCompiler::NextAttribute(const char*& p) {
  p = SkipBlanksAndComments(p, end_);
  if (p >= end_) return 0;
  if (*p == ';') {
    ++p;
    return 0;
  }
  if (*p != ',') return Fail(formula_msg::kSyntax, p, 1);
  p = SkipBlanksAndComments(p + 1, end_);
  return 1;
}

bool FormulaCompiler::CompileStatements(const char* first) {
  const char* p = first;
  while (p < end_) {
    const int used = ParseStatement(p);
    if (used < 0) return false;
    // A statement that consumed nothing would leave p in place and loop forever.
    if (used == 0) break;
    p += used;
  }
  return true;
}

int FormulaCompiler::ParseStatement(const char* text) {
  const char* s = SkipBlanksAndComments(text, end_);
  if (s >= end_) return static_cast<int>(s - text);
  if (*s == ';') return static_cast<int>(s + 1 - text);
  if (*s == ',') return Fail(formula_msg::kSyntax, s, 1);

  auto output = std::make_unique<CZtIndexVariable>();
  // Declared after output, so it is destroyed first and the index never keeps a pointer to a freed
  // output.
  const UnderWork underWork(index_, output.get());
  const char* expressionStart = s;
  bool badByte = false;
  const int nameLength = ScanIdentifier(s, end_, true, badByte);
  const char* afterName = SkipBlanksAndComments(s + nameLength, end_);
  if (nameLength > 0 && afterName < end_ && *afterName == ':') {
    if (nameLength > kMaxNameLength) return Fail(formula_msg::kNameTooLong, s, nameLength);
    if (nameLength == 7 && std::memcmp(s, "REFLINE", 7) == 0) {
      if (index_.refLineCount > 0) return Fail(formula_msg::kRefLineRedefined, s, nameLength);
      const int used = ParseRefLines(afterName + 1);
      return used < 0 ? -1 : static_cast<int>(afterName + 1 + used - text);
    }
    if (index_.FindParam(s, nameLength) >= 0) return Fail(formula_msg::kNameIsParam, s, nameLength);
    if (index_.FindVariable(s, nameLength) >= 0) return Fail(formula_msg::kNameIsVariable, s, nameLength);
    const bool hidden = afterName + 1 < end_ && afterName[1] == '=';
    // The name is set before the expression is parsed, which lets "X:X+1" refer to its own output.
    output->SetName(s, nameLength);
    if (!hidden) output->flags |= kVarShown;
    expressionStart = afterName + (hidden ? 2 : 1);
    const char* body = SkipBlanksAndComments(expressionStart, end_);
    if (body >= end_ || *body == ',' || *body == ';') return Fail(formula_msg::kEmptyExpression, s, nameLength);
  } else if (const int kind = DrawingKind(s, nameLength); kind != 0 && !badByte) {
    // The output allocated above goes unused for a drawing and is freed on return.
    const int used = ParseDrawing(s, nameLength, kind);
    return used < 0 ? -1 : static_cast<int>(s + used - text);
  } else {
    output->flags |= kVarShown;
  }

  output->expression = std::make_unique<CZtIndexExpression>();
  bool wholeSeries = false;
  const int used = ParseExpression(expressionStart, output->expression.get(), wholeSeries);
  if (used < 0) return -1;
  const char* p = expressionStart + used;
  if (used == 0) return Fail(formula_msg::kSyntax, p, 1);
  for (;;) {
    const int next = NextAttribute(p);
    if (next < 0) return -1;
    if (next == 0) break;
    const int attribute = ParseOutputAttribute(p, *output);
    if (attribute < 0) return -1;
    p += attribute;
  }
  if (wholeSeries) output->flags |= kNeedsWholeSeries;
  index_.AppendVariable(std::move(output));
  return static_cast<int>(p - text);
}

// Reads comma-separated numbers after "REFLINE:" up to and including the semicolon. A sign may
// stand apart from its digits, and a sign alone counts as 0.
int FormulaCompiler::ParseRefLines(const char* text) {
  const char* p = text;
  for (;;) {
    p = SkipBlanksAndComments(p, end_);
    if (p >= end_) return static_cast<int>(p - text);
    if (*p == ';') return static_cast<int>(p + 1 - text);
    const char c = *p;
    if (c != '+' && c != '-' && c != '.' && !IsAsciiDigit(static_cast<BYTE>(c))) {
      return Fail(formula_msg::kRefLineNeedsNumber, p, 1);
    }
    bool negative = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      p = SkipBlanksAndComments(p + 1, end_);
    }
    const char* number = p;
    while (p < end_ && (IsAsciiDigit(static_cast<BYTE>(*p)) || *p == '.')) ++p;
    const int length = static_cast<int>(p - number);
    const char* after = SkipBlanksAndComments(p, end_);
    if (after < end_ && *after != ',' && *after != ';') return Fail(formula_msg::kRefLineBadNumber, after, 1);
    double value = 0;
    DWORD decimals = 0;
    if (length > 0) {
      if (!IsPlainNumber(number, length)) return Fail(formula_msg::kRefLineBadNumber, number, length);
      value = ParsePlainNumber(number, length);
      const void* point = std::memchr(number, '.', static_cast<size_t>(length));
      // For "0.5" the length is 3 and the point sits at offset 1, giving 3 - 1 - 1 = 1 decimal.
      if (point) decimals = static_cast<DWORD>(number + length - static_cast<const char*>(point) - 1);
    }
    index_.AddRefLine(negative ? -value : value, decimals);
    p = after;
    if (p < end_ && *p == ',') ++p;
  }
}
