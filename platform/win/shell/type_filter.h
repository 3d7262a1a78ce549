// Which files a type filter of the file dialogs takes. Programs on this
// system carry no extension: a filter for programs ("*.exe") also takes every
// executable file, whatever its name. Internal to platform/.
#pragma once

#include <string>

namespace platform {

// Whether a filter's patterns ("*.exe;*.com") are those of programs.
bool NamesPrograms(const std::string& patterns);
// Whether a file passes a filter's patterns: its GBK name matches one, or the
// patterns name programs and the host marks the file executable (a shared
// library, "*.so" or "*.so.N...", is no program).
bool TypeFilterTakes(const std::string& patterns, const std::string& name, bool executable);

}  // namespace platform
