// Splitting a Win32 command line into arguments. Internal to platform/.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The rules of the Win32 C runtime. The program name (first argument; leading
// blanks skipped) ends at the first blank, or at its closing quote when it
// starts with one, and takes no escapes. Later arguments are separated by
// blanks outside quotes; quotes group and are removed; 2n backslashes before a
// quote give n backslashes, 2n+1 give n and a literal quote; "" inside quotes
// is a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLine(const char* commandLine);

}  // namespace platform
