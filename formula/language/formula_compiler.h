// FormulaCompiler: compiles the upper-cased copy of one formula text into an
// indicator's reference lines, outputs and drawings. Every Parse* routine
// returns the bytes it consumed, or -1 after recording the first error in
// the indicator; error positions are offsets from the start of the formula.
#pragma once

#include "formula/language/function_table.h"
#include "formula/language/indicator.h"

class FormulaCompiler {
 public:
  FormulaCompiler(CZtIndex& index, const char* text, const char* end, bool checkInstrument)
      : index_(index), start_(text), end_(end), checkInstrument_(checkInstrument) {}

  // Statements from `first` to the end of the text.
  bool CompileStatements(const char* first);

  // One statement, including its ";".
  int ParseStatement(const char* text);
  // The numbers after "REFLINE:", including the closing ";".
  int ParseRefLines(const char* text);
  // A drawing statement at its keyword, including the closing ";".
  int ParseDrawing(const char* text, int keywordLength, int kind);
  // One expression up to (not including) its terminator: the end of the
  // text, ",", ";" or a ")" that closes no "(" of its own. With a target the
  // postfix list is built into it; without one the text is only checked.
  // `wholeSeries` is set when a function of the expression needs the whole
  // series.
  int ParseExpression(const char* text, CZtIndexExpression* target, bool& wholeSeries);
  // A call at its name through the closing ")"; built into `call` when given.
  int ParseFunctionCall(const char* text, CZtIndexFunction* call, bool& wholeSeries);
  // A cross-instrument reference at its opening double quote through the
  // closing one; filled into `reference` when given.
  int ParseReference(const char* text, CZtIndexRefother* reference);

  // The drawing kind of a statement keyword, 0 when it is none.
  static int DrawingKind(const char* text, int length);

 private:
  class PostfixBuilder;

  int Fail(const char* message, const char* at, int length);
  // Steps over what stands before the next attribute of a statement: 1 with
  // p at the attribute after its ","; 0 at the statement's end, p past its
  // ";"; -1 on anything else.
  int NextAttribute(const char*& p);
  // The arguments of a call from its "(" at p through the closing ")".
  int ParseCallArguments(const char* text, int nameLength, const char* p, const FUNCDEF& def,
                         CZtIndexFunction* call, bool& wholeSeries);
  int ScanExpression(const char* text, PostfixBuilder* builder, CZtIndexExpression* target, int& tokens,
                     bool& wholeSeries);
  // Whether the "+" or "-" at `at` is a sign; `before` is the end of the
  // item before it (the expression's start when there is none).
  bool IsSign(const char* at, const char* before, const char* expressionStart) const;
  int ParseOutputAttribute(const char* text, CZtIndexVariable& output);
  // A decimal attribute value of at most 10 digits and at most `maximum`,
  // running to ",", ";", a blank (and ")" with `parenEnds`) or the end.
  int ParseDecimal(const char* text, unsigned long long maximum, bool parenEnds, const char* notDigitFirst,
                   const char* notDigit, const char* tooLong, const char* tooLarge, unsigned long long& value);
  // A colour name, six hexadecimal digits BBGGRR, or (with `allowScheme`)
  // SYSCOLOR and an entry 0-63, which sets `schemeEntry` (else -1).
  int ParseColor(const char* text, bool allowScheme, COLORREF& color, int& schemeEntry);

  // Calls nest at most this deep, which bounds the compiler's and the
  // evaluator's recursion whatever the text.
  static constexpr int kMaxCallNesting = 64;

  CZtIndex& index_;
  int callNesting_ = 0;
  const char* start_;
  const char* end_;
  bool checkInstrument_;
};
