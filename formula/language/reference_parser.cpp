/*
 * Parses a quoted reference to another instrument's data, such as "CU0901$CLOSE", into a market, a
 * code and a field. The quotes and the dollar sign are located first, then each part is trimmed
 * and checked, the code before the field. The result is the length consumed including both quotes,
 * or -1 once Fail has recorded the error. With a null reference the same checks run but nothing is
 * stored.
 */
#include <cstring>

#include "formula/language/formula_compiler.h"
#include "formula/language/formula_text.h"
#include "formula/language/function_table.h"
#include "formula/language/messages.h"
#include "formula/evaluation/refother.h"
#include "formula/evaluation/reference_source.h"

namespace {

constexpr BYTE kShanghaiMarket = 0;
constexpr BYTE kShenzhenMarket = 1;
constexpr int kExchangeCodeLength = 8;

// A part between two delimiters: blanks right after the opening one are
// skipped with the comments that follow them; blanks and comments before the
// closing one are dropped.
void TrimPart(const char*& begin, const char*& end) {
  if (begin < end && IsFormulaBlank(static_cast<BYTE>(*begin))) begin = SkipBlanksAndComments(begin, end);
  // For the part " CU0901 {x} " the two steps leave CU0901; a part of blanks alone becomes empty,
  // which ParseReference reports.
  end = SignificantEnd(begin, end);
}

bool IsExchangeCode(const char* code, int length) {
  if (length != kExchangeCodeLength || code[0] != 'S' || (code[1] != 'H' && code[1] != 'Z')) return false;
  for (int i = 2; i < length; ++i) {
    if (!IsAsciiDigit(static_cast<BYTE>(code[i]))) return false;
  }
  return true;
}

}  // namespace

// The text must point at the opening quote, since both searches start one character after it.
int FormulaCompiler::ParseReference(const char* text, CZtIndexRefother* reference) {
  const auto* close = static_cast<const char*>(std::memchr(text + 1, '"', static_cast<size_t>(end_ - text - 1)));
  if (!close) return Fail(formula_msg::kNoClosingQuote, text, 1);
  // The search ends at the closing quote, so a dollar sign later in the formula is not taken for
  // this reference's.
  const auto* dollar = static_cast<const char*>(std::memchr(text + 1, '$', static_cast<size_t>(close - text - 1)));
  if (!dollar) return Fail(formula_msg::kReferenceOnly, text, 1);

  const char* code = text + 1;
  const char* codeEnd = dollar;
  TrimPart(code, codeEnd);
  int codeLength = static_cast<int>(codeEnd - code);
  if (codeLength == 0) return Fail(formula_msg::kNoReferenceCode, dollar, 1);
  BYTE market = kAnyMarket;
  // This test precedes the length limit because SH600000 is longer than a plain code may be. It is
  // stored as the Shanghai market with code 600000.
  if (IsExchangeCode(code, codeLength)) {
    market = code[1] == 'H' ? kShanghaiMarket : kShenzhenMarket;
    code += 2;
    codeLength -= 2;
  } else if (codeLength > CZtIndexRefother::kMaxPlainCode) {
    return Fail(formula_msg::kReferenceCodeTooLong, code, codeLength);
  }
  if (checkInstrument_) {
    // The zero fill supplies the terminator, as memcpy copies only the code's own characters.
    char codeText[CZtIndexRefother::kCodeSize] = {};
    std::memcpy(codeText, code, static_cast<size_t>(codeLength));
    ResolvedInstrument found{};
    FormulaDataSource* source = GetFormulaDataSource();
    if (!source || !source->FindInstrument(market, codeText, found)) {
      // Steps back over the two-letter prefix so that the error covers SH600000 as written.
      const char* written = market == kAnyMarket ? code : code - 2;
      return Fail(formula_msg::kNoSuchInstrument, written, market == kAnyMarket ? codeLength : codeLength + 2);
    }
  }
  if (reference) reference->SetCode(market, code, codeLength);

  const char* field = dollar + 1;
  const char* fieldEnd = close;
  TrimPart(field, fieldEnd);
  const int fieldLength = static_cast<int>(fieldEnd - field);
  if (fieldLength == 0) return Fail(formula_msg::kNoReferenceField, dollar, 1);
  FUNCDEF def{};
  if (!FindFuncDefN(field, fieldLength, def)) return Fail(formula_msg::kNoSuchField, field, fieldLength);
  // Only fields that take no arguments can be referenced: CLOSE passes, MA does not.
  if (def.maxArgs != 0) return Fail(formula_msg::kFieldNotReferable, field, fieldLength);
  if (reference) reference->SetField(FindFuncProcN(field, fieldLength));
  return static_cast<int>(close + 1 - text);
}
