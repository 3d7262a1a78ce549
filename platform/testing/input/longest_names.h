// Names at the longest length a field takes, for the rows of the tests that
// type user names: double-byte characters whose second byte is an ASCII byte
// ("_", "|", "\\", "[", "]", "@", "~", letters), once from the field's first
// byte and once after one ASCII byte, so that every fixed buffer shorter than
// the field ends inside a character in one of them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform::testing {

struct LongestName {
  std::string kept;   // the longest such name of at most maxBytes bytes
  std::string typed;  // kept and one character more, which the field refuses
};

// The two names for a field of maxBytes bytes (at least 3).
std::vector<LongestName> LongestNames(size_t maxBytes);

}  // namespace platform::testing
