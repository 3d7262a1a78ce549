// Win32 file-name patterns over GBK names. Internal to platform/.
#pragma once

#include <string_view>

namespace platform {

// "*" matches any run of characters and "?" one character (a double-byte
// character is one); ASCII letters match either case, double-byte characters
// only exactly. A pattern ending in ".*" also matches the name without an
// extension, so "*.*" matches every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace platform
