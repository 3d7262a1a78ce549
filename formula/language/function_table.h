// FunctionTable: the built-in functions of the formula language, one FUNCDEF
// row each, sorted by name in the C library's case-insensitive order (the
// lookups rely on it); gKeywordHelp documents the drawing keywords,
// attributes and operators for the help display.
#pragma once

#include "formula/evaluation/calc_context.h"

// The value at a bar depends on later bars.
constexpr DWORD FUNC_FUTURE = 1;
// The function computes the whole series at once: an indicator using it is
// always calculated from the first bar.
constexpr DWORD FUNC_WHOLE_SERIES = 2;

// Categories 1-9 of the function picker.
constexpr BYTE kCategoryQuotes = 1;
constexpr BYTE kCategoryArithmetic = 2;
constexpr BYTE kCategoryMath = 3;
constexpr BYTE kCategoryDrawing = 4;
constexpr BYTE kCategoryTime = 5;
constexpr BYTE kCategoryLogic = 6;
constexpr BYTE kCategoryStatistics = 7;
constexpr BYTE kCategoryReference = 8;
constexpr BYTE kCategoryOperator = 9;

struct FUNCDEF {
  char name[16];
  DWORD flags;
  int minArgs;
  int maxArgs;
  LibFunction proc;  // null in gKeywordHelp
  BYTE category;
  // GBK lines separated by "\n": summary, usage, arguments, explanation or
  // example. The lookups fill it from the help texts' own source.
  const char* help;
};

constexpr int kFunctionCount = 83;
constexpr int kKeywordHelpCount = 37;

extern const FUNCDEF FunctionTable[kFunctionCount];
extern const FUNCDEF gKeywordHelp[kKeywordHelpCount];
// Help text of FunctionTable row `row`; "" outside the table.
const char* FunctionHelpText(int row);

int GetFuncCount();
// Copies row `index`; false for an index of 83 or more.
bool GetFuncDef(unsigned index, FUNCDEF& out);
// The row of that name, letter case ignored.
bool FindFuncDef(const char* name, FUNCDEF& out);
// The name is the first `length` bytes of `text`; false for 16 or more.
bool FindFuncDefN(const char* text, int length, FUNCDEF& out);
LibFunction FindFuncProc(const char* name);
LibFunction FindFuncProcN(const char* text, int length);
