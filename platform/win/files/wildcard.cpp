/*
 * Matches a name against a wildcard pattern one character at a time, so the second byte of a
 * double-byte character is not mistaken for a wildcard or a letter. Match remembers just the
 * latest star and returns to it on a mismatch, which avoids recursion. WildcardMatch may run Match
 * a second time with a final ".*" removed.
 */
#include "platform/win/files/wildcard.h"

#include <cctype>

namespace platform {
namespace {

constexpr unsigned char kFirstLeadByte = 0x81;

size_t CharLength(std::string_view text, size_t at) {
  // A lead byte that ends the text counts as one byte, which keeps SameChar inside the text.
  return static_cast<unsigned char>(text[at]) >= kFirstLeadByte && at + 1 < text.size() ? 2 : 1;
}

bool SameChar(std::string_view a, size_t atA, size_t lengthA, std::string_view b, size_t atB, size_t lengthB) {
  if (lengthA != lengthB) return false;
  if (lengthA == 2) return a[atA] == b[atB] && a[atA + 1] == b[atB + 1];
  return std::tolower(static_cast<unsigned char>(a[atA])) == std::tolower(static_cast<unsigned char>(b[atB]));
}

// Greedy match that, on a mismatch, lets the last "*" take one more character.
bool Match(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starPattern = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = ++p;
      starName = n;
      continue;
    }
    if (p < pattern.size()) {
      size_t patternLength = CharLength(pattern, p), nameLength = CharLength(name, n);
      if ((patternLength == 1 && pattern[p] == '?') ||
          SameChar(pattern, p, patternLength, name, n, nameLength)) {
        p += patternLength;
        n += nameLength;
        continue;
      }
    }
    if (starPattern == std::string_view::npos) return false;
    // Pattern "*b" on "ab": b fails on a, the star takes a, then b matches.
    starName += CharLength(name, starName);
    n = starName;
    p = starPattern;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (Match(pattern, name)) return true;
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         name.find('.') == std::string_view::npos && Match(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace platform
