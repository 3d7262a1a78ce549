// Numbers and names as the indicator dialogs show and read them.
#pragma once

#include <string>

// The shortest general form with up to 15 significant digits, without an
// exponent (PlainNumberText): 5, 0.5.
std::string FormatDialogValue(double value);
// Letters A-Z and a-z, "_", digits (not first) and double-byte characters.
bool IsValidParamName(const char* name);
