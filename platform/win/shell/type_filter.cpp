#include "platform/win/shell/type_filter.h"

#include <string_view>

#include "platform/win/files/wildcard.h"

namespace platform {
namespace {

// Calls f with each pattern of "*.txt; *.log", trimmed; stops when f is true.
template <class F>
bool AnyPattern(std::string_view patterns, F f) {
  while (!patterns.empty()) {
    size_t end = patterns.find(';');
    std::string_view p = patterns.substr(0, end);
    while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
    while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
    if (!p.empty() && f(p)) return true;
    if (end == std::string_view::npos) break;
    patterns.remove_prefix(end + 1);
  }
  return false;
}

// Shared libraries carry the execute bit too, but are no programs to start:
// "libx.so", "libx.so.6", "libx.so.6.4.2".
bool SharedLibraryName(std::string_view name) {
  const size_t so = name.rfind(".so");
  if (so == std::string_view::npos || so == 0) return false;
  for (size_t i = so + 3; i < name.size(); ++i)
    if (name[i] != '.' && (name[i] < '0' || name[i] > '9')) return false;
  return so + 3 == name.size() || name[so + 3] == '.';
}

}  // namespace

bool NamesPrograms(const std::string& patterns) {
  return AnyPattern(patterns, [](std::string_view p) { return WildcardMatch(p, "program.exe") && !WildcardMatch(p, "file.txt"); });
}

bool TypeFilterTakes(const std::string& patterns, const std::string& name, bool executable) {
  if (AnyPattern(patterns, [&](std::string_view p) { return WildcardMatch(p, name); })) return true;
  return executable && NamesPrograms(patterns) && !SharedLibraryName(name);
}

}  // namespace platform
