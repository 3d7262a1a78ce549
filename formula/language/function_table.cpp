/*
 * Holds the built-in functions as one constant table sorted by name and answers lookups in it by
 * row number or by name. Every lookup by name ends in FindRow, a binary search that ignores the
 * case of ASCII letters. The definition lookups then copy the row and join its help text to it by
 * row number, while the procedure lookups return just the function pointer. Nothing here changes
 * at run time, so the lookups can be made in any order.
 */
#include "formula/language/function_table.h"

#include "formula/language/formula_text.h"
#include "formula/language/function_procs.h"

namespace {
constexpr DWORD kWhole = FUNC_WHOLE_SERIES;
// For BACKSET and ZIG, whose value at a bar can depend on later bars. FILTER, SAR and SAR_ZETO
// need the whole series without that and use kWhole.
constexpr DWORD kFutureWhole = FUNC_FUTURE | FUNC_WHOLE_SERIES;
}  // namespace

// Rows must ascend in the order of CompareNoCase, or the search misses them. That order folds to
// lower case, so "_" (95) comes before letters (97 to 122): a function SARX would go after
// SAR_ZETO, not before it. Digits come before both, which puts T0TOTIME ahead of TAN. A new row
// also needs its help entry at the same index. The numbers after the flags are the least and the
// most arguments; MAX takes 2 to 16. Aliases such as C and CLOSE are separate rows sharing a
// procedure.
const FUNCDEF FunctionTable[kFunctionCount] = {
    {"ABS", 0, 1, 1, FnAbs, kCategoryArithmetic, nullptr},
    {"ACOS", 0, 1, 1, FnAcos, kCategoryMath, nullptr},
    {"AMOUNT", 0, 0, 0, FnAmount, kCategoryQuotes, nullptr},
    {"ASIN", 0, 1, 1, FnAsin, kCategoryMath, nullptr},
    {"ATAN", 0, 1, 1, FnAtan, kCategoryMath, nullptr},
    {"AVEDEV", 0, 2, 2, FnAveDev, kCategoryStatistics, nullptr},
    {"BACKSET", kFutureWhole, 2, 2, FnBackSet, kCategoryReference, nullptr},
    {"BARPOS", 0, 0, 0, FnBarPos, kCategoryTime, nullptr},
    {"BARSCOUNT", 0, 0, 1, FnBarsCount, kCategoryReference, nullptr},
    {"BARSLAST", 0, 1, 1, FnBarsLast, kCategoryReference, nullptr},
    {"BARSSINCE", 0, 1, 1, FnBarsSince, kCategoryReference, nullptr},
    {"BARSTATUS", 0, 0, 0, FnBarStatus, kCategoryTime, nullptr},
    {"BETWEEN", 0, 3, 3, FnBetween, kCategoryLogic, nullptr},
    {"C", 0, 0, 0, FnClose, kCategoryQuotes, nullptr},
    {"CEILING", 0, 1, 1, FnCeiling, kCategoryArithmetic, nullptr},
    {"CLOSE", 0, 0, 0, FnClose, kCategoryQuotes, nullptr},
    {"COLORRGB", 0, 3, 3, FnColorRgb, kCategoryDrawing, nullptr},
    {"COS", 0, 1, 1, FnCos, kCategoryMath, nullptr},
    {"COUNT", 0, 2, 2, FnCount, kCategoryReference, nullptr},
    {"CROSS", 0, 2, 2, FnCross, kCategoryLogic, nullptr},
    {"CURRENTDATE", 0, 0, 0, FnCurrentDate, kCategoryTime, nullptr},
    {"CURRENTTIME", 0, 0, 0, FnCurrentTime, kCategoryTime, nullptr},
    {"DATE", 0, 0, 0, FnDate, kCategoryTime, nullptr},
    {"DAY", 0, 0, 0, FnDay, kCategoryTime, nullptr},
    {"DEVSQ", 0, 2, 2, FnDevSq, kCategoryStatistics, nullptr},
    {"DMA", 0, 2, 2, FnDma, kCategoryReference, nullptr},
    {"EMA", 0, 2, 2, FnEma, kCategoryReference, nullptr},
    {"EXP", 0, 1, 1, FnExp, kCategoryMath, nullptr},
    {"FILTER", kWhole, 2, 2, FnFilter, kCategoryReference, nullptr},
    {"FLOOR", 0, 1, 1, FnFloor, kCategoryArithmetic, nullptr},
    {"FRACPART", 0, 1, 1, FnFracPart, kCategoryArithmetic, nullptr},
    {"H", 0, 0, 0, FnHigh, kCategoryQuotes, nullptr},
    {"HHV", 0, 2, 2, FnHhv, kCategoryReference, nullptr},
    {"HIGH", 0, 0, 0, FnHigh, kCategoryQuotes, nullptr},
    {"HOUR", 0, 0, 0, FnHour, kCategoryTime, nullptr},
    {"IF", 0, 3, 3, FnIf, kCategoryLogic, nullptr},
    {"INTPART", 0, 1, 1, FnIntPart, kCategoryArithmetic, nullptr},
    {"ISDOWN", 0, 0, 0, FnIsDown, kCategoryLogic, nullptr},
    {"ISEQUAL", 0, 0, 0, FnIsEqual, kCategoryLogic, nullptr},
    {"ISLASTBAR", 0, 0, 0, FnIsLastBar, kCategoryLogic, nullptr},
    {"ISLASTPERIOD", 0, 0, 0, FnIsLastBar, kCategoryLogic, nullptr},
    {"ISUP", 0, 0, 0, FnIsUp, kCategoryLogic, nullptr},
    {"L", 0, 0, 0, FnLow, kCategoryQuotes, nullptr},
    {"LLV", 0, 2, 2, FnLlv, kCategoryReference, nullptr},
    {"LN", 0, 1, 1, FnLn, kCategoryMath, nullptr},
    {"LOG", 0, 1, 1, FnLog, kCategoryMath, nullptr},
    {"LONGCROSS", 0, 3, 3, FnLongCross, kCategoryLogic, nullptr},
    {"LOW", 0, 0, 0, FnLow, kCategoryQuotes, nullptr},
    {"MA", 0, 2, 2, FnMa, kCategoryReference, nullptr},
    {"MAX", 0, 2, 16, FnMax, kCategoryArithmetic, nullptr},
    {"MIN", 0, 2, 16, FnMin, kCategoryArithmetic, nullptr},
    {"MINUTE", 0, 0, 0, FnMinute, kCategoryTime, nullptr},
    {"MOD", 0, 2, 2, FnMod, kCategoryArithmetic, nullptr},
    {"MONTH", 0, 0, 0, FnMonth, kCategoryTime, nullptr},
    {"NOT", 0, 1, 1, FnNot, kCategoryLogic, nullptr},
    {"O", 0, 0, 0, FnOpen, kCategoryQuotes, nullptr},
    {"OPEN", 0, 0, 0, FnOpen, kCategoryQuotes, nullptr},
    {"POW", 0, 2, 2, FnPow, kCategoryMath, nullptr},
    {"RANGE", 0, 3, 3, FnRange, kCategoryLogic, nullptr},
    {"REF", 0, 2, 2, FnRef, kCategoryReference, nullptr},
    {"REVERSE", 0, 1, 1, FnReverse, kCategoryArithmetic, nullptr},
    {"SAR", kWhole, 3, 3, FnSar, kCategoryStatistics, nullptr},
    {"SAR_ZETO", kWhole, 3, 3, FnSarZeto, kCategoryStatistics, nullptr},
    {"SETTLE", 0, 0, 0, FnSettle, kCategoryQuotes, nullptr},
    {"SGN", 0, 1, 1, FnSgn, kCategoryArithmetic, nullptr},
    {"SIN", 0, 1, 1, FnSin, kCategoryMath, nullptr},
    {"SMA", 0, 3, 3, FnSma, kCategoryReference, nullptr},
    {"SQRT", 0, 1, 1, FnSqrt, kCategoryMath, nullptr},
    {"STD", 0, 2, 2, FnStd, kCategoryStatistics, nullptr},
    {"STDP", 0, 2, 2, FnStdP, kCategoryStatistics, nullptr},
    {"SUM", 0, 2, 2, FnSum, kCategoryReference, nullptr},
    {"T0TOTIME", 0, 1, 1, FnT0ToTime, kCategoryTime, nullptr},
    {"TAN", 0, 1, 1, FnTan, kCategoryMath, nullptr},
    {"TIME", 0, 0, 0, FnTime, kCategoryTime, nullptr},
    {"TIME0", 0, 0, 0, FnTime0, kCategoryTime, nullptr},
    {"TIMETOT0", 0, 1, 1, FnTimeToT0, kCategoryTime, nullptr},
    {"V", 0, 0, 0, FnVol, kCategoryQuotes, nullptr},
    {"VAR", 0, 2, 2, FnVar, kCategoryStatistics, nullptr},
    {"VARP", 0, 2, 2, FnVarP, kCategoryStatistics, nullptr},
    {"VOL", 0, 0, 0, FnVol, kCategoryQuotes, nullptr},
    {"WEEKDAY", 0, 0, 0, FnWeekday, kCategoryTime, nullptr},
    {"YEAR", 0, 0, 0, FnYear, kCategoryTime, nullptr},
    {"ZIG", kFutureWhole, 2, 2, FnZig, kCategoryStatistics, nullptr},
};

namespace {

// Negative when the name sorts before the row, positive when after. The name needs no terminator,
// as its length bounds it.
int CompareRow(const char* name, int length, int row) { return CompareNoCase(name, length, FunctionTable[row].name); }

// Binary search with early exits at the bounds; -1 when absent.
int FindRow(const char* name, int length) {
  int lo = 0;
  int hi = kFunctionCount - 1;
  // Also turns away an empty name, which sorts before ABS. From here on the name lies between rows
  // lo and hi, both included, and each step below keeps that true.
  if (CompareRow(name, length, lo) < 0 || CompareRow(name, length, hi) > 0) return -1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = CompareRow(name, length, mid);
    if (c == 0) return mid;
    if (c < 0) {
      hi = mid - 1;
      // The name is below row mid; if it is above the row before it, it falls in the gap between
      // two neighbours and is absent. Testing hi first keeps row -1 from being read.
      if (hi < 0 || CompareRow(name, length, hi) > 0) return -1;
    } else {
      lo = mid + 1;
      // The same gap test upward. With the 83 rows here, "IT" meets ISUP at row 41, sorts after it
      // but before L at row 42, and is given up after one step.
      if (lo >= kFunctionCount || CompareRow(name, length, lo) < 0) return -1;
    }
  }
  return -1;
}

void CopyRow(int row, FUNCDEF& out) {
  out = FunctionTable[row];
  // The table's own help pointers are null, so code that reads FunctionTable directly gets no
  // text; only these copies carry it.
  out.help = FunctionHelpText(row);
}

// Counts the terminating NUL, so the longest name that fits is one byte shorter.
constexpr int kNameLimit = static_cast<int>(sizeof(FUNCDEF::name));

// The length of the name, or kNameLimit when no NUL comes before that. The scan stops there, so
// callers must take kNameLimit as "too long" and not as a real length.
int BoundedLength(const char* name) {
  int length = 0;
  while (length < kNameLimit && name[length]) ++length;
  return length;
}

}  // namespace

int GetFuncCount() { return kFunctionCount; }

bool GetFuncDef(unsigned index, FUNCDEF& out) {
  // One comparison covers both ends: a negative int passed as the index becomes a huge unsigned
  // value. On failure `out` is left as it was, as in the lookups by name.
  if (index >= static_cast<unsigned>(kFunctionCount)) return false;
  CopyRow(static_cast<int>(index), out);
  return true;
}

bool FindFuncDef(const char* name, FUNCDEF& out) {
  const int length = BoundedLength(name);
  if (length >= kNameLimit) return false;
  const int row = FindRow(name, length);
  if (row < 0) return false;
  CopyRow(row, out);
  return true;
}

// For a name standing inside a longer text, such as a formula, with no NUL after it. The length
// alone decides what is looked up: "MAX" with length 2 finds MA.
bool FindFuncDefN(const char* text, int length, FUNCDEF& out) {
  if (length < 0 || length >= kNameLimit) return false;
  const int row = FindRow(text, length);
  if (row < 0) return false;
  CopyRow(row, out);
  return true;
}

// Copies no row and fetches no help. Null means the name is not in the table, which includes
// drawing keywords such as DRAWTEXT.
LibFunction FindFuncProc(const char* name) {
  const int length = BoundedLength(name);
  if (length >= kNameLimit) return nullptr;
  const int row = FindRow(name, length);
  return row < 0 ? nullptr : FunctionTable[row].proc;
}

LibFunction FindFuncProcN(const char* text, int length) {
  if (length < 0 || length >= kNameLimit) return nullptr;
  const int row = FindRow(text, length);
  return row < 0 ? nullptr : FunctionTable[row].proc;
}
