// ASCII stand-ins for the formula library's GBK texts (the error messages and
// the help texts), which clang cannot compile to GBK.
#include "formula/language/function_table.h"
#include "formula/language/messages.h"

namespace formula_msg {

// The formula compile target aborts when a failed Compile leaves a message that is empty or longer
// than 63 bytes, so a text reported as an error must not be empty here. These pointers are
// themselves const, which keeps them local to this file unless an extern declaration came first;
// messages.h therefore has to stay included above them.
const char* const kEmptyFormula = "empty formula";
const char* const kOutOfMemory = "out of memory";
const char* const kSyntax = "syntax";
const char* const kBadCharacter = "bad character";
const char* const kUndefined = "undefined";
const char* const kUnsupportedFunction = "unsupported function";
// At 64 bytes this is the one text here over that limit of 63, so the target accepts it only if it
// is cut before ErrorMessage returns it.
const char* const kFunctionHiddenByVariable = "function hidden by a variable of the same name, rename it please";
const char* const kFunctionHiddenByParam = "function hidden by a parameter";
const char* const kBadNumber = "bad number";
const char* const kNumberTooLong = "number too long";
const char* const kOperatorMisuse = "operator misuse";
const char* const kUnexpectedEnd = "unexpected end";
const char* const kUnbalancedParens = "unbalanced parentheses";
const char* const kMissingArguments = "missing arguments";
const char* const kTooManyArguments = "too many arguments";
const char* const kInternal = "internal";
const char* const kNameTooLong = "name too long";
const char* const kRefLineRedefined = "reference lines redefined";
const char* const kNameIsParam = "name is a parameter";
const char* const kNameIsVariable = "name is a variable";
const char* const kEmptyExpression = "empty expression";
// The limits in this and the other range texts are only words: changing them here does not change
// what is accepted.
const char* const kPrecisRange = "precision 0-6";
const char* const kPrecisTooLong = "precision too long";
const char* const kLineThickSyntax = "line thickness syntax";
const char* const kLineThickRange = "line thickness 0-7";
const char* const kLineThickTooLong = "line thickness too long";
const char* const kBadColor = "bad colour";
const char* const kUnknownAttribute = "unknown attribute";
const char* const kRefLineNeedsNumber = "reference line needs a number";
const char* const kRefLineBadNumber = "reference line bad number";
const char* const kNeedString = "string needed";
const char* const kEmptyText = "empty text";
const char* const kEmptyPicture = "empty picture";
const char* const kTextTooLong = "text too long";
const char* const kPictureTooLong = "picture too long";
const char* const kIconRange = "icon 1-14";
const char* const kIconTooLong = "icon too long";
const char* const kAlignRange = "alignment 0-2";
const char* const kAlignTooLong = "alignment too long";
const char* const kNoClosingQuote = "no closing quote";
const char* const kReferenceOnly = "references only";
const char* const kNoReferenceCode = "no reference code";
const char* const kReferenceCodeTooLong = "reference code too long";
const char* const kNoSuchInstrument = "no such instrument";
const char* const kNoReferenceField = "no reference field";
const char* const kNoSuchField = "no such field";
const char* const kFieldNotReferable = "field not referable";
const char* const kCalcOutOfMemory = "out of memory while calculating";
// The two units are powers of ten, not errors: e8 is 100,000,000 and e4 is 10,000.
const char* const kHundredMillionUnit = "e8";
const char* const kTenThousandUnit = "e4";

}  // namespace formula_msg

// Any number gets the same empty literal, never null, and the caller has nothing to free.
const char* FunctionHelpText(int) { return ""; }

// The empty braces still give the table its full kKeywordHelpCount entries, so an index below that
// count stays in bounds.
const FUNCDEF gKeywordHelp[kKeywordHelpCount] = {};
