// Hidden codes: instruments the user took out of a category or preset block's
// quote lists, kept per block in %sHideCode.ini [Hide] (key: the block's
// name, value: codes separated by commas, always under 4,096 characters).
#pragma once

#include <string>

#include "shell/view/sorts.h"

constexpr int kHiddenListSize = 4096;

std::string ReadHiddenCodes(const char* blockName);
// Whether `code` is a whole item of the list (from its start or after a
// comma, up to a comma or its end).
bool HiddenListHolds(const std::string& list, const char* code);
enum class HideOutcome {
  kHidden,      // the code is now in the block's list
  kRefused,     // already listed, or the list would reach 4,096 characters
  kNotWritten,  // the file did not take the longer list
};
// Appends the code when it is not yet listed and the list stays under 4,096
// characters.
HideOutcome AddHiddenCode(const char* blockName, const char* code);
// Empties the block's list; false when the file did not take that while it
// still lists codes for the block.
bool ClearHiddenCodes(const char* blockName);
// Removes, last to first, the rows whose code the list holds; the new count.
int RemoveHiddenRows(STKITEM* rows, int count, const std::string& list);
// The code of a row's instrument, or null when its market has no such name.
const char* RowCode(const STKITEM& row);
